#include "ini_profile.h"

#include "profile.h"

#include <cstring>

namespace {

// Text read from the file. A value cut at a byte limit may end inside a
// UTF-8 sequence; that incomplete character is dropped. Other bytes that are
// not UTF-8 (a file edited in another encoding) make the whole text be taken
// as Latin-1 rather than lost.
wxString FromFileText(const char* text)
{
    size_t n = std::strlen(text);
    size_t start = n;
    size_t trailing = 0;
    while (start > 0 && trailing < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
        ++trailing;
    }
    if (start > 0) {
        const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > 1 && trailing + 1 < length) {
            n = start - 1;
        }
    }
    const wxString converted = wxString::FromUTF8(text, n);
    if (converted.empty() && n > 0) {
        return wxString::From8BitData(text);
    }
    return converted;
}

} // namespace

long IniProfile::GetLong(const wxString& section, const wxString& key) const
{
    return profile_GetLong(section.utf8_str(), key.utf8_str(), m_fileName.utf8_str());
}

wxString IniProfile::GetString(const wxString& section, const wxString& key,
                               const wxString& defValue) const
{
    char value[512];
    profile_GetString(section.utf8_str(), key.utf8_str(), defValue.utf8_str(), value, sizeof value,
                      m_fileName.utf8_str());
    return FromFileText(value);
}

bool IniProfile::PutLong(const wxString& section, const wxString& key, long value) const
{
    return profile_PutLong(section.utf8_str(), key.utf8_str(), value, m_fileName.utf8_str()) != 0;
}

bool IniProfile::PutString(const wxString& section, const wxString& key,
                           const wxString& value) const
{
    return profile_PutString(section.utf8_str(), key.utf8_str(), value.utf8_str(),
                             m_fileName.utf8_str()) != 0;
}
