/*
 * Pure arithmetic behind the timing aids: clamping playback start and step positions to the track,
 * nudging a time cell within the range of a stamp, scaling the stopwatch, judging whether a seek
 * has landed, and reading a stored millisecond setting.
 */
#include "timing_aids.h"

#include "lyric_rows.h"
#include "table_commands.h"

#include <algorithm>
#include <limits>

namespace karvel {

int64_t LeadInStart(int64_t stampMs, int64_t leadInMs)
{
    // Stamp 1500 with a 2000 lead-in starts at 0.
    return std::max<int64_t>(0, stampMs - leadInMs);
}

int64_t SteppedPosition(int64_t positionMs, int64_t deltaMs, int64_t lengthMs)
{
    int64_t position = std::max<int64_t>(0, positionMs + deltaMs);
    // A length of 0 leaves the end unbounded.
    if (lengthMs > 0) {
        position = std::min(position, lengthMs);
    }
    return position;
}

std::optional<std::string> NudgedTimeCell(const std::string& cell, int64_t deltaMs)
{
    const std::optional<int32_t> stamp = ParseTrimmedTimeCell(cell);
    if (!stamp) {
        return std::nullopt;
    }
    // Hundredths are what a cell holds: the largest is the last whole
    // hundredth below the int32 limit of stamps.
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max() / 10 * 10;
    // The sum is taken in int64 so a large delta cannot overflow; results below zero are clamped
    // by ShiftedStamp.
    if (int64_t(*stamp) + deltaMs > kLargest) {
        return std::nullopt;
    }
    return ShiftedStamp(*stamp, deltaMs);
}

int64_t ScaledClockPosition(int64_t startMs, int64_t elapsedMs, int speedPercent)
{
    // Multiplying before dividing keeps precision: start 10000, elapsed 4000 at 50 gives 12000.
    return startMs + elapsedMs * speedPercent / 100;
}

bool SeekLanded(int64_t mediaMs, int64_t expectedMs)
{
    // The window is inclusive: an expected 5000 accepts 4750 to 5250.
    return mediaMs >= expectedMs - kSeekSlackMs && mediaMs <= expectedMs + kSeekSlackMs;
}

int64_t TimingSetting(const std::string& stored, int64_t fallback)
{
    // Six or more digits would exceed 60000 anyway, and the limit keeps ms far from overflow.
    if (stored.empty() || stored.size() > 5) {
        return fallback;
    }
    int64_t ms = 0;
    for (const char c : stored) {
        if (c < '0' || c > '9') {
            return fallback;
        }
        ms = ms * 10 + (c - '0');
    }
    // "60001" gives the fallback.
    return ms <= 60000 ? ms : fallback;
}

} // namespace karvel
