/*
 * Reads mailcap text and turns the first suitable entry into a shell command. The text runs
 * through LogicalLines, then Fields, and ParseMailcap builds one entry from each resulting line.
 * MailcapViewCommand reads the whole file and filters the entries by type, terminal flags and
 * test, then hands the winner to ExpandMailcapCommand. Substitute expands both test and view
 * commands, and ShellQuoted wraps every value it inserts so the shell sees one word.
 */
#include "mailcap.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace karvel::app {

namespace {

std::string Trim(std::string_view s)
{
    size_t begin = 0;
    size_t end = s.size();
    // The cast to unsigned char keeps isspace defined for bytes above 127; an all-blank string
    // comes out empty.
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) {
        --end;
    }
    return std::string(s.substr(begin, end - begin));
}

std::string Lower(std::string s)
{
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// The logical lines of the file: continuation lines joined, comments and
// blank lines left out.
std::vector<std::string> LogicalLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // The carriage return of a CRLF file goes before the backslash check, so "...\\\r" still
        // joins the next line.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Comments and blank lines count only at the start of a logical line; a continuation that
        // begins with "#" stays as text.
        if (current.empty()) {
            const std::string trimmed = Trim(line);
            if (trimmed.empty() || trimmed[0] == '#') {
                continue;
            }
        }
        // The backslash is dropped and the next line is appended without trimming: "a; b \\" then
        // "c" gives "a; b c".
        if (!line.empty() && line.back() == '\\') {
            current.append(line.substr(0, line.size() - 1));
            continue;
        }
        current.append(line);
        lines.push_back(std::move(current));
        current.clear();
    }
    // A file whose last line ends in a backslash still yields the text gathered so far.
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

// The fields of a logical line, split at semicolons that no backslash quotes.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (size_t i = 0; i < line.size(); ++i) {
        // Only "\;" is unescaped; every other backslash is copied as it stands.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == ';') {
            field += ';';
            ++i;
        } else if (line[i] == ';') {
            fields.push_back(Trim(field));
            field.clear();
        } else {
            field += line[i];
        }
    }
    // The last field is pushed even when empty, so "type;" gives two fields with an empty second
    // one, which ParseMailcap drops.
    fields.push_back(Trim(field));
    return fields;
}

std::string ShellQuoted(const std::string& text)
{
    // Inside single quotes the shell expands nothing; an embedded quote closes the quoting, adds
    // an escaped quote and reopens it, so it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// The command with its % codes replaced; *fileNamed tells whether %s was
// among them.
std::string Substitute(const std::string& command, const std::string& mimeType,
                       const std::string& file, bool* fileNamed)
{
    std::string expanded;
    *fileNamed = false;
    for (size_t i = 0; i < command.size(); ++i) {
        // A lone "%" at the very end is copied unchanged.
        if (command[i] != '%' || i + 1 == command.size()) {
            expanded += command[i];
            continue;
        }
        const char what = command[++i];
        if (what == 's') {
            expanded += ShellQuoted(file);
            *fileNamed = true;
        } else if (what == 't') {
            expanded += ShellQuoted(mimeType);
        } else if (what == '%') {
            expanded += '%';
        } else if (what == '{') {
            // Setting i to the closing brace lets the loop's ++i step past it; without a brace the
            // rest of the command is dropped.
            const size_t close = command.find('}', i);
            i = close == std::string::npos ? command.size() : close;
        } else {
            // Unknown codes such as "%n" are kept verbatim.
            expanded += '%';
            expanded += what;
        }
    }
    return expanded;
}

} // namespace

std::vector<MailcapEntry> ParseMailcap(std::string_view text)
{
    std::vector<MailcapEntry> entries;
    for (const std::string& line : LogicalLines(text)) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) {
            continue;
        }
        MailcapEntry entry;
        entry.type = fields[0];
        entry.viewCommand = fields[1];
        for (size_t i = 2; i < fields.size(); ++i) {
            // With no "=", equals is npos and the whole field becomes the name, which is how flags
            // such as needsterminal are read.
            const size_t equals = fields[i].find('=');
            const std::string name = Lower(Trim(fields[i].substr(0, equals)));
            // A bare "test" without a value is ignored; a later test= replaces an earlier one.
            if (name == "test" && equals != std::string::npos) {
                entry.test = Trim(fields[i].substr(equals + 1));
            } else if (name == "needsterminal") {
                entry.needsTerminal = true;
            } else if (name == "copiousoutput") {
                entry.copiousOutput = true;
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool MailcapTypeCovers(const std::string& entryType, const std::string& mimeType)
{
    const std::string entry = Lower(entryType);
    const std::string mime = Lower(mimeType);
    if (entry == mime) {
        return true;
    }
    const std::string major = mime.substr(0, mime.find('/'));
    return entry == major || entry == major + "/*";
}

std::string ExpandMailcapCommand(const std::string& command, const std::string& mimeType,
                                 const std::string& file)
{
    bool fileNamed;
    std::string expanded = Substitute(command, mimeType, file, &fileNamed);
    if (!fileNamed) {
        expanded += " < " + ShellQuoted(file);
    }
    return expanded;
}

std::string MailcapViewCommand(const std::string& mailcapPath, const std::string& mimeType,
                               const std::string& file,
                               const std::function<bool(const std::string&)>& testPasses)
{
    // Binary mode passes carriage returns through, and LogicalLines strips them.
    std::ifstream in(mailcapPath, std::ios::binary);
    if (!in) {
        return std::string();
    }
    std::ostringstream text;
    text << in.rdbuf();
    for (const MailcapEntry& entry : ParseMailcap(text.str())) {
        if (!MailcapTypeCovers(entry.type, mimeType) || entry.needsTerminal ||
            entry.copiousOutput) {
            continue;
        }
        bool fileNamed;
        // No " < file" is added to the test, since only the view command reads standard input;
        // fileNamed is set here but not used.
        if (!entry.test.empty() &&
            !testPasses(Substitute(entry.test, mimeType, file, &fileNamed))) {
            continue;
        }
        // The first entry that fits wins, and later entries are never looked at.
        return ExpandMailcapCommand(entry.viewCommand, mimeType, file);
    }
    return std::string();
}

} // namespace karvel::app
