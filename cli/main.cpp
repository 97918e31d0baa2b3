// karvel-sylt: the lyrics engine of Karvel Editor for scripts and whole
// collections: show, export, import, strip and inspect SYLT frames.
#include "commands.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace karvel::cli;

namespace {

// On standard output when asked for, on standard error for a usage error.
void PrintToolHelp(FILE* out)
{
    std::fprintf(out, "Usage: karvel-sylt COMMAND [ARGS]...\n"
                      "Synchronised lyrics (ID3v2 SYLT frames) of MP3 tracks, as Karvel Editor\n"
                      "reads and writes them.\n\nCommands:\n");
    // Commands sets count to the length of the table it returns; the help lists the synopses in
    // table order.
    size_t count;
    const Command* commands = Commands(&count);
    for (size_t i = 0; i < count; ++i) {
        std::fprintf(out, "  %s\n", commands[i].synopsis);
    }
    std::fprintf(out, "\nOptions: -o FILE or --output FILE names the output (export, import);\n"
                      "-- ends the options, so later operands may start with '-'.\n"
                      "\n'karvel-sylt COMMAND --help' describes a command.\n"
                      "Exit status: 0 success, 1 a track could not be processed, 2 usage error.\n");
}

} // namespace

// Tool-wide flags are recognised only as the first argument, so "karvel-sylt --help" prints this
// help and "karvel-sylt show --help" prints the command's own.
int main(int argc, char** argv)
{
    // With no command at all, the help goes to standard error and the exit is a usage error.
    if (argc < 2) {
        PrintToolHelp(stderr);
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintToolHelp(stdout);
        return kExitOk;
    }
    if (name == "--version") {
        std::printf("karvel-sylt %s\n", KARVEL_VERSION);
        return kExitOk;
    }
    size_t count;
    const Command* commands = Commands(&count);
    for (size_t i = 0; i < count; ++i) {
        if (name != commands[i].name) {
            continue;
        }
        // Parsing starts after the command name. Help is checked before bad options, so --help
        // alongside an unknown option still prints help and exits 0.
        const Arguments args = ParseArguments(argc, argv, 2);
        if (args.help) {
            std::fputs(commands[i].help, stdout);
            return kExitOk;
        }
        if (!args.unknownOption.empty()) {
            return UsageError(name, args.unknownOption);
        }
        // Options the parser knows but this command does not take are refused before run is
        // called.
        const std::string notTaken = OptionNotTaken(args, commands[i].options);
        if (!notTaken.empty()) {
            return UsageError(name, notTaken + " is not an option of this command");
        }
        return commands[i].run(args);
    }
    // No table entry matched the name.
    std::fprintf(stderr, "karvel-sylt: unknown command '%s'\nTry 'karvel-sylt --help'.\n",
                 name.c_str());
    return kExitUsage;
}
