// Replacing a file by a new one, so that it is at every moment either the
// old file or the whole new one: the new file is written beside it under a
// temporary name, flushed to disk and renamed over it in one step, and the
// folder is flushed after the rename.
//
// The temporary file is always created new (never opened when something of
// that name exists, never through a link) and readable by its owner alone
// until it is complete; when the preferred name is taken, by a leftover of an
// interrupted save, by the file itself or by anything else, a fresh name is
// made up beside it. What stands at the target's name is kept as it was:
// a link stays a link and the file it names is replaced; owner, group,
// permission bits and user extended attributes pass to the new file. Where
// they cannot, or the caller may not write the file itself, nothing is done.
// Other names of a hard-linked file keep the old contents.
#pragma once

#include "file_stream.h"

#include <sys/stat.h>

#include <string>

namespace karvel::fileio {

enum class ReplaceFailure {
    None,
    NotRegular,   // the target exists and is not a regular file
    NotWritable,  // the caller may not write the target (error says why)
    OwnerNotKept, // the new file cannot take the target's owner or group
    Exists,       // the target exists and replacing was not asked for
    Create,       // the temporary file cannot be created
    Write,        // writing or flushing the temporary file failed
    Rename,       // the temporary file cannot be renamed over the target
    NotDurable,   // the target was replaced, but its folder could not be flushed
};

class AtomicReplace {
public:
    // The preferred temporary name of a resolved target path.
    using TemporaryName = std::string (*)(const std::string& target);

    AtomicReplace() = default;
    ~AtomicReplace(); // removes the temporary file unless committed
    AtomicReplace(const AtomicReplace&) = delete;
    AtomicReplace& operator=(const AtomicReplace&) = delete;

    // Checks the target and creates the temporary file. With replace false,
    // an existing target is left alone (Exists), also when it appears while
    // the new file is written. False with Failure() set on any failure.
    bool Begin(const std::string& target, TemporaryName temporaryName, bool replace = true);

    // The temporary file, to write the new contents to.
    FILE* Out() const { return out_.get(); }
    const Stream& OutStream() const { return out_; }

    // Flushes the temporary file, gives it the target's owner, group, mode
    // and user attributes, syncs it, renames it over the target and flushes
    // the folder. True when the target is the new file and on disk.
    bool Commit();

    ReplaceFailure Failure() const { return failure_; }
    int Error() const { return error_; } // errno of the failure, or 0
    // The file the failure concerns: the temporary file for Create and
    // Write, the target (the file a link names) otherwise.
    const std::string& FailedPath() const;

    const std::string& Temporary() const { return temporary_; }

private:
    bool Fail(ReplaceFailure failure, int error);
    bool CheckTarget();
    bool CreateTemporary(TemporaryName temporaryName);
    bool CopyUserAttributes();
    void RemoveTemporary();

    std::string target_;
    std::string temporary_;
    Stream out_;
    bool replace_ = true;
    bool targetExists_ = false;
    struct stat targetInfo_ {};
    dev_t tempDev_ = 0;
    ino_t tempIno_ = 0;
    bool created_ = false;
    bool committed_ = false;
    ReplaceFailure failure_ = ReplaceFailure::None;
    int error_ = 0;
};

// The file a path names after following every link (the path itself when it
// is no link). The file need not exist; a link cycle gives ELOOP, and a
// link that another user put in a shared folder such as /tmp gives EACCES.
bool ResolveLinks(const std::string& path, std::string* resolved, int* error);

} // namespace karvel::fileio
