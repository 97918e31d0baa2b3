// Running the peer readers' programs from the peer tests, and the one tag
// field those tests read straight from a file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace karvel::testing {

inline std::string ShellQuoted(const std::string& s)
{
    std::string quoted = "'";
    for (const char c : s) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs a shell command; returns its standard output, or nullopt (with a
// failure recorded) when it does not exit with status 0.
inline std::optional<std::string> Run(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run: " << command;
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "failed (status " << status << "): " << command;
        return std::nullopt;
    }
    return output;
}

// The size in an ID3v2 tag header at the start of file (syncsafe).
inline uint32_t TagSizeOf(const std::string& file)
{
    const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(file[i])); };
    return b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9);
}

} // namespace karvel::testing
