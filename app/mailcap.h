// The viewer a mailcap file (RFC 1524, such as /etc/mailcap) names for a
// MIME type, as the shell command that shows one file. No toolkit: the
// window runs the command.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace karvel::app {

// One entry of a mailcap file: "type; view command; flag; name=value ...".
struct MailcapEntry {
    std::string type;         // "application/pdf", "application/*" or "application"
    std::string viewCommand;  // with its %s, %t and %% still in it
    std::string test;         // the test= command; empty when there is none
    bool needsTerminal = false;
    bool copiousOutput = false;
};

// The entries of a mailcap file's text, in order. Comment and blank lines
// are passed over, a backslash at the end of a line joins the next one,
// "\;" is a semicolon inside a field, and lines without a view command are
// dropped.
std::vector<MailcapEntry> ParseMailcap(std::string_view text);

// Whether an entry's type covers a MIME type: equal ignoring case, or
// "major/*", or a bare "major".
bool MailcapTypeCovers(const std::string& entryType, const std::string& mimeType);

// A mailcap command made ready for the shell: %s becomes the file name in
// single quotes, %t the MIME type, %% a percent sign, and %{...} nothing.
// A command without %s reads the file from its standard input, so
// " < 'file'" is added.
std::string ExpandMailcapCommand(const std::string& command, const std::string& mimeType,
                                 const std::string& file);

// The shell command that shows file with the first entry of the mailcap
// file at mailcapPath that covers mimeType, can run without a terminal (not
// needsterminal, not copiousoutput) and whose test, if any, passes (testPasses
// runs the test command, its % codes replaced). Empty when the file cannot be read or no
// entry fits.
std::string MailcapViewCommand(const std::string& mailcapPath, const std::string& mimeType,
                               const std::string& file,
                               const std::function<bool(const std::string&)>& testPasses);

} // namespace karvel::app
