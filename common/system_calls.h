// The system calls that reading and replacing files make, in one place. Each
// goes through a fault hook first, so that a test can make any single call
// fail and check what a save does then; in the program the hook is unset and
// every call is the plain system call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace karvel::sys {

// The calls a fault can be injected into.
enum class Call {
    Open,
    Stat,
    Read,
    Seek, // lseek, also a tell
    Write,
    Flush, // fflush of a stream, before its buffered bytes are written
    Fsync,
    Fchown,
    Fchmod,
    Xattr, // listing, reading and setting extended attributes
    Close,
    Rename,
    Truncate,
    CopyRange,  // copy_file_range
    CloneRange, // FICLONERANGE
    FolderSync, // opening and syncing a folder after a rename into it
};
constexpr int kCallCount = static_cast<int>(Call::FolderSync) + 1;

const char* CallName(Call call);

// Called before every call with the context given here. A non-zero result is
// an errno value: the call is not made and fails with it. A null hook (the
// default) lets every call through.
using FaultHook = int (*)(Call call, void* context);
void SetFaultHook(FaultHook hook, void* context);

// The system calls, with their usual results (-1 and errno on failure).
int Open(const char* path, int flags, mode_t mode = 0);
int Fstat(int fd, struct stat* info);
ssize_t Read(int fd, void* buffer, size_t n);
ssize_t Write(int fd, const void* data, size_t n);
off_t Seek(int fd, off_t offset, int whence);
int Fsync(int fd);
int Fchown(int fd, uid_t owner, gid_t group);
int Fchmod(int fd, mode_t mode);
int Truncate(int fd, off_t length);
ssize_t ListXattr(const char* path, char* names, size_t size);
ssize_t GetXattr(const char* path, const char* name, void* value, size_t size);
int SetXattr(int fd, const char* name, const void* value, size_t size);
int Close(int fd);
int Rename(const char* from, const char* to);
// A rename that fails with EEXIST when the destination exists.
int RenameNoReplace(const char* from, const char* to);
ssize_t CopyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t n);
// Shares n bytes of in at inOffset into out at outOffset (FICLONERANGE).
int CloneRange(int in, off_t inOffset, int out, off_t outOffset, uint64_t n);
// Flushes a folder's entries to disk: open, fsync, close, one fault point
// (Call::FolderSync).
int SyncFolder(const std::string& folder);

// A stdio flush with the Flush fault point; 0 or EOF as fflush.
int Flush(FILE* stream);

} // namespace karvel::sys
