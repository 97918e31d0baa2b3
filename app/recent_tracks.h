// The tracks opened last, newest first, as File > Recent tracks lists them
// and the settings file keeps them (section "Recent", keys "track1" to
// "track8"). No toolkit: the application object holds one and the window
// shows it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace karvel::app {

class RecentTracks {
public:
    static constexpr size_t kLimit = 8;

    // The list as stored, in key order: empty values, repeats and paths
    // that cannot be kept are passed over; at most kLimit are taken.
    static RecentTracks FromStored(const std::vector<std::string>& values);

    // Puts path first: an entry already in the list moves up, the oldest
    // beyond kLimit drops out. A path that cannot be kept is ignored.
    void Add(const std::string& path);

    // Takes path out of the list; nothing happens when it is not there.
    void Remove(const std::string& path);

    const std::vector<std::string>& Paths() const { return m_paths; }

private:
    std::vector<std::string> m_paths;
};

// Whether path can be stored as a settings value and read back unchanged:
// an absolute path (a leading blank would be lost on reading), without
// control characters (a line break would end the settings line, and the
// rest would be read as lines of their own), and short enough for the
// settings file's line buffer once written with its key, quoted if need be.
bool CanKeepRecentPath(const std::string& path);

// The settings key of the entry at index (0 for the newest): "track1"...
std::string RecentTrackKey(size_t index);

inline constexpr char kRecentSection[] = "Recent";

} // namespace karvel::app
