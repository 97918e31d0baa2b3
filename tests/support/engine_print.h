// Readable test output for engine values: rows as ("00:12.34", "Hel") and
// results by name, instead of raw bytes.
#pragma once

#include "lyric_rows.h"
#include "track_file.h"

#include <ostream>

namespace karvel {

inline void PrintTo(const LyricRow& row, std::ostream* os)
{
    *os << "(\"" << row.time << "\", \"" << row.text << "\")";
}

inline void PrintTo(LoadStatus status, std::ostream* os)
{
    static const char* const kNames[] = {"Loaded", "OpenFailed", "NoTag", "NoSylt", "InvalidSylt"};
    *os << kNames[static_cast<int>(status)];
}

inline void PrintTo(SaveStatus status, std::ostream* os)
{
    static const char* const kNames[] = {
        "Saved",      "InvalidStamp",     "SourceOpenFailed", "OutOfMemory", "ConversionFailed",
        "DamagedTag", "CreateTempFailed", "ReadFailed",       "WriteFailed", "ReplaceFailed"};
    *os << kNames[static_cast<int>(status)];
}

} // namespace karvel
