// qm7sim's command line.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "clock.h"
#include "flash.h"
#include "machine.h"
#include "power.h"
#include "report.h"
#include "usb.h"

namespace qm7::sim {
namespace {

// Sub-commands that only run a program on the router, with the user's further words.
struct RouterTool {
    const char* name;
    // These words go before the user's own: `switch tables` runs `qm7switch tables` on the router.
    CommandLine command;
    const char* help;
};

const RouterTool routerTools[] = {
    {"switch", {"qm7switch"}, "The switch: tables | log | refuse N | accept N | dial N"},
    {"modem",
     {"qm7modem"},
     "The 3G modem: plug [CARD] [TTY] [silent|babbling|no-carrier] [ADDRESS] | unplug"},
    {"reset-button", {"qm7switch", "reset-button"}, "Hold the button that restores the defaults"},
};

// The options of a sub-command are bound to variables that live as long as its action does.
class CommandSet {
public:
    using Action = std::function<int(const State&)>;

    CommandSet() {
        // Exactly one sub-command is required, so a successful parse leaves chosen_ set for run.
        app_.require_subcommand(1);
        app_.add_option("--state", stateFolder_, "The folder that holds the board's flash and logs")
            ->envname("QM7SIM_STATE")
            ->capture_default_str();
    }

    CLI::App& add(const char* name, const char* help, const Action& action) {
        // Fallthrough hands options that the sub-command does not know to the main command, so
        // --state may also stand after the sub-command's name.
        CLI::App* command = app_.add_subcommand(name, help)->fallthrough();
        // Parsing only notes the action, which runs later, once the state folder is known. The
        // callback holds this object's address, so a CommandSet must stay in place after its first
        // add.
        command->callback([this, action] { chosen_ = action; });
        return *command;
    }

    int run(int count, char** words) {
        // On a parse error or a request for help, this macro prints the message and returns the
        // exit code from run, so no action starts.
        CLI11_PARSE(app_, count, words);
        return chosen_(State(stateFolder_));
    }

private:
    CLI::App app_{"A virtual Kestrin QM7 router, with two PCs and an internet around it."};
    std::string stateFolder_ = buildFolder() / "state";
    Action chosen_;
};

void addPower(CommandSet& commands) {
    // The parser writes into this object after addPower has returned. The action's copy of the
    // shared pointer keeps it alive, and the action reads the values only when it runs.
    const auto options = std::make_shared<PowerOptions>();
    CLI::App& up = commands.add("up", "Power on and show the console; Ctrl-C powers off",
                                [=](const State& state) { return powerOn(state, *options); });
    up.add_option("--port", options->port, "The port on 127.0.0.1 for the pages; 0 for a free one")
        ->capture_default_str();
    up.add_option("--speed", options->speed, "Run the clock this many times as fast")
        ->check(CLI::Range(1, 10'000));
    // The comma splits one argument, so `--flash A,B` gives two parts. With none, the list stays
    // empty and fitFlash falls back on the board's own chips.
    up.add_option("--flash", options->flashParts, "The one or two flash chips of a new board")
        ->delimiter(',');
    up.add_option("--modem", options->modem, "What `modem plug` would be told, or none");
    up.add_option("--parental", options->parentalFile,
                  "Install this file as bv.conf at each boot, and run the parental controls")
        ->check(CLI::ExistingFile);
    // The {false} makes the flag store false, so giving it turns startDaemons off.
    up.add_flag("--no-daemons{false}", options->startDaemons, "Boot without starting the firmware");
    up.add_flag("--detach", options->detach, "Return once the router has booted");

    commands.add("down", "Cut the power", [](const State& state) {
        powerOff(state);
        return EXIT_SUCCESS;
    });
}

void addReports(CommandSet& commands) {
    commands.add("status", "Show addresses, link and daemons", printStatus);
    commands.add("log", "Show the console, with every outside command run", [](const State& state) {
        printConsole(state);
        return EXIT_SUCCESS;
    });
}

void addExec(CommandSet& commands) {
    const auto machine = std::make_shared<std::string>();
    const auto command = std::make_shared<CommandLine>();
    CLI::App& exec = commands.add("exec", "Run a command on a machine: exec MACHINE -- COMMAND...",
                                  [=](const State& state) {
                                      // Checked first, so that a board without power is reported
                                      // as such and not as one machine that is not running.
                                      state.requirePower();
                                      for (const Machine& candidate : machines) {
                                          // The comparison is by content, as one side is a
                                          // std::string. A match never comes back from
                                          // becomeCommand, so the line after the loop is reached
                                          // only for an unknown name.
                                          if (candidate.name == *machine)
                                              becomeCommand(state, candidate, *command);
                                      }
                                      fail("the machines are router, pc1, pc2 and internet");
                                      return EXIT_FAILURE;
                                  });
    exec.add_option("machine", *machine, "router, pc1, pc2 or internet")->required();
    // The `--` before the command ends option parsing, so that words such as `-l` reach the
    // program and are not taken for options of exec.
    exec.add_option("command", *command)->required();
}

void addClock(CommandSet& commands) {
    const auto time = std::make_shared<std::string>();
    commands
        .add("clock", "Set or show the board's time",
             [=](const State& state) {
                 state.requirePower();
                 // Without a time the command only shows the clock. With one, the line printed
                 // below is read back from the board after the change.
                 if (!time->empty()) setClock(state, *time);
                 std::puts(readClock(state).c_str());
                 return EXIT_SUCCESS;
             })
        .add_option("time", *time, "\"YYYY-MM-DD HH:MM[:SS]\" in UTC, or @SECONDS");
}

void addFlashFault(CommandSet& commands) {
    // Starts with no faults, and the action writes the whole set. `flash-fault` without options
    // therefore clears earlier faults, and giving one fault drops the others.
    const auto faults = std::make_shared<FlashFaults>();
    CLI::App& fault = commands.add("flash-fault", "Give the flash these faults and no others",
                                   [=](const State& state) {
                                       setFlashFaults(state, *faults);
                                       return EXIT_SUCCESS;
                                   });
    // Bound to an optional, so that offset 0 can be told from an option that was not given.
    fault.add_option("--stuck-word", faults->stuckWord, "The word at this offset takes no writes");
    fault.add_flag("--erase-timeout", faults->eraseTimesOut, "No erase ever finishes");
    fault.add_option("--power-cut-after", faults->writesUntilPowerCut,
                     "The power fails in the middle of this erase or word write");
}

void addUsb(CommandSet& commands) {
    const auto event = std::make_shared<UsbEvent>();
    CLI::App& usb = commands.add("usb", "A folder as a USB disk: plug DIR | unplug",
                                 [=](const State& state) -> int { raiseUsbEvent(state, *event); });
    usb.add_option("action", event->action)->required()->check(CLI::IsMember({"plug", "unplug"}));
    // Not required by the parser, because unplug is given without a folder. A folder that is named
    // must exist when the line is parsed.
    usb.add_option("folder", event->folder)->check(CLI::ExistingDirectory);
    usb.add_option("--port", event->port, "1 or 2")->check(CLI::Range(1, 2));
}

void addRouterTool(CommandSet& commands, const RouterTool& tool) {
    const auto words = std::make_shared<CommandLine>();
    commands
        .add(tool.name, tool.help,
             [=](const State& state) -> int {
                 state.requirePower();
                 // The fixed words go in front, so the program's name comes first even if the user
                 // adds nothing.
                 words->insert(words->begin(), tool.command.begin(), tool.command.end());
                 // Replaces this process, so the lambda has no value to return and states int only
                 // to fit Action.
                 becomeCommand(state, router, *words);
             })
        .add_option("words", *words);
}

}  // namespace
}  // namespace qm7::sim

int main(int argc, char** argv) {
    using namespace qm7::sim;
    // Line buffering holds even when stdout is a pipe or a file. Finished lines leave the buffer
    // at once, so a forked child does not inherit and repeat them, and processes that end with
    // _exit do not lose them.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        CommandSet commands;
        addPower(commands);
        addReports(commands);
        addExec(commands);
        addClock(commands);
        addFlashFault(commands);
        addUsb(commands);
        // The action copies the tool, so it does not depend on this loop's reference.
        for (const RouterTool& tool : routerTools) addRouterTool(commands, tool);
        return commands.run(argc, argv);
    } catch (const std::exception& error) {
        // Exceptions from the library calls, such as those on folders, end here as an ordinary
        // error message.
        fail(error.what());
    }
}
