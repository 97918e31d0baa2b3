// karvel-sylt run the way a script runs it: a child process whose standard
// output, standard error and exit status are each checked, on real tracks
// (the test tone with tags built here) in a temporary folder.
#include "lrc_exchange.h"
#include "lyric_rows.h"
#include "messages.h"
#include "sylt.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace karvel;
using namespace karvel::testing;
namespace fs = std::filesystem;

namespace {

// ---- Running the tool ----

struct ToolRun {
    int status = -1; // exit status; -1 when the tool did not exit by itself
    std::string out;
    std::string err;
};

struct ToolOptions {
    std::string cwd;                    // the tool's working folder; empty: the test's
    std::string stdoutPath;             // a file for standard output instead of a pipe
    rlim_t maxFileSize = RLIM_INFINITY; // RLIMIT_FSIZE of the tool
};

// Runs the tool at KARVEL_SYLT_TOOL with args after it and standard input from /dev/null, and
// returns both captured streams and the exit status. Any failure to set up or wait is added as a
// test failure, and the run is returned as filled so far, so status stays -1.
ToolRun RunTool(const std::vector<std::string>& args, const ToolOptions& options = {})
{
    ToolRun run;
    // execv needs argv[0] as the tool's path and an array of char* ended by a null pointer; the
    // pointers point into words, so words must live until the exec call.
    std::vector<std::string> words = {KARVEL_SYLT_TOOL};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps these four pipe ends out of the tool after exec. dup2 below gives it copies
    // on descriptors 1 and 2, and those copies lack the flag, so the tool keeps only its three
    // standard descriptors.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return run;
    }
    int stdoutFd = -1;
    if (!options.stdoutPath.empty()) {
        // With no O_CREAT, the file must already exist. /dev/full, as used below, accepts the
        // open, but every write to it fails with ENOSPC.
        stdoutFd = ::open(options.stdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (stdoutFd < 0) {
            ADD_FAILURE() << "open " << options.stdoutPath << ": " << std::strerror(errno);
            return run;
        }
    }

    // Flushing every stdio stream before fork means the child inherits empty buffers from the
    // test.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return run;
    }
    // The child points standard input at /dev/null and standard output and error at the pipes or
    // the file, applies the folder and limit, then execs. Each failure ends it with _exit and no
    // cleanup.
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(stdoutFd >= 0 ? stdoutFd : outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        // Codes 126 and 127 mark setup and exec failures, so they reach the test as the tool's
        // status.
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) {
            ::_exit(126);
        }
        if (options.maxFileSize != RLIM_INFINITY) {
            // A write past the limit then fails with EFBIG instead of killing
            // the tool; an ignored signal stays ignored across exec.
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGXFSZ, &ignore, nullptr);
            // Soft and hard limits are both set to the value, for example 1024 bytes in the
            // partial-write test, so the tool cannot raise its own limit.
            const struct rlimit limit = {options.maxFileSize, options.maxFileSize};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                ::_exit(126);
            }
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // With the parent's write ends of both pipes closed just above, read returns 0 only once the
    // tool side has closed its copies too. The output file is never read here, so its descriptor
    // is simply dropped.
    if (stdoutFd >= 0) {
        ::close(stdoutFd);
    }

    // Both pipes are drained together, so a tool that fills one while the
    // test waits on the other cannot block.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    // sinks[i] pairs with fds[i]: index 0 collects standard output, 1 standard error. When
    // stdoutPath is set, the tool never gets outPipe's write end, so that pipe ends at exec and
    // out stays empty.
    std::string* sinks[2] = {&run.out, &run.err};
    // Counts the pipes that have not yet reached end of file or an error; the loop ends when both
    // are done.
    int open = 2;
    while (open > 0) {
        // A timeout of -1 waits with no limit; a poll interrupted by a signal is simply retried.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A descriptor set to -1 is skipped here and ignored by poll, so a finished pipe stops
            // waking the loop.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
            // One read of at most 4096 bytes per wake-up, with the rest arriving on later rounds.
            // A read returning 0 (end of file), or failing with anything but EINTR, closes that
            // pipe.
            if (got > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Only a poll failure leaves the loop with a pipe still open.
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }

    int status = 0;
    // Waiting comes after draining: had the test waited first, a tool blocked on a full pipe would
    // never exit.
    if (::waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "waitpid: " << std::strerror(errno);
        return run;
    }
    // A tool ended by a signal is a test failure and leaves status at -1; its standard error is
    // shown to explain it.
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else {
        ADD_FAILURE() << "the tool was killed by signal " << WTERMSIG(status) << "\nstderr:\n"
                      << run.err;
    }
    return run;
}

// ---- A tiny JSON reader, enough to check what info --json prints ----

struct Json {
    // kind tells which of the fields below holds the value; the other fields keep their defaults,
    // and a parsed null leaves everything as constructed.
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;                         // Array
    std::vector<std::pair<std::string, Json>> members; // Object, in order

    // Searches linearly in document order. With a repeated key the first one wins; nullptr means
    // the key is absent, which ExpectText and ExpectNumber turn into a failed assertion.
    const Json* Member(const std::string& key) const
    {
        for (const auto& [name, value] : members) {
            if (name == key) {
                return &value;
            }
        }
        return nullptr;
    }
};

// A recursive-descent reader over a borrowed string. s_ is a reference, so the text must outlive
// the reader; JsonReader(run.out).Document() keeps it alive for the call. Anything it does not
// accept makes a step return false, and that failure runs up to Document.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}

    // The one value the text holds (white space around it allowed).
    std::optional<Json> Document()
    {
        Json value;
        // Fails when text remains after the value, for example two arrays one after the other, so
        // the tool's output must be exactly one value.
        if (!Value(&value)) {
            return std::nullopt;
        }
        SkipSpace();
        return i_ == s_.size() ? std::optional<Json>(value) : std::nullopt;
    }

private:
    void SkipSpace()
    {
        // Advances i_ past spaces, tabs, carriage returns and newlines, the white space JSON
        // allows between tokens.
        while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_]) != nullptr) {
            ++i_;
        }
    }

    // Every structural character goes through Eat, so white space may come before each one. On a
    // mismatch, i_ stays past the skipped space; the caller then fails or tries another token.
    bool Eat(char c)
    {
        SkipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    // Matches a literal at i_ without skipping space first, relying on Value having done so.
    // compare clips at the end of s_, so a cut-off word such as tru does not match.
    bool Word(const char* word)
    {
        const size_t n = std::strlen(word);
        if (s_.compare(i_, n, word) != 0) {
            return false;
        }
        i_ += n;
        return true;
    }

    // Appends decoded characters to out and leaves i_ just past the closing quote. Reaching the
    // end of the text without a closing quote fails.
    bool StringValue(std::string* out)
    {
        if (!Eat('"')) {
            return false;
        }
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') {
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return false; // control characters must be escaped
            }
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (i_ >= s_.size()) {
                return false;
            }
            const char e = s_[i_++];
            // Static, so the escape table is built once across all calls.
            static const std::map<char, char> kSimple = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},
                                                         {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                                         {'r', '\r'}, {'t', '\t'}};
            if (kSimple.count(e) != 0) {
                *out += kSimple.at(e);
            } else if (e == 'u' && i_ + 4 <= s_.size()) {
                const unsigned code = std::stoul(s_.substr(i_, 4), nullptr, 16);
                i_ += 4;
                if (code >= 0x80) {
                    return false; // the tool writes UTF-8 as it is; only controls are escaped
                }
                *out += static_cast<char>(code);
            } else {
                return false;
            }
        }
        return false;
    }

    // Dispatches on the first character after white space; each branch fills v and returns whether
    // the text parsed. Arrays and objects recurse through Value.
    bool Value(Json* v)
    {
        SkipSpace();
        if (i_ >= s_.size()) {
            return false;
        }
        const char c = s_[i_];
        if (c == '"') {
            v->kind = Json::String;
            return StringValue(&v->text);
        }
        if (c == '[') {
            ++i_;
            v->kind = Json::Array;
            if (Eat(']')) {
                return true;
            }
            do {
                // The slot is added before parsing so the child value is filled in place. A
                // trailing comma fails, because ] is not a value.
                v->items.emplace_back();
                if (!Value(&v->items.back())) {
                    return false;
                }
            } while (Eat(','));
            return Eat(']');
        }
        if (c == '{') {
            ++i_;
            v->kind = Json::Object;
            if (Eat('}')) {
                return true;
            }
            do {
                std::string key;
                if (!StringValue(&key) || !Eat(':')) {
                    return false;
                }
                // Members are kept in order of appearance, which lets OneObjectPerTrack check the
                // order of the keys the tool writes.
                v->members.emplace_back(key, Json());
                if (!Value(&v->members.back().second)) {
                    return false;
                }
            } while (Eat(','));
            return Eat('}');
        }
        if (Word("true") || Word("false")) {
            v->kind = Json::Bool;
            // Word has already consumed the literal, so the value is told from c, the character
            // seen before it.
            v->boolean = c == 't';
            return true;
        }
        // kind stays Null, as constructed.
        if (Word("null")) {
            return true;
        }
        size_t used = 0;
        try {
            // Anything else is tried as a number: stod parses from i_ and reports how many
            // characters it used. A throw, for example on ] after a comma, means no value here.
            v->number = std::stod(s_.substr(i_), &used);
        } catch (const std::exception&) {
            return false;
        }
        v->kind = Json::Number;
        i_ += used;
        return true;
    }

    const std::string& s_;
    size_t i_ = 0;
};

// ---- Tracks ----

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// Four entries on two lines: a word split in two, a word after a space, and
// a line that starts with "-".
const Entries kEntries = {{"Hel", 12340}, {"lo", 12800}, {" world", 13000}, {"\n- yes", 15000}};

// What show prints for kEntries: the table rows with their markers.
const char kEntriesTable[] = "00:12.34\tHel\n"
                             "00:12.80\t_lo\n"
                             "00:13.00\t world\n"
                             "00:15.00\t#- yes\n";

// The three text frames that every LyricsTag carries; InfoTextBlocks and Strip expect Song, Singer
// and Album back from them.
std::string TextFrames()
{
    return Frame(3, "TIT2", TextBody("Song")) +   // title
           Frame(3, "TPE1", TextBody("Singer")) + // artist
           Frame(3, "TALB", TextBody("Album"));   // album
}

// ID3v2.3: title, artist, album, the SYLT frame, padding.
std::string LyricsTag(const Entries& entries = kEntries)
{
    // Defaults to kEntries; ManyEntries and ExportSeveralTracksBesideThem pass their own lists
    // inside the same title, artist and album frames, followed by 64 bytes of padding.
    return Tag(3, 0, TextFrames() + Frame(3, "SYLT", SyltBody(entries, false, "lyrics")) +
                         std::string(64, '\0'));
}

std::string NoSyltTag()
{
    // A v2.3 tag holding only a title plus padding: it loads, but gives NoSylt.
    return Tag(3, 0, Frame(3, "TIT2", TextBody("Song")) + std::string(32, '\0'));
}

std::string InvalidSyltTag()
{
    // The SYLT frame stops right after its descriptor, with no terminator and no entries. Reading
    // it fails with kInvalidSyltLine while the title still loads, as InfoTextBlocks shows.
    return Tag(3, 0,
               Frame(3, "TIT2", TextBody("Song")) +
                   Frame(3, "SYLT",
                         B("\x00") +  // text encoding
                             "eng" +  // language
                             "\x02" + // time stamp format: milliseconds
                             "\x01" + // content type: lyrics
                             "lyrics" /* descriptor, never ended */));
}

// A whole tag whose header claims far more bytes than the file holds.
std::string DamagedTag()
{
    // The header is built by hand, not with Tag, so that its size field can disagree with the
    // bytes: it claims 100000 while only these two frames and the tone follow.
    const std::string frames =
        Frame(3, "TIT2", TextBody("Song")) + Frame(3, "SYLT", SyltBody(kEntries));
    return "ID3" + B("\x03\x00") + // version 2.3
           B("\x00") +             // flags
           Syncsafe32(100000) +    // tag size, past the end of the file
           frames;
}

const std::string& Tone()
{
    // Read once per process, on first use; the fixture folder comes from the build.
    static const std::string tone = ReadFile(KARVEL_FIXTURE_DIR "/tone.mp3");
    return tone;
}

// The exact reason printed for an unreadable SYLT frame; show, export and info all expect it.
const std::string kInvalidSyltLine =
    "This track has an invalid SYLT frame, or there is insufficient memory for conversion";

std::string DamagedMessage(const std::string& track)
{
    // Used by the Strip cases through the "@" placeholder and by DamagedTagRefused; the track path
    // is quoted inside the message.
    return "The ID3 tag of \"" + track +
           "\" claims more bytes than the file holds, so its audio cannot be copied safely. "
           "The track was not changed.";
}

std::string TableText(const std::vector<LyricRow>& rows)
{
    // Builds time, tab, text and newline for each row, the layout show prints, so a row list can
    // be compared with its output.
    std::string text;
    for (const LyricRow& row : rows) {
        text += row.time + "\t" + row.text + "\n";
    }
    return text;
}

std::vector<LyricRow> StoredRows(const std::string& track)
{
    // EXPECT rather than ASSERT: a failed load is reported, and the rows of whatever loaded are
    // still returned for the caller to compare.
    const TrackLyrics lyrics = ReadTrackLyrics(track, kLrcTableLayout);
    EXPECT_EQ(lyrics.status, LoadStatus::Loaded) << LoadMessage(lyrics.status);
    return RowsFromTableLrc(lyrics.lrc);
}

bool EndsWith(const std::string& s, const std::string& end)
{
    // False when end is longer than s. Used to check that a rewritten track still ends with the
    // tone's bytes, that is, its audio came through.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class Cli : public ::testing::Test {
protected:
    // Each test stops here when the tone is empty, since every track is built as tag plus tone.
    void SetUp() override { ASSERT_FALSE(Tone().empty()) << "tone.mp3 not found"; }

    // A track in the test's folder: the tag bytes, then the tone's audio.
    std::string Track(const std::string& name, const std::string& tag)
    {
        // Writes a fresh file on each call; a tag of "" gives a file holding only the tone, a
        // track with no ID3 tag.
        const std::string path = dir_.File(name);
        WriteFile(path, tag + Tone());
        return path;
    }

    std::string Lrc(const std::string& name, const std::string& text)
    {
        const std::string path = dir_.File(name);
        WriteFile(path, text);
        return path;
    }

    // Every file under the folder, with its bytes, to show that a command
    // changed nothing or only what it should.
    std::map<std::string, std::string> Snapshot() const
    {
        // Keys are paths relative to the folder, for example out/new.mp3. is_regular_file follows
        // symbolic links, so a link to a track is recorded with the track's bytes.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), dir_.path()).string()] =
                    ReadFile(entry.path().string());
            }
        }
        return files;
    }

    // Just the names, for tests that check which files exist but not what they hold.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& [name, bytes] : Snapshot()) {
            names.insert(name);
        }
        return names;
    }

    // Each test gets its own temporary folder, and every file a test writes goes in it.
    TempDir dir_;
};

// ---- show ----

struct ShowCase {
    const char* name;
    std::string tag;
    const char* table; // what show prints
};

// V23 and V24 hold the same kEntries and must print the same table; Utf8Texts has non-ASCII text
// that must print unchanged.
const ShowCase kShowCases[] = {
    {"V23", LyricsTag(), kEntriesTable},
    {"V24", Tag(4, 0, Frame(4, "TIT2", TextBody("Song"), true) +
                          Frame(4, "SYLT", SyltBody(kEntries), true)),
     kEntriesTable},
    {"Utf8Texts",
     Tag(3, 0, Frame(3, "SYLT", SyltBody({{"Grüße", 1000}, {"\nnoch mal", 2000}}, false, "", 3))),
     "00:01.00\tGrüße\n"
     "00:02.00\tnoch mal\n"},
};

class Show : public Cli, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(Show, PrintsTheTableRows)
{
    const std::string track = Track("song.mp3", GetParam().tag);
    const ToolRun run = RunTool({"show", track});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, GetParam().table);
    // A second check against the rows the library reads, so that show and the editor's table
    // cannot drift apart.
    EXPECT_EQ(run.out, TableText(StoredRows(track))) << "not the rows the editor's table gets";
}

// Names each instance after its case, for example Tracks/Show.PrintsTheTableRows/V24.
INSTANTIATE_TEST_SUITE_P(Tracks, Show, ::testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Tracks that give no lyrics: show and export say why, the same way ----

struct LoadFailure {
    const char* name;
    std::optional<std::string> tag; // none: the track does not exist
    std::string message;
};

// Missing writes no file; NoTag writes the tone with no tag at all.
const LoadFailure kLoadFailures[] = {
    {"Missing", std::nullopt, "Failure opening the file"},
    {"NoTag", "", msg::kNoTag},
    {"NoSylt", NoSyltTag(), msg::kNoSylt},
    {"InvalidSylt", InvalidSyltTag(), kInvalidSyltLine},
};

class NoLyrics : public Cli, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(NoLyrics, ReportedOnStandardErrorOnly)
{
    const LoadFailure& c = GetParam();
    // A missing track is just a path in the folder with nothing written at it.
    const std::string track =
        c.tag ? Track("song.mp3", *c.tag) : dir_.File("song.mp3");
    const std::string out = dir_.File("out.lrc");
    // Taken once: every command must leave the folder exactly as it was, even export with -o.
    const auto before = Snapshot();
    const std::vector<std::vector<std::string>> commands = {
        {"show", track}, {"export", track}, {"export", track, "-o", out}};
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Each failure is one line: the track path, then the reason, on standard error only.
        EXPECT_EQ(run.err, track + ": " + c.message + "\n");
        EXPECT_EQ(Snapshot(), before) << "a file was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, NoLyrics, ::testing::ValuesIn(kLoadFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- export ----

const char kExported[] = "[ti:Song]\n"
                         "[ar:Singer]\n"
                         "[al:Album]\n"
                         "[re:Halvorn Karvel Editor]\n"
                         "[00:12.34]Hel<00:12.80>lo<00:13.00> world\n"
                         "[00:15.00]- yes";

// One track and no -o sends the LRC text to standard output. kExported shows the shape: ID tags
// first, then one line per lyric line with an inline <time> stamp before each later piece, and no
// newline after the last line.
TEST_F(Cli, ExportOneTrackToStandardOutput)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string reference = dir_.File("reference.lrc");
    // The library's own export is the reference. It is written before the snapshot, so the check
    // after the run only sees what the tool wrote.
    ASSERT_TRUE(ExportLrcFile(track, reference).Exported());
    const auto before = Snapshot();

    const ToolRun run = RunTool({"export", track});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReadFile(reference)) << "not what the editor's Export writes";
    EXPECT_EQ(run.out, kExported);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Cli, ExportToTheNamedFileOnly)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string reference = dir_.File("reference.lrc");
    ASSERT_TRUE(ExportLrcFile(track, reference).Exported());
    const std::string out = dir_.File("chosen.lrc");
    // -o before or after the track; an existing file is replaced.
    const std::vector<std::vector<std::string>> commands = {
        {"export", track, "-o", out},
        {"export", "-o", out, track},
        {"export", "--output", out, track},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // Refilled before each run with text longer than the new export; leftover bytes at its end
        // would show if the file were written over in place instead of replaced.
        WriteFile(out, "an older export that is longer than the new one will be ...........");
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(out), ReadFile(reference));
        // No .lrc beside the track and no temporary file left behind.
        EXPECT_EQ(Names(), (std::set<std::string>{"song.mp3", "reference.lrc", "chosen.lrc"}));
    }
}

TEST_F(Cli, ExportToAFolderThatDoesNotExist)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string out = dir_.File("no such folder/out.lrc");
    const ToolRun run = RunTool({"export", track, "-o", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Status 1, with the track named first and the output path quoted in the reason.
    EXPECT_EQ(run.err, track + ": Error creating output file \"" + out + "\".\n");
}

TEST_F(Cli, ExportSeveralTracksBesideThem)
{
    const std::string a = Track("a.mp3", LyricsTag());
    const std::string b = Track("b.mp3", NoSyltTag());
    const std::string missing = dir_.File("missing.mp3");
    const std::string c = Track("c.mp3", LyricsTag({{"Other", 500}, {"\nwords", 900}}));
    const std::string ra = dir_.File("ref-a.txt");
    const std::string rc = dir_.File("ref-c.txt");
    ASSERT_TRUE(ExportLrcFile(a, ra).Exported());
    ASSERT_TRUE(ExportLrcFile(c, rc).Exported());

    const ToolRun run = RunTool({"export", a, b, missing, c});
    EXPECT_EQ(run.status, 1) << "a track failed";
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, a + ": exported to " + dir_.File("a.lrc") + "\n" +       //
                           b + ": " + msg::kNoSylt + "\n" +                     //
                           missing + ": Failure opening the file\n" +           //
                           c + ": exported to " + dir_.File("c.lrc") + "\n");
    EXPECT_EQ(ReadFile(dir_.File("a.lrc")), ReadFile(ra));
    EXPECT_EQ(ReadFile(dir_.File("c.lrc")), ReadFile(rc));
    EXPECT_EQ(Names(), (std::set<std::string>{"a.mp3", "a.lrc", "b.mp3", "c.mp3", "c.lrc",
                                              "ref-a.txt", "ref-c.txt"}))
        << "no .lrc for a track without lyrics";

    // The same good tracks without the failures give status 0, and a.lrc and c.lrc are written
    // again over the existing ones.
    const ToolRun good = RunTool({"export", a, c});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.err, a + ": exported to " + dir_.File("a.lrc") + "\n" + c + ": exported to " +
                            dir_.File("c.lrc") + "\n");
}

// An LRC file written over the track would leave no audio.
TEST_F(Cli, ExportNeverOverwritesTheTrack)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string link = dir_.File("link.lrc");
    // A symbolic link with an .lrc name that points at the track; comparing path strings alone
    // would not show that it is the same file.
    fs::create_symlink(track, link);
    // Exporting odd.lrc beside itself gives odd.lrc, which is the track's own path.
    const std::string lrcTrack = Track("odd.lrc", LyricsTag()); // beside it: itself
    const std::string other = Track("other.mp3", LyricsTag());
    const auto before = Snapshot();
    const std::string refusal =
        ": the LRC file would replace the track itself; nothing was written\n";

    // Three spellings of the same file: plain, with a . folder in the path, and through the link.
    const std::vector<std::string> outputs = {track, (dir_.path() / "." / "song.mp3").string(),
                                              link};
    for (const std::string& out : outputs) {
        SCOPED_TRACE(out);
        const ToolRun run = RunTool({"export", track, "-o", out});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, track + refusal);
        EXPECT_EQ(Snapshot(), before);
    }

    // Refusal is per track: other.mp3 is still exported, but the status becomes 1.
    const ToolRun several = RunTool({"export", lrcTrack, other});
    EXPECT_EQ(several.status, 1);
    EXPECT_EQ(several.err,
              lrcTrack + refusal + other + ": exported to " + dir_.File("other.lrc") + "\n");
    EXPECT_TRUE(ReadFile(lrcTrack) == before.at("odd.lrc")) << "the track was overwritten";
    EXPECT_EQ(ReadFile(dir_.File("other.lrc")), kExported);
}

// Relative paths are taken from the working folder and reported as given;
// "--" lets a file name start with "-".
TEST_F(Cli, ExportRelativePaths)
{
    // A dot in a folder name: the extension is taken from the file name only, so v1.0/b becomes
    // v1.0/b.lrc.
    fs::create_directory(dir_.path() / "v1.0");
    Track("a.mp3", LyricsTag());
    Track("v1.0/b", LyricsTag()); // no extension: ".lrc" is added
    Track("-dash.mp3", LyricsTag());
    ToolOptions here;
    here.cwd = dir_.path().string();

    // The tool starts in dir_, so the relative paths resolve there, and its messages repeat them
    // as typed.
    const ToolRun several = RunTool({"export", "a.mp3", "v1.0/b"}, here);
    EXPECT_EQ(several.status, 0);
    EXPECT_EQ(several.err, "a.mp3: exported to a.lrc\nv1.0/b: exported to v1.0/b.lrc\n");
    EXPECT_EQ(ReadFile(dir_.File("a.lrc")), kExported);
    EXPECT_EQ(ReadFile(dir_.File("v1.0/b.lrc")), kExported);

    // One track and no -o, so the export goes to standard output, and the check is on out rather
    // than on a file.
    const ToolRun dash = RunTool({"export", "--", "-dash.mp3"}, here);
    EXPECT_EQ(dash.status, 0);
    EXPECT_EQ(dash.out, kExported);
}

// ---- import ----

const char kLrcText[] = "[ti:Not stored]\n"
                        "[00:01.00]Hello <00:01.50>world\r\n"
                        "  [00:03.20]- second line\n"
                        "no time: not a lyric line\n";

// What both the library and the tool must make of kLrcText: the ti tag and the untimed line are
// dropped, the CRLF ending and leading spaces are accepted, the space before <00:01.50> moves to
// the start of the second piece, and a line starting with - gets the # marker.
const std::vector<LyricRow> kLrcRows = {
    {"00:01.00", "Hello"}, {"00:01.50", " world"}, {"00:03.20", "#- second line"}};

struct ImportSource {
    const char* name;
    std::string tag;
    std::optional<std::string> title; // the title after the import
};

// NoTag must come out with a tag but no title, because the LRC's [ti:Not stored] is not used; the
// others keep Song from their own tag.
const ImportSource kImportSources[] = {
    {"NoTag", "", std::nullopt},
    {"NoSylt", NoSyltTag(), "Song"},
    {"ReplacesSylt", LyricsTag(), "Song"},
    {"V24", Tag(4, 0, Frame(4, "TIT2", TextBody("Song"), true) +
                          Frame(4, "SYLT", SyltBody(kEntries), true)),
     "Song"},
};

class Import : public Cli, public ::testing::WithParamInterface<ImportSource> {};

TEST_P(Import, StoresTheRowsTheEditorImports)
{
    const std::string track = Track("song.mp3", GetParam().tag);
    const std::string lrc = Lrc("words.lrc", kLrcText);
    // The library import is asserted first, so a change in the library shows apart from a failure
    // of the tool.
    const LrcImport imported = ImportLrcFile(lrc);
    ASSERT_EQ(imported.status, ImportStatus::Imported);
    ASSERT_EQ(imported.rows, kLrcRows);

    const ToolRun run = RunTool({"import", track, lrc});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, track + ": lyrics imported from " + lrc + "\n");
    EXPECT_EQ(StoredRows(track), imported.rows);
    const TrackLyrics stored = ReadTrackLyrics(track, kLrcTableLayout);
    EXPECT_EQ(stored.title, GetParam().title) << "the LRC's ID tags are not stored";
    // The whole tone must still be the file's tail after the tag was rewritten.
    EXPECT_TRUE(EndsWith(ReadFile(track), Tone())) << "audio lost";
    // No temporary file or copy is left beside the track.
    EXPECT_EQ(Names(), (std::set<std::string>{"song.mp3", "words.lrc"}));
}

TEST_P(Import, ToAnotherFileLeavesTheTrackAsItWas)
{
    // The source's bytes as written, compared after the run.
    const std::string original = GetParam().tag + Tone();
    const std::string track = Track("song.mp3", GetParam().tag);
    const std::string lrc = Lrc("words.lrc", kLrcText);
    fs::create_directory(dir_.path() / "out");
    const std::string out = dir_.File("out/new.mp3");

    const ToolRun run = RunTool({"import", track, lrc, "-o", out});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // Here the message names the output file, not the source track.
    EXPECT_EQ(run.err, out + ": lyrics imported from " + lrc + "\n");
    EXPECT_TRUE(ReadFile(track) == original) << "the source track changed";
    EXPECT_EQ(StoredRows(out), kLrcRows);
    EXPECT_EQ(ReadTrackLyrics(out, kLrcTableLayout).title, GetParam().title);
    EXPECT_EQ(Names(), (std::set<std::string>{"song.mp3", "words.lrc", "out/new.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(Tracks, Import, ::testing::ValuesIn(kImportSources),
                         [](const auto& info) { return std::string(info.param.name); });

struct LrcFailure {
    const char* name;
    std::optional<std::string> text; // none: the LRC file does not exist
    bool openFails;                  // "Error opening"; otherwise "Invalid LRC file"
};

// NoStampedLine has lines, but none with a usable time: [xx:yy] is not a time and [1:05] lacks the
// fraction.
const LrcFailure kLrcFailures[] = {
    {"Missing", std::nullopt, true},
    {"Empty", "", false},
    {"IdTagsOnly", "[ti:Song]\n[ar:Singer]\n", false},
    {"NoStampedLine", "words\n[xx:yy]not a time\n[1:05]no fraction\n", false},
};

class ImportRefused : public Cli, public ::testing::WithParamInterface<LrcFailure> {};

TEST_P(ImportRefused, TrackUnchanged)
{
    const LrcFailure& c = GetParam();
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string lrc = c.text ? Lrc("words.lrc", *c.text) : dir_.File("words.lrc");
    // The prefix stays the track path even though the fault lies in the LRC file.
    const std::string message = c.openFails ? "Error opening LRC file \"" + lrc + "\"."
                                            : std::string(msg::kInvalidLrc);
    const auto before = Snapshot();
    const std::vector<std::vector<std::string>> commands = {
        {"import", track, lrc}, {"import", track, lrc, "-o", dir_.File("out.mp3")}};
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, track + ": " + message + "\n");
        EXPECT_EQ(Snapshot(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(LrcFiles, ImportRefused, ::testing::ValuesIn(kLrcFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, ImportIntoAMissingTrack)
{
    const std::string track = dir_.File("song.mp3");
    const std::string lrc = Lrc("words.lrc", kLrcText);
    const ToolRun run = RunTool({"import", track, lrc});
    EXPECT_EQ(run.status, 1);
    // For import, a missing track gives this reason, not show's Failure opening the file.
    EXPECT_EQ(run.err, track + ": Failed to open file \"" + track + "\".\n");
    // A failed import creates no track.
    EXPECT_EQ(Names(), std::set<std::string>{"words.lrc"});
}

TEST_F(Cli, ImportBesideEachTrack)
{
    const std::string a = Track("a.mp3", NoSyltTag());
    const std::string b = Track("b.mp3", LyricsTag()); // no b.lrc
    const std::string c = Track("c.mp3", "");
    Lrc("a.lrc", kLrcText);
    Lrc("c.lrc", "[00:07.00]Only line\n");
    const std::string bBefore = ReadFile(b);

    // --beside takes each track's LRC file from the track's own name, so c.mp3 reads c.lrc. c.mp3
    // starts with no tag at all and is given one.
    const ToolRun run = RunTool({"import", "--beside", a, b, c});
    EXPECT_EQ(run.status, 1) << "b.mp3 had no LRC file";
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              a + ": lyrics imported from " + dir_.File("a.lrc") + "\n" +                   //
                  b + ": Error opening LRC file \"" + dir_.File("b.lrc") + "\".\n" + //
                  c + ": lyrics imported from " + dir_.File("c.lrc") + "\n");
    EXPECT_EQ(StoredRows(a), kLrcRows);
    EXPECT_TRUE(ReadFile(b) == bBefore) << "b.mp3 changed";
    EXPECT_EQ(StoredRows(c), (std::vector<LyricRow>{{"00:07.00", "Only line"}}));
    EXPECT_EQ(Names(), (std::set<std::string>{"a.mp3", "a.lrc", "b.mp3", "c.mp3", "c.lrc"}));
}

// ---- strip ----

struct StripCase {
    const char* name;
    std::optional<std::string> tag; // none: the track does not exist
    int status;
    bool changed;
    std::string message; // after "TRACK: "; "@" stands for the damaged-tag message
};

// Stripping a SYLT frame that cannot be read still counts as removal. A track without SYLT or
// without any tag succeeds with no change; only a missing or damaged track fails.
const StripCase kStripCases[] = {
    {"WithSylt", LyricsTag(), 0, true, "SYLT frames removed"},
    {"InvalidSylt", InvalidSyltTag(), 0, true, "SYLT frames removed"},
    {"NoSylt", NoSyltTag(), 0, false, "no SYLT frame; left unchanged"},
    {"NoTag", "", 0, false, "no SYLT frame; left unchanged"},
    {"Missing", std::nullopt, 1, false, "Failure opening the file"},
    {"DamagedTag", DamagedTag(), 1, false, "@"},
};

class Strip : public Cli, public ::testing::WithParamInterface<StripCase> {};

TEST_P(Strip, RemovesOnlyTheSyltFrames)
{
    const StripCase& c = GetParam();
    const std::string track = c.tag ? Track("song.mp3", *c.tag) : dir_.File("song.mp3");
    // Read before the run, so the version and text frames left afterwards can be compared with it.
    const TrackLyrics before = ReadTrackLyrics(track, kLrcTableLayout);
    const auto files = Snapshot();

    const ToolRun run = RunTool({"strip", track});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    // "@" stands for DamagedMessage, which needs the track path, known only here.
    EXPECT_EQ(run.err,
              track + ": " + (c.message == "@" ? DamagedMessage(track) : c.message) + "\n");
    // Unchanged cases must leave every byte in the folder as it was.
    if (!c.changed) {
        EXPECT_EQ(Snapshot(), files);
        return;
    }
    const TrackLyrics after = ReadTrackLyrics(track, kLrcTableLayout);
    // Only the SYLT frame goes: the tag still loads with the same version and text frames, and the
    // audio stays.
    EXPECT_EQ(after.status, LoadStatus::NoSylt);
    EXPECT_EQ(after.version, before.version);
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.artist, before.artist);
    EXPECT_EQ(after.album, before.album);
    EXPECT_TRUE(EndsWith(ReadFile(track), Tone())) << "audio lost";
    EXPECT_EQ(Names(), std::set<std::string>{"song.mp3"});
}

INSTANTIATE_TEST_SUITE_P(Tracks, Strip, ::testing::ValuesIn(kStripCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing track in the middle is reported and skipped; the tracks on either side are stripped,
// and the status is 1.
TEST_F(Cli, StripGoesOnPastAFailingTrack)
{
    const std::string a = Track("a.mp3", LyricsTag());
    const std::string missing = dir_.File("missing.mp3");
    const std::string b = Track("b.mp3", LyricsTag());
    const ToolRun run = RunTool({"strip", a, missing, b});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, a + ": SYLT frames removed\n" + missing + ": Failure opening the file\n" +
                           b + ": SYLT frames removed\n");
    EXPECT_EQ(ReadTrackLyrics(a, kLrcTableLayout).status, LoadStatus::NoSylt);
    EXPECT_EQ(ReadTrackLyrics(b, kLrcTableLayout).status, LoadStatus::NoSylt);
}

// ---- Damaged tags: nothing is rewritten from a tag whose size runs past the end ----

TEST_F(Cli, DamagedTagRefused)
{
    // Every command that would rewrite the track is refused with the same message, including
    // --beside, which finds song.lrc on its own.
    const std::string track = Track("song.mp3", DamagedTag());
    Lrc("song.lrc", kLrcText);
    const auto before = Snapshot();
    const std::vector<std::vector<std::string>> commands = {
        {"import", track, dir_.File("song.lrc")},
        {"import", track, dir_.File("song.lrc"), "-o", dir_.File("out.mp3")},
        {"import", "--beside", track},
        {"strip", track},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, track + ": " + DamagedMessage(track) + "\n");
        EXPECT_EQ(Snapshot(), before);
    }
}

// ---- Never a partly written track ----

// The tool may write no more than 1 KiB per file: every rewrite of a track
// (about 4 KiB of audio) fails half way.
TEST_F(Cli, FailedWriteLeavesNoPartlyWrittenTrack)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string lrc = Lrc("song.lrc", kLrcText);
    // An older out.mp3 that must keep its bytes when the -o import fails.
    const std::string out = Lrc("out.mp3", "an older file of that name");
    const auto before = Snapshot();
    ToolOptions limited;
    limited.maxFileSize = 1024;
    // Each command paired with the temporary file it writes: the target's name with the last
    // character of the extension turned into $, so out.mp3 gives out.mp$.
    const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
        {{"import", track, lrc}, dir_.File("song.mp$")},
        {{"import", "--beside", track}, dir_.File("song.mp$")},
        {{"import", track, lrc, "-o", out}, dir_.File("out.mp$")},
        {{"strip", track}, dir_.File("song.mp$")},
    };
    for (const auto& [args, temporary] : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args, limited);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // The prefix is the source track even for -o; strerror(EFBIG) is the C library's text for
        // the error the limit causes.
        EXPECT_EQ(run.err, track + ": Failed to write the temporary file \"" + temporary +
                               "\": " + std::strerror(EFBIG) + ". The track was not changed.\n");
        // Matching the snapshot also shows that the temporary file was removed after the failed
        // write.
        EXPECT_EQ(Snapshot(), before) << "a track changed or a temporary file was left";
    }
}

// An export that fails half way leaves an older LRC file of that name whole.
TEST_F(Cli, FailedExportKeepsTheOlderLrc)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string old = Lrc("old.lrc", "[00:01.00]an older LRC file\n");
    const auto before = Snapshot();
    ToolOptions limited;
    limited.maxFileSize = 16; // less than the creator tag alone
    const ToolRun run = RunTool({"export", track, "-o", old}, limited);
    EXPECT_EQ(run.status, 1);
    // Only the error text is checked here, not the whole message.
    EXPECT_NE(run.err.find(std::strerror(EFBIG)), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(), before) << "the older LRC changed or a partial file was left";
}

// ---- Standard output that cannot be written ----

TEST_F(Cli, FullStandardOutputIsAFailure)
{
    const std::string track = Track("song.mp3", LyricsTag());
    ToolOptions full;
    // Every write fails with ENOSPC, so the tool's results on standard output are lost.
    full.stdoutPath = "/dev/full";
    const std::vector<std::vector<std::string>> commands = {
        {"show", track}, {"export", track}, {"info", track}, {"info", "--json", track}};
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args, full);
        EXPECT_EQ(run.status, 1) << "lost output reported as success";
        // The tool must report the lost output on standard error with the ENOSPC text.
        EXPECT_NE(run.err.find(std::strerror(ENOSPC)), std::string::npos) << run.err;
    }
}

// ---- info ----

TEST_F(Cli, InfoTextBlocks)
{
    const std::string a = Track("a.mp3", LyricsTag());
    const std::string missing = dir_.File("missing.mp3");
    const std::string b = Track("b.mp3", "");
    const std::string c = Track("c.mp3", InvalidSyltTag());

    // Blocks follow argument order, each followed by a blank line except the last; the missing
    // track has no block, only its error line. A track with no tag prints no flags line and empty
    // text fields.
    const ToolRun run = RunTool({"info", a, missing, b, c});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, missing + ": Failure opening the file\n");
    EXPECT_EQ(run.out, a + "\n"
                           "  tag:     ID3v2.3\n"
                           "  flags:   0x00\n"
                           "  title:   Song\n"
                           "  artist:  Singer\n"
                           "  album:   Album\n"
                           "  entries: 4\n"
                           "\n" +
                           b + "\n"
                               "  tag:     none\n"
                               "  title:   \n"
                               "  artist:  \n"
                               "  album:   \n"
                               "  entries: none (This track has no ID3 tag)\n"
                               "\n" +
                           c + "\n"
                               "  tag:     ID3v2.3\n"
                               "  flags:   0x00\n"
                               "  title:   Song\n"
                               "  artist:  \n"
                               "  album:   \n"
                               "  entries: none (" +
                           kInvalidSyltLine + ")\n");
}

struct InfoCase {
    const char* name;
    std::string tag;
    bool hasTag;
    int version;
    int flags;
    std::optional<std::string> sylt; // "valid", "invalid" or null
    int entries;
};

// Builds n entries 250 ms apart starting at 1000 ms, every third starting a new line: i = 3 gives
// a new line w3 at 1750 ms, and i = 299 ends at 75750 ms.
Entries ManyEntries(int n)
{
    Entries entries;
    for (int i = 0; i < n; ++i) {
        entries.emplace_back((i % 3 == 0 ? "\nw" : " w") + std::to_string(i), 1000 + 250 * i);
    }
    return entries;
}

// The title holds what JSON must escape.
const std::string kAwkwardTitle = "Say \"hi\" \\ to\tthe \x01 world \xE9";

// ManyEntries checks a count of 300; AwkwardTitle checks that the title survives the tool's JSON
// escaping and JsonReader's decoding.
const InfoCase kInfoCases[] = {
    {"V23", LyricsTag(), true, 3, 0, "valid", 4},
    {"ManyEntries", LyricsTag(ManyEntries(300)), true, 3, 0, "valid", 300},
    {"V24", Tag(4, 0, Frame(4, "SYLT", SyltBody(kEntries), true)), true, 4, 0, "valid", 4},
    {"NoTag", "", false, 0, 0, std::nullopt, 0},
    {"NoSylt", NoSyltTag(), true, 3, 0, std::nullopt, 0},
    {"InvalidSylt", InvalidSyltTag(), true, 3, 0, "invalid", 0},
    {"AwkwardTitle", Tag(3, 0, Frame(3, "TIT2", TextBody(kAwkwardTitle))), true, 3, 0,
     std::nullopt, 0},
};

class InfoJson : public Cli, public ::testing::WithParamInterface<InfoCase> {};

// Expects null when expected is empty, for example for a track without a tag. The ASSERT only
// leaves this helper, so the caller goes on with its checks.
void ExpectText(const Json* field, const std::optional<std::string>& expected)
{
    ASSERT_NE(field, nullptr);
    if (!expected) {
        EXPECT_EQ(field->kind, Json::Null);
        return;
    }
    EXPECT_EQ(field->kind, Json::String);
    EXPECT_EQ(field->text, *expected);
}

// The JSON number is a double; int values such as 300 compare exactly.
void ExpectNumber(const Json* field, int expected)
{
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->kind, Json::Number);
    EXPECT_EQ(field->number, expected);
}

TEST_P(InfoJson, OneObjectPerTrack)
{
    const InfoCase& c = GetParam();
    const std::string track = Track("song.mp3", c.tag);
    // The library read supplies the expected title, artist and album, so their decoding is not
    // restated in the cases.
    const TrackLyrics lyrics = ReadTrackLyrics(track, kLrcTableLayout);

    const ToolRun run = RunTool({"info", "--json", track});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::optional<Json> doc = JsonReader(run.out).Document();
    ASSERT_TRUE(doc) << "not JSON:\n" << run.out;
    // Even a single track gives an array holding one object.
    ASSERT_EQ(doc->kind, Json::Array);
    ASSERT_EQ(doc->items.size(), 1u);
    const Json& o = doc->items[0];
    ASSERT_EQ(o.kind, Json::Object);

    std::vector<std::string> keys;
    for (const auto& [key, value] : o.members) {
        keys.push_back(key);
    }
    // The exact keys, in the exact order.
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "tag", "version", "flags", "title", "artist",
                                              "album", "sylt", "entries"}));
    ExpectText(o.Member("file"), track);
    ASSERT_NE(o.Member("tag"), nullptr);
    EXPECT_EQ(o.Member("tag")->kind, Json::Bool);
    EXPECT_EQ(o.Member("tag")->boolean, c.hasTag);
    // version and flags are checked only for tracks that have a tag.
    if (c.hasTag) {
        ExpectNumber(o.Member("version"), c.version);
        ExpectNumber(o.Member("flags"), c.flags);
    }
    ExpectText(o.Member("title"), lyrics.title);
    ExpectText(o.Member("artist"), lyrics.artist);
    ExpectText(o.Member("album"), lyrics.album);
    ExpectText(o.Member("sylt"), c.sylt);
    ExpectNumber(o.Member("entries"), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Tracks, InfoJson, ::testing::ValuesIn(kInfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, InfoJsonSeveralTracks)
{
    const std::string a = Track("a.mp3", LyricsTag());
    const std::string missing = dir_.File("missing.mp3");
    const std::string b = Track("b.mp3", NoSyltTag());

    const ToolRun run = RunTool({"info", "--json", a, missing, b});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, missing + ": Failure opening the file\n");
    const std::optional<Json> doc = JsonReader(run.out).Document();
    ASSERT_TRUE(doc) << "not JSON:\n" << run.out;
    ASSERT_EQ(doc->items.size(), 2u) << "the missing track has no object";
    ExpectText(doc->items[0].Member("file"), a);
    ExpectText(doc->items[1].Member("file"), b);

    // With no track found, the output is still valid JSON: an empty array.
    const ToolRun none = RunTool({"info", "--json", missing});
    EXPECT_EQ(none.status, 1);
    const std::optional<Json> empty = JsonReader(none.out).Document();
    ASSERT_TRUE(empty) << "not JSON:\n" << none.out;
    EXPECT_EQ(empty->kind, Json::Array);
    EXPECT_TRUE(empty->items.empty());
}

// ---- Help, version and usage errors ----

struct HelpCase {
    std::vector<std::string> args;
    std::string start; // how standard output starts
};

TEST(CliHelp, OnStandardOutputWithSuccess)
{
    const HelpCase cases[] = {
        {{"--help"}, "Usage: karvel-sylt COMMAND"},
        {{"-h"}, "Usage: karvel-sylt COMMAND"},
        {{"help"}, "Usage: karvel-sylt COMMAND"},
        {{"--version"}, "karvel-sylt "},
        {{"show", "--help"}, "Usage: karvel-sylt show"},
        {{"export", "-h"}, "Usage: karvel-sylt export"},
        {{"import", "--help"}, "Usage: karvel-sylt import"},
        {{"strip", "--help"}, "Usage: karvel-sylt strip"},
        {{"info", "--help"}, "Usage: karvel-sylt info"},
        // Help wins over the rest of the command line.
        {{"import", "a.mp3", "--help"}, "Usage: karvel-sylt import"},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // rfind from position 0 can only match at the start, so this tests a prefix.
        EXPECT_EQ(run.out.rfind(c.start, 0), 0u) << run.out;
        EXPECT_TRUE(EndsWith(run.out, "\n"));
    }

    const std::string help = RunTool({"--help"}).out;
    // Each command must appear indented by two spaces and followed by a space, as in a list of
    // commands.
    for (const char* command : {"show", "export", "import", "strip", "info"}) {
        EXPECT_NE(help.find(std::string("  ") + command + " "), std::string::npos)
            << command << " missing from --help";
    }
    const std::string version = RunTool({"--version"}).out;
    // "karvel-sylt " is 12 characters, so index 12 is the first character of the version, which
    // must be a digit.
    EXPECT_TRUE(version.size() > 12 && std::isdigit(static_cast<unsigned char>(version[12])))
        << version;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args; // TRACK, LRC and OUT stand for files of the test
};

// Each command line must fail before any file is touched, including lines that name only files
// that exist.
const UsageCase kUsageCases[] = {
    {"NoCommand", {}},
    {"UnknownCommand", {"frobnicate", "TRACK"}},
    {"ShowNoTrack", {"show"}},
    {"ShowTwoTracks", {"show", "TRACK", "TRACK"}},
    {"ShowUnknownOption", {"show", "--frob", "TRACK"}},
    {"ExportNoTrack", {"export"}},
    {"ExportSeveralToOneFile", {"export", "TRACK", "TRACK", "-o", "OUT"}},
    {"ExportOutputWithoutName", {"export", "TRACK", "-o"}},
    {"ImportNothing", {"import"}},
    {"ImportNoLrc", {"import", "TRACK"}},
    {"ImportTwoLrcs", {"import", "TRACK", "LRC", "LRC"}},
    {"ImportBesideNoTrack", {"import", "--beside"}},
    {"ImportBesideWithOutput", {"import", "--beside", "TRACK", "-o", "OUT"}},
    {"ImportUnknownOption", {"import", "-x", "TRACK", "LRC"}},
    {"StripNoTrack", {"strip"}},
    {"StripUnknownOption", {"strip", "--all", "TRACK"}},
    {"InfoNoTrack", {"info"}},
    {"InfoUnknownOption", {"info", "--xml", "TRACK"}},
    // Options of other commands are refused, not ignored.
    {"ShowJson", {"show", "--json", "TRACK"}},
    {"ShowOutput", {"show", "TRACK", "-o", "OUT"}},
    {"ExportBeside", {"export", "--beside", "TRACK"}},
    {"StripOutput", {"strip", "TRACK", "-o", "OUT"}},
    {"InfoOutput", {"info", "TRACK", "-o", "OUT"}},
};

class UsageError : public Cli, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageError, ExitTwoAndNothingTouched)
{
    // All three are set up for every case; OUT is only a path and is never created.
    const std::map<std::string, std::string> files = {
        {"TRACK", Track("song.mp3", LyricsTag())},
        {"LRC", Lrc("song.lrc", kLrcText)},
        {"OUT", dir_.File("out.lrc")},
    };
    std::vector<std::string> args = GetParam().args;
    // Replaces the placeholders with the test's paths; every other word passes through unchanged.
    for (std::string& arg : args) {
        if (files.count(arg) != 0) {
            arg = files.at(arg);
        }
    }
    const auto before = Snapshot();
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "") << "usage errors go to standard error";
    // The error must point the user to --help.
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, UsageError, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
