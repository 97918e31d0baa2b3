#include "recent_tracks.h"

#include <algorithm>

namespace karvel::app {

namespace {

// A settings line holds at most 509 characters before its newline: the
// key, "=", and the value in its written form.
constexpr size_t kLongestKeyLine = 509;

// The value as the settings file writes it: quoted, with a backslash before
// every double quote, when it holds a quote, ";" or "#", or ends in a blank.
size_t WrittenLength(const std::string& value)
{
    const bool quoted = value.find_first_of("\";#") != std::string::npos ||
                        (!value.empty() && value.back() == ' ');
    if (!quoted) {
        return value.size();
    }
    return value.size() + 2 + static_cast<size_t>(std::count(value.begin(), value.end(), '"'));
}

} // namespace

bool CanKeepRecentPath(const std::string& path)
{
    if (path.empty() || path.front() != '/') {
        return false;
    }
    const bool control = std::any_of(path.begin(), path.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control) {
        return false;
    }
    const size_t longestKey = RecentTrackKey(RecentTracks::kLimit - 1).size();
    return longestKey + 1 + WrittenLength(path) <= kLongestKeyLine;
}

std::string RecentTrackKey(size_t index)
{
    return "track" + std::to_string(index + 1);
}

RecentTracks RecentTracks::FromStored(const std::vector<std::string>& values)
{
    RecentTracks tracks;
    for (const std::string& value : values) {
        const bool repeat = std::find(tracks.m_paths.begin(), tracks.m_paths.end(), value) !=
                            tracks.m_paths.end();
        if (tracks.m_paths.size() < kLimit && !repeat && CanKeepRecentPath(value)) {
            tracks.m_paths.push_back(value);
        }
    }
    return tracks;
}

void RecentTracks::Add(const std::string& path)
{
    if (!CanKeepRecentPath(path)) {
        return;
    }
    Remove(path);
    m_paths.insert(m_paths.begin(), path);
    if (m_paths.size() > kLimit) {
        m_paths.resize(kLimit);
    }
}

void RecentTracks::Remove(const std::string& path)
{
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
}

} // namespace karvel::app
