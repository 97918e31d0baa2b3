// The sylt module: reads the ID3v2 tag at the start of an MP3 track, finds
// its SYLT frame (synchronised lyrics), converts between SYLT bodies, LrcText
// and LRC files, and writes the rewritten track.
//
// Functions return 1 for success and 0 for failure and never talk to the user.
// Buffers they allocate inside an ID3TAG belong to the record and are released
// by sylt_FreeTag. Callers open and close the files themselves.
//
// LrcText is zero-terminated UTF-8 made of time tags, each followed by its
// item's text: a time mm:ss.dd in square brackets (line tag) or in angle
// brackets (word tag), and "[]" or "<>" for an item without a time. It has
// three layouts: the table layout (one item per line, with the markers "_"
// and "#" at the start of a text), the file layout (standard LRC with inline
// word tags) and the entry layout (items joined, a new lyric line marked by a
// line feed at the start of its text).
#pragma once

#include <cstdint>
#include <cstdio>

// One opened track. Zero it, set fp, and release it with sylt_FreeTag.
struct ID3TAG {
    FILE* fp;        // the track, opened by the caller for binary reading
    int32_t size;    // bytes after the 10-byte tag header; while writing, the new tag's running size
    uint8_t version; // 2, 3 or 4 for a usable tag; 0 when none was found
    uint8_t flags;   // flags byte of the tag header
    char* title;     // UTF-8, owned, or null
    char* artist;    // UTF-8, owned, or null
    char* album;     // UTF-8, owned, or null
    uint8_t* sylt;   // SYLT frame body without its frame header, owned, or null
    int32_t syltsize;
    char* lrc; // LrcText, owned, or null
};

// Tag header flags.
constexpr uint8_t kTagFlagUnsynchronised = 0x80; // undone on reading, never written
constexpr uint8_t kTagFlagExtHeader = 0x40; // an extended header follows (versions 3 and 4)

// The time stamp of an entry without a time.
constexpr int32_t kSyltNoTime = 0x7FFFFFFF;

// sylt_ToLrc modes.
constexpr int kLrcTableLayout = 0;
constexpr int kLrcFileLayout = 1;

// Big-endian 4-byte integers, plain or syncsafe (7 bits per byte). Frame
// sizes are syncsafe in version 4; SYLT time stamps are always plain.
int32_t sylt_DecodeInt32(const uint8_t bytes[4], bool syncsafe);
void sylt_EncodeInt32(uint8_t dest[4], int32_t value, bool syncsafe);

// Reads the tag header into version, flags and size. Returns 1 when the file
// starts with a tag of version 2, 3 or 4 whose size is above 0.
int sylt_ReadHeader(ID3TAG* id3);

// Walks the frames of the tag sylt_ReadHeader accepted. Returns 1 when a SYLT
// frame was found and its content (unsynchronisation undone, a data length
// indicator skipped) loaded into sylt/syltsize; fills title, artist and album
// from the frames met before it. A SYLT body cut short by the end of the file
// is loaded as an empty body, which sylt_ToLrc rejects as invalid. The first
// SYLT frame is the one read, and the one a save replaces.
int sylt_ReadFrames(ID3TAG* id3);

// Releases sylt, lrc, title, artist and album; other fields are untouched.
void sylt_FreeTag(ID3TAG* id3);

// SYLT body to LrcText in the table layout (mode 0) or the file layout (other
// modes). Texts are decoded by the body's encoding byte. Returns 1 with lrc
// replaced, or 0 when the body is invalid (lrc unchanged) or memory ran out
// (lrc released).
int sylt_ToLrc(ID3TAG* id3, int mode);

// Recognises one time tag, [mm:ss.ff] or <mm:ss.ff>, at text. Returns 1 and
// stores the time in *ms (when ms is not null), or 0 and leaves *ms alone.
// Times that leave the signed 32-bit range of milliseconds are not valid.
int sylt_ParseStamp(const char* text, int32_t* ms);

// LrcText in lrc (entry layout) to a new SYLT body in sylt/syltsize, with
// language "eng", content type 1 (lyrics) and the program's descriptor. ASCII
// texts are written under encoding 0, any other text as UTF-16 (encoding 1).
// Returns 0, with sylt null, when memory cannot be obtained.
int sylt_FromLrc(ID3TAG* id3);

// Reads an LRC file into lrc (table layout) and title/artist/album. Returns 1,
// or 0 when memory for the result cannot be obtained.
int sylt_ReadLrc(FILE* fp, ID3TAG* id3);

// Writes an LRC file: the ID tags present, a creator tag, then lrc unchanged.
// Returns 1, or 0 when a write failed.
int sylt_WriteLrc(FILE* fp, ID3TAG* id3);

// Writers of a new track, run in this order on one output: the tag header,
// extended header and every frame but the SYLT frame sylt_ReadFrames reads
// (other SYLT frames are kept byte for byte); the new SYLT frame; the audio.
// The copy is never unsynchronised: frames are written with it undone.
// Each returns 1, or 0 when reading the source or writing the output failed.
// sylt_WriteSylt also returns 0 when there is no body to write (nothing is
// written then).
int sylt_CopyTag(FILE* out, ID3TAG* id3);
int sylt_WriteSylt(FILE* out, ID3TAG* id3);
int sylt_UpdateSize(FILE* out, ID3TAG* id3);
int sylt_CopyAudio(FILE* out, ID3TAG* id3);
