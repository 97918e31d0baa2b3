// Pemmel: reads and writes single settings in a text file of INI format.
//
// Nothing is kept between calls. Every read opens the file, scans it from the
// top for the first matching section and key, and closes it again. Every
// write that changes something copies the whole file to a temporary file
// (the file's name with its last character replaced by "~") and renames the
// copy over the old file in one step.
//
// The functions work on bytes and know no encoding; the application hands
// them UTF-8. Section and key names are matched by length and ignoring ASCII
// case. A null section, key or value counts as empty text; the empty section
// addresses the lines before the first section header. The file name must
// not be null, and a destination's capacity must be above zero: both are
// checked by assertions that stop the program.
//
// File syntax, as read:
//   [name]            section header; text after the "]" is ignored
//   ; text, # text    comment lines
//   key=value         key line; without any "=" the first ":" separates
// Leading white space (bytes 0 to 32) of a line is ignored. A value is cut
// at the first ";" or "#" outside double quotes, trimmed, and when it begins
// and ends with a double quote it loses them and \" and "" read as ".
#pragma once

#include <cstddef>
#include <cstdint>

// Settings files larger than this are neither read nor rewritten.
constexpr int64_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

// Copies the value of the key into dest (at most maxlen - 1 bytes, always
// terminated) and returns 1. When the file cannot be opened or the section
// or key is missing, copies defValue (null: empty text) instead and returns 0.
// A key present with nothing after its separator yields empty text and 1.
int profile_GetString(const char* section, const char* key, const char* defValue, char* dest,
                      size_t maxlen, const char* fileName);

// The value read as a decimal number with strtol: leading digits count,
// "12abc" is 12, "0x1F" is 0, out-of-range values saturate. 0 when the file,
// section or key is missing or the value is empty.
long profile_GetLong(const char* section, const char* key, const char* fileName);

// Makes the key of the section hold the value and returns 1 (also when it
// already did: the file is then left untouched). A missing file is created
// with the section header (unless the section is empty) and the key line.
// Returns 0, leaving the file as it was, when the file exists but cannot be
// read whole (or is no regular file, or is too large), when the temporary
// copy cannot be created, written or flushed to disk, or cannot be renamed
// over the file. Returns 0 also when the new file is in place but its folder
// could not be flushed, so it may not survive a crash. The new file keeps
// the old one's owner, group, mode and user attributes; a link to the file
// stays a link, and the file it names is replaced.
int profile_PutString(const char* section, const char* key, const char* value,
                      const char* fileName);

// Writes the number's decimal text with profile_PutString.
int profile_PutLong(const char* section, const char* key, long value, const char* fileName);
