// The commands of karvel-sylt. Each takes its parsed arguments and returns
// the exit status.
#pragma once

#include "cli_output.h"

#include <string>

namespace karvel::cli {

struct Command {
    const char* name;
    const char* synopsis; // one line, for the tool's --help
    const char* help;     // the command's --help
    int (*run)(const Arguments& args);
    unsigned options;     // the options it takes: kOptionOutput | kOptionBeside | kOptionJson | kOptionForce
};

enum : unsigned {
    kOptionOutput = 1, // -o/--output
    kOptionBeside = 2, // --beside
    kOptionJson = 4,   // --json
    kOptionForce = 8,  // --force
    kOptionUslt = 16,  // --from-uslt, --uslt
};

// The first option given that the command does not take, or empty.
std::string OptionNotTaken(const Arguments& args, unsigned taken);

int RunShow(const Arguments& args);
int RunExport(const Arguments& args);
int RunImport(const Arguments& args);
int RunStrip(const Arguments& args);
int RunInfo(const Arguments& args);

// Every command, in the order --help lists them.
const Command* Commands(size_t* count);

} // namespace karvel::cli
