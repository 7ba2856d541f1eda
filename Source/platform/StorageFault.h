#pragma once

#include <string>

namespace platform {

/// The first failure of the storage under what this process writes: the disk full, the user's
/// quota spent, an input/output error, a file system made read-only. The writers are many (the
/// database, the workload files, the stores, the temporary files) and most cannot act on their
/// own failure; worse, a write that failed for want of room often shows later as a different
/// fault (a workload file that is not what was sealed, a state that did not move). So each
/// writer notes such a failure here with what it was writing, and a run reads the first one
/// between its steps and stops on it, naming the cause and the file or store that met it. Safe
/// to use from any thread.
class StorageFault {
public:
    int code = 0;      ///< the errno value, or the database library's code; 0 when none was met
    std::string text;  ///< the cause in words: "No space left on device", "database or disk is full"
    std::string what;  ///< what was written: the path of the file or folder, or of the database
    explicit operator bool() const { return code != 0; }

    /// True for an errno value by which the storage itself failed (ENOSPC, EDQUOT, EIO, EROFS),
    /// not the writer's request (a missing folder, a name taken, no permission).
    static bool IsStorageError(int error);
    /// Notes the errno value of a failed write of what (a path) when it is a storage failure
    /// and none was noted since the last Clear; errno is left as it was.
    static void NoteError(int error, const std::string& what);
    /// Notes a failure that its writer has already found to be one of the storage, in its own
    /// words (the database's codes are not errno values).
    static void Note(int code, const std::string& text, const std::string& what);
    /// The first storage failure noted since the last Clear; none (false) when writes held.
    static StorageFault First();
    /// Forgets the failure noted: a new run starts.
    static void Clear();
};

}  // namespace platform
