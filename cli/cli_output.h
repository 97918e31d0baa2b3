// Conventions of the command-line tool: data on standard output, messages on
// standard error, and the exit statuses.
#pragma once

#include <string>
#include <vector>

namespace karvel::cli {

enum ExitStatus {
    kExitOk = 0,
    kExitTrackFailed = 1, // at least one track could not be processed
    kExitUsage = 2,       // the command line was wrong
};

// The editor's messages hold line breaks; on a terminal line they read
// better joined by spaces.
std::string OneLine(const std::string& message);

// "TRACK: message" on standard error.
void Report(const std::string& track, const std::string& message);

// Flushes standard output. A failed write there loses data, so it fails the
// command: reported under name ("TRACK: ..." form) and false returned.
bool FlushOutput(const std::string& name);

// The message for a failed write to standard output.
std::string OutputError(int error);

// A usage error: the message and a hint at --help, on standard error.
int UsageError(const std::string& command, const std::string& message);

// Arguments after the command name, split into options and operands.
struct Arguments {
    std::vector<std::string> operands;
    std::string output; // -o/--output
    bool beside = false;
    bool json = false;
    bool force = false; // --force
    bool fromUslt = false; // --from-uslt
    std::string uslt;      // --uslt keep|lrc|plain, empty when not given
    bool help = false;
    std::string unknownOption; // the first option not understood, if any
};

Arguments ParseArguments(int argc, char** argv, int first);

} // namespace karvel::cli
