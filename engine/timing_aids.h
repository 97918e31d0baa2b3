// Rules of the timing aids that need no toolkit: where playing from a row
// starts, where a step while playing lands, how a nudge moves a stamp, and
// the position of the stopwatch clock at a slower speed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace karvel {

// Default lead-in before a row played from, and default step, in ms.
inline constexpr int64_t kDefaultLeadInMs = 2000;
inline constexpr int64_t kDefaultStepMs = 3000;

// The playback speeds offered, in percent of normal speed.
inline constexpr int kSpeeds[] = {50, 75, 100};

// Where playing from a row stamped stampMs starts: leadInMs before it,
// never before the start of the track.
int64_t LeadInStart(int64_t stampMs, int64_t leadInMs);

// The position after stepping by deltaMs (negative: back) from positionMs,
// kept inside the track; lengthMs 0 means the length is unknown and only
// the start bounds the step.
int64_t SteppedPosition(int64_t positionMs, int64_t deltaMs, int64_t lengthMs);

// The time cell after nudging its stamp by deltaMs, rounded to hundredths
// and never below 0; nothing when the cell holds no readable stamp or the
// result would be past the largest stamp a time cell can hold.
std::optional<std::string> NudgedTimeCell(const std::string& cell, int64_t deltaMs);

// The track position shown by the stopwatch clock: startMs, where playback
// started, plus the elapsed wall time scaled by the speed in percent.
int64_t ScaledClockPosition(int64_t startMs, int64_t elapsedMs, int speedPercent);

// Right after a seek the player still reports the position it left for a
// moment. A media position within kSeekSlackMs of the stopwatch's estimate
// since the seek shows that the seek has landed.
inline constexpr int64_t kSeekSlackMs = 250;
bool SeekLanded(int64_t mediaMs, int64_t expectedMs);

// A stored setting of milliseconds: digits only, 0 to 60000; anything
// else (missing, negative, text, too large) gives the fallback.
int64_t TimingSetting(const std::string& stored, int64_t fallback);

} // namespace karvel
