// The application's settings file: one INI file, reached through single
// settings named by section and key (matched ignoring ASCII case). The text
// is converted to and from UTF-8, the file's encoding; the file name is handed
// to the file functions in UTF-8 as well.
#pragma once

#include <wx/string.h>

class IniProfile {
public:
    explicit IniProfile(const wxString& fileName) : m_fileName(fileName) {}

    // The value as a decimal number (leading digits count); 0 when the file,
    // section or key is missing or the value is empty.
    long GetLong(const wxString& section, const wxString& key) const;

    // The value; defValue when the file, section or key is missing. A key
    // present with an empty value gives empty text, not the default.
    wxString GetString(const wxString& section, const wxString& key,
                       const wxString& defValue) const;

    // Store the value. False when the file could not be written; it is then
    // left as it was.
    bool PutLong(const wxString& section, const wxString& key, long value) const;
    bool PutString(const wxString& section, const wxString& key, const wxString& value) const;

private:
    wxString m_fileName;
};
