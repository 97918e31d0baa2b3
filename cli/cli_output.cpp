/*
 * Implements the tool's output conventions: messages go to standard error as one line prefixed
 * with the track, a flush of standard output decides whether the data written there arrived, and
 * usage errors print a hint at --help and return the usage status. ParseArguments walks argv from
 * a given index and fills an Arguments value for the command to check afterwards. It never fails
 * by itself: the first unknown option, or an option missing its value, is recorded in
 * unknownOption and left for the caller to act on.
 */
#include "cli_output.h"

#include "messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace karvel::cli {

std::string OneLine(const std::string& message)
{
    std::string line = message;
    // Only '\n' is replaced, so a '\r' from a CRLF message stays in the line.
    for (char& c : line) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return line;
}

void Report(const std::string& track, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", track.c_str(), OneLine(message).c_str());
}

std::string OutputError(int error)
{
    // An error of 0 gives the message with an empty reason rather than the text strerror(0) would
    // give.
    return msg::OutputError(error != 0 ? std::strerror(error) : "");
}

bool FlushOutput(const std::string& name)
{
    // ferror as well: a write that failed earlier, when the buffer filled,
    // leaves nothing for the last flush to fail on.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return true;
    }
    // errno is read right after the flush, so a flush that failed supplies its reason; a value of
    // 0 yields a message without a reason.
    Report(name, OutputError(errno));
    return false;
}

int UsageError(const std::string& command, const std::string& message)
{
    std::fprintf(stderr, "karvel-sylt %s: %s\nTry 'karvel-sylt %s --help'.\n", command.c_str(),
                 message.c_str(), command.c_str());
    return kExitUsage;
}

Arguments ParseArguments(int argc, char** argv, int first)
{
    Arguments args;
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        // An empty argument and a lone "-" count as operands, as does everything after "--": "--
        // -x" gives the operand "-x".
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            args.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-o" || arg == "--output") {
            // A value-taking option at the end of argv stops parsing, and its message replaces any
            // unknown option recorded earlier.
            if (i + 1 >= argc) {
                args.unknownOption = arg + " needs a file name";
                break;
            }
            args.output = argv[++i];
        } else if (arg == "--beside") {
            args.beside = true;
        } else if (arg == "--force") {
            args.force = true;
        } else if (arg == "--from-uslt") {
            args.fromUslt = true;
        } else if (arg == "--uslt") {
            if (i + 1 >= argc) {
                args.unknownOption = arg + " needs keep, lrc or plain";
                break;
            }
            args.uslt = argv[++i];
        } else if (arg == "--json") {
            args.json = true;
        } else if (arg == "-h" || arg == "--help") {
            args.help = true;
        } else if (args.unknownOption.empty()) {
            args.unknownOption = "unknown option " + arg;
        }
    }
    return args;
}

} // namespace karvel::cli
