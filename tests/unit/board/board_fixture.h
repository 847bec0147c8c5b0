// A router with factory settings, on which every switch command and outside program leaves a line.
#pragma once

#include <gmock/gmock.h>

#include "base/file.h"
#include "base/strings.h"
#include "board/wan.h"
#include "support/fakes.h"
#include "support/forked.h"
#include "support/output.h"
#include "support/record_fixture.h"

namespace qm7 {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Lines = std::vector<std::string>;

inline constexpr Mac boardMac{{0x02, 0x11, 0x22, 0x33, 0x44, 0xFF}};

// The non-empty lines of a text, without their indentation.
Lines linesOf(std::string_view text);
std::string contentOf(const std::string& path);
mode_t modeOf(const std::string& path);

// /etc holds small templates.
class OnBoard : public WithRecord {
protected:
    OnBoard();
    ~OnBoard() override;

    // What has happened since the last call, as "addRoute(0.0.0.0, ...)" and "+ route del default";
    // only the lines that hold `part`.
    Lines take(std::string_view part = "");
    // The same, without the line that starts with `end` and those after it.
    Lines takeUntil(std::string_view end);

    void setBoardMac(const Mac& mac);

    // The driver refuses the commands whose line holds one of these.
    Lines refused;

private:
    int note(const fake::SwitchCall& call);

    Lines trace_;
};

// A process with a pid file, which holds back the signals that it is sent.
class Daemon {
public:
    explicit Daemon(const std::string& pidFile);

    std::vector<int> signals() const;
    bool wasKilled() const;

private:
    std::string status() const;

    Forked process_;
};

}  // namespace qm7
