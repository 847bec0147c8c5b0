// Every unit-test program moves itself into the sandbox and starts each test afresh.
#include <gmock/gmock.h>

#include "support/sandbox.h"

namespace {

class FreshStart : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { qm7::startAfresh(); }
};

}  // namespace

int main(int argc, char** argv) {
    qm7::enterSandbox(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
