// The engine's hot paths under Google Benchmark: the conversions a track's
// lyrics go through when they are shown, imported, exported and saved.
// Lyrics are lines of five words, the first under a line stamp and the other
// four under word stamps, as in a karaoke-style LRC file. Each conversion
// runs at 2,000 and 20,000 items; items_per_second stays flat when the work
// grows linearly.
#include "lyric_rows.h"
#include "sylt.h"
#include "tag_builder.h"
#include "track_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using karvel::testing::Frame;
using karvel::testing::SyltBody;
using karvel::testing::Tag;
using karvel::testing::TextBody;

constexpr int kWordsPerLine = 5;
constexpr uint32_t kStepMs = 250;

std::string Word(int i)
{
    return "word" + std::to_string(i);
}

std::string Stamp(uint32_t ms)
{
    const uint32_t h = ms / 10;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u.%02u", h / 6000, (h / 100) % 60, h % 100);
    return text;
}

// A SYLT body of n entries: a lyric line starts with a line feed, a
// continued word with a space.
std::string LyricsBody(int n)
{
    std::vector<std::pair<std::string, uint32_t>> entries;
    entries.reserve(n);
    for (int i = 0; i < n; ++i) {
        entries.emplace_back((i % kWordsPerLine == 0 ? "\n" : " ") + Word(i), i * kStepMs);
    }
    return SyltBody(entries);
}

// The same lyrics as an LRC file.
std::string LyricsLrcFile(int n)
{
    std::string lrc = "[ti:Benchmark track]\n[ar:Karvel bench]\n";
    for (int i = 0; i < n; ++i) {
        const std::string stamp = Stamp(i * kStepMs);
        if (i % kWordsPerLine == 0) {
            lrc += (i == 0 ? "[" : "\n[") + stamp + "]" + Word(i);
        } else {
            lrc += " <" + stamp + ">" + Word(i);
        }
    }
    return lrc + "\n";
}

// A record holding a SYLT body, as sylt_ReadFrames leaves it.
struct LoadedTag {
    ID3TAG tag{};
    explicit LoadedTag(const std::string& body)
    {
        tag.sylt = static_cast<uint8_t*>(std::malloc(body.size()));
        std::copy(body.begin(), body.end(), tag.sylt);
        tag.syltsize = static_cast<int32_t>(body.size());
    }
    ~LoadedTag() { sylt_FreeTag(&tag); }
    LoadedTag(const LoadedTag&) = delete;
    LoadedTag& operator=(const LoadedTag&) = delete;
};

std::string LrcOf(const std::string& body, int layout)
{
    LoadedTag loaded(body);
    if (!sylt_ToLrc(&loaded.tag, layout)) {
        throw std::runtime_error("the benchmark's SYLT body does not convert");
    }
    return loaded.tag.lrc;
}

// The table rows the editor shows for n entries.
std::vector<karvel::LyricRow> LyricsRows(int n)
{
    return karvel::RowsFromTableLrc(LrcOf(LyricsBody(n), kLrcTableLayout));
}

void SetItems(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_SyltToLrc(benchmark::State& state, int layout)
{
    LoadedTag loaded(LyricsBody(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        if (!sylt_ToLrc(&loaded.tag, layout)) {
            state.SkipWithError("sylt_ToLrc failed");
            break;
        }
        benchmark::DoNotOptimize(loaded.tag.lrc);
    }
    SetItems(state);
}
BENCHMARK_CAPTURE(BM_SyltToLrc, table, kLrcTableLayout)->Arg(2000)->Arg(20000)->Complexity();
BENCHMARK_CAPTURE(BM_SyltToLrc, file, kLrcFileLayout)->Arg(2000)->Arg(20000)->Complexity();

void BM_SyltFromLrc(benchmark::State& state)
{
    const std::string entry =
        karvel::EntryLrcFromRows(LyricsRows(static_cast<int>(state.range(0)))).lrc;
    ID3TAG tag{};
    tag.lrc = const_cast<char*>(entry.c_str()); // borrowed: released by hand below
    for (auto _ : state) {
        if (!sylt_FromLrc(&tag)) {
            state.SkipWithError("sylt_FromLrc failed");
            break;
        }
        benchmark::DoNotOptimize(tag.sylt);
    }
    std::free(tag.sylt);
    SetItems(state);
}
BENCHMARK(BM_SyltFromLrc)->Arg(2000)->Arg(20000)->Complexity();

void BM_EntryLrcFromRows(benchmark::State& state)
{
    const std::vector<karvel::LyricRow> rows = LyricsRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        karvel::EntryLrc entry = karvel::EntryLrcFromRows(rows);
        benchmark::DoNotOptimize(entry.lrc.data());
    }
    SetItems(state);
}
BENCHMARK(BM_EntryLrcFromRows)->Arg(2000)->Arg(20000)->Complexity();

void BM_RowsFromTableLrc(benchmark::State& state)
{
    const std::string lrc =
        LrcOf(LyricsBody(static_cast<int>(state.range(0))), kLrcTableLayout);
    for (auto _ : state) {
        std::vector<karvel::LyricRow> rows = karvel::RowsFromTableLrc(lrc);
        benchmark::DoNotOptimize(rows.data());
    }
    SetItems(state);
}
BENCHMARK(BM_RowsFromTableLrc)->Arg(2000)->Arg(20000)->Complexity();

// Lines that open a bracket and never close it: each must cost its own length.
void BM_RowsFromTableLrcUnclosed(benchmark::State& state)
{
    std::string lrc;
    for (int i = 0; i < state.range(0); ++i) {
        lrc += "[no closing bracket on this line\n";
    }
    for (auto _ : state) {
        std::vector<karvel::LyricRow> rows = karvel::RowsFromTableLrc(lrc);
        benchmark::DoNotOptimize(rows.data());
    }
    SetItems(state);
}
BENCHMARK(BM_RowsFromTableLrcUnclosed)->Arg(20000)->Arg(200000)->Complexity();

void BM_SyltReadLrc(benchmark::State& state)
{
    std::string file = LyricsLrcFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FILE* fp = fmemopen(file.data(), file.size(), "r");
        ID3TAG tag{};
        const int read = sylt_ReadLrc(fp, &tag);
        std::fclose(fp);
        benchmark::DoNotOptimize(tag.lrc);
        sylt_FreeTag(&tag);
        if (!read) {
            state.SkipWithError("sylt_ReadLrc failed");
            break;
        }
    }
    SetItems(state);
}
BENCHMARK(BM_SyltReadLrc)->Arg(2000)->Arg(20000)->Complexity();

void BM_SyltParseStamp(benchmark::State& state)
{
    static const char* const kTags[] = {"[00:00.00]", "<01:23.45>", "[12:34.567]",
                                        "[ 3 : 07 . 5 ]", "[99:59.99]", "<5:00.1>"};
    int32_t ms = 0;
    for (auto _ : state) {
        for (const char* tag : kTags) {
            benchmark::DoNotOptimize(sylt_ParseStamp(tag, &ms));
        }
    }
    state.SetItemsProcessed(state.iterations() * std::size(kTags));
}
BENCHMARK(BM_SyltParseStamp);

// Where the save benchmark writes: KARVEL_BENCH_DIR (scripts/bench.sh points
// it at the disk of the work tree), else /tmp.
std::string BenchFolder()
{
    const char* folder = std::getenv("KARVEL_BENCH_DIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A whole save of a 10 MB track: read the tag, convert, write a temporary
// file, flush it to disk and rename it over the target. Wall time, since
// most of it is spent waiting for the disk.
void BM_SaveEntryLrc(benchmark::State& state)
{
    const std::string folder = BenchFolder() + "/karvel-save-bench." + std::to_string(getpid());
    const std::string source = folder + "/source.mp3";
    const std::string target = folder + "/target.mp3";
    if (std::system(("mkdir -p '" + folder + "'").c_str()) != 0) {
        state.SkipWithError("cannot create the benchmark folder");
        return;
    }
    {
        // An ID3v2.3 tag with a title and some padding, then 10 MB of
        // stand-in audio.
        std::ofstream out(source, std::ios::binary);
        out << Tag(3, 0, Frame(3, "TIT2", TextBody("Benchmark track")) + std::string(1024, '\0'));
        const std::string audio = karvel::testing::FakeAudio(1 << 20);
        for (int i = 0; i < 10; ++i) {
            out << audio;
        }
    }
    // The source on disk first, so its write-back does not run during the saves.
    const int fd = ::open(source.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    const karvel::EntryLrc entry =
        karvel::EntryLrcFromRows(LyricsRows(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const karvel::SaveResult saved = karvel::SaveEntryLrc(source, target, entry.lrc);
        if (!saved.Saved()) {
            state.SkipWithError(karvel::SaveMessage(saved).c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * (10LL << 20));
    std::remove(source.c_str());
    std::remove(target.c_str());
    ::rmdir(folder.c_str());
}
BENCHMARK(BM_SaveEntryLrc)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Every block from the heap, and the heap kept between iterations. By
    // default glibc maps blocks of 128 KB and more afresh (and raises that
    // threshold once such a block is freed), so only the large sizes would
    // pay for the kernel's first touch of new pages, and how much would
    // depend on what ran before. The figures show the code's own work.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
