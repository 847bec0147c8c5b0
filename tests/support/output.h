// What a piece of firmware prints.
#pragma once

#include <gtest/gtest.h>

namespace qm7 {

template <typename Action>
std::string outputOf(Action action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

}  // namespace qm7
