// Finding the PDF viewer in a mailcap file: parsing the entries, matching
// types, expanding the command, and choosing the first entry that can run.
#include "mailcap.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using karvel::app::ExpandMailcapCommand;
using karvel::app::MailcapTypeCovers;
using karvel::app::MailcapViewCommand;
using karvel::app::ParseMailcap;
using karvel::testing::TempDir;
using karvel::testing::WriteFile;

namespace {

// The text mixes lines the parser must skip or drop with lines it keeps, and only 4 entries
// survive. The comment and blank lines are skipped. "broken/entry" has no command field and
// "no/command; " has an empty one, so both are dropped. The leading blanks of the text/plain line
// are trimmed. The backslash at the end of the image line joins it with the next line. The
// trailing CR is cut off.
TEST(ParseMailcap, ReadsFieldsFlagsContinuationsAndSkipsComments)
{
    const char* text = "# written by update-mime\n"
                       "\n"
                       "application/pdf; evince %s; test=test -n \"$DISPLAY\"\n"
                       "application/pdf; pdftotext %s -; copiousoutput\n"
                       "  text/plain; less '%s'; needsterminal \n"
                       "image/*; view \\; more %s; \\\n"
                       "   description=\"Images\"\r\n"
                       "broken/entry\n"
                       "no/command; \n";
    const auto entries = ParseMailcap(text);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].type, "application/pdf");
    EXPECT_EQ(entries[0].viewCommand, "evince %s");
    EXPECT_EQ(entries[0].test, "test -n \"$DISPLAY\"");
    EXPECT_FALSE(entries[0].copiousOutput);
    EXPECT_TRUE(entries[1].copiousOutput);
    EXPECT_EQ(entries[2].type, "text/plain");
    EXPECT_EQ(entries[2].viewCommand, "less '%s'");
    EXPECT_TRUE(entries[2].needsTerminal);
    // The escaped "\;" stays in the command as a plain ";" and does not end the field, while the
    // description field from the continued line leaves the test empty.
    EXPECT_EQ(entries[3].viewCommand, "view ; more %s");
    EXPECT_EQ(entries[3].test, "");
}

TEST(MailcapTypeCovers, ExactWildcardAndBareMajorTypeIgnoringCase)
{
    struct Case {
        const char* entry;
        bool covers;
    };
    const Case cases[] = {
        {"application/pdf", true}, {"Application/PDF", true}, {"application/*", true},
        {"application", true},     {"application/x-pdf", false}, {"*/*", false},
        {"image/*", false},        {"applications", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MailcapTypeCovers(c.entry, "application/pdf"), c.covers) << c.entry;
    }
}

TEST(ExpandMailcapCommand, QuotesTheFileForTheShellAndFeedsItWhenUnnamed)
{
    struct Case {
        const char* command;
        const char* file;
        const char* expanded;
    };
    // The file is single-quoted for the shell, so an embedded quote becomes '\''. %t becomes the
    // quoted type and %% gives one %. %{charset} expands to nothing, which leaves two blanks. An
    // unknown %q is kept. A command without %s, including one ending in a lone %, gets the file on
    // standard input as "< 'file'".
    const Case cases[] = {
        {"evince %s", "/doc/guide.pdf", "evince '/doc/guide.pdf'"},
        {"viewer %s", "/my docs/it's.pdf", "viewer '/my docs/it'\\''s.pdf'"},
        {"viewer --type=%t %s", "/g.pdf", "viewer --type='application/pdf' '/g.pdf'"},
        {"echo 100%% %{charset} %s", "/g.pdf", "echo 100%  '/g.pdf'"},
        {"pdfviewer", "/g.pdf", "pdfviewer < '/g.pdf'"},
        {"odd %q %s", "/g.pdf", "odd %q '/g.pdf'"},
        {"trailing %", "/g.pdf", "trailing % < '/g.pdf'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandMailcapCommand(c.command, "application/pdf", c.file), c.expanded)
            << c.command;
    }
}

TEST(MailcapViewCommand, TakesTheFirstEntryThatCanRunWithoutATerminal)
{
    TempDir dir;
    const std::string mailcap = dir.File("mailcap");
    WriteFile(mailcap, "text/plain; less %s\n"
                       "application/pdf; pdftotext %s -; copiousoutput\n"
                       "application/pdf; w3m %s; needsterminal\n"
                       "application/pdf; failing %s; test=false-test\n"
                       "application/pdf; viewer %s; test=true-test %s\n"
                       "application/*; later %s\n");
    std::vector<std::string> testsRun;
    // The fake test runner records every test command it is handed and succeeds only for commands
    // that start with "true-test" (rfind at position 0 is a starts-with check).
    const auto run = [&](const std::string& test) {
        testsRun.push_back(test);
        return test.rfind("true-test", 0) == 0;
    };
    EXPECT_EQ(MailcapViewCommand(mailcap, "application/pdf", "/doc/g.pdf", run),
              "viewer '/doc/g.pdf'");
    EXPECT_EQ(testsRun, (std::vector<std::string>{"false-test", "true-test '/doc/g.pdf'"}));
}

TEST(MailcapViewCommand, IsEmptyWithoutAFittingEntryOrFile)
{
    TempDir dir;
    const auto never = [](const std::string&) { return false; };
    const auto always = [](const std::string&) { return true; };

    // A mailcap path that does not exist gives an empty command even when every test would pass.
    EXPECT_EQ(MailcapViewCommand(dir.File("missing"), "application/pdf", "/g.pdf", always), "");

    const std::string other = dir.File("other");
    WriteFile(other, "text/plain; less %s\nimage/png; view %s\n");
    EXPECT_EQ(MailcapViewCommand(other, "application/pdf", "/g.pdf", always), "");

    const std::string tested = dir.File("tested");
    WriteFile(tested, "application/pdf; evince %s; test=test -n \"$DISPLAY\"\n");
    EXPECT_EQ(MailcapViewCommand(tested, "application/pdf", "/g.pdf", never), "");
    EXPECT_EQ(MailcapViewCommand(tested, "application/pdf", "/g.pdf", always), "evince '/g.pdf'");

    // A folder given where the mailcap file should be also yields an empty command.
    EXPECT_EQ(MailcapViewCommand(dir.path().string(), "application/pdf", "/g.pdf", always), "")
        << "a folder in place of the file";
}

} // namespace
