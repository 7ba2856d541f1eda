#pragma once

#include "platform/UniqueFd.h"

#include <cstddef>
#include <string>

#include <sys/stat.h>

namespace platform {

/// The program's one way to put a file on disk and to read one back: whole-file reads, new
/// files that never follow a link, and crash-safe whole-file writes, where a file is either
/// absent, its old or its new content, never a torn mix, also across a power cut.
class AtomicFile {
public:
    /// Reads a whole file. A missing file gives true with empty content and exists false.
    static bool Read(const std::string& path, std::string& content, bool& exists,
                     std::string& error);

    /// Reads a whole file that must exist, never through a link planted in its place.
    static bool ReadExisting(const std::string& path, std::string& content, std::string& error);

    /// Replaces the file by content: a temporary file beside it, flushed to disk, renamed over
    /// it, and the folder flushed; the file gets the given mode.
    static bool Write(const std::string& path, const std::string& content, std::string& error,
                      unsigned mode = 0644);

    /// Like Write, but never replaces anything: when any entry (file, folder, link) holds the
    /// name already, nothing changes and the call fails. The temporary file is named
    /// path + ".XXXXXX.part", which IsPartName knows.
    static bool WriteNoReplace(const std::string& path, const std::string& content,
                               std::string& error, unsigned mode = 0644);

    /// Creates a new file of exactly the given mode for writing, never through a link and never
    /// over an existing entry; no descriptor (and the reason in error) when it cannot.
    static UniqueFd CreateNew(const std::string& path, unsigned mode, std::string& error);

    /// CreateNew, then the whole content written and flushed to disk; what a failure made is
    /// removed again.
    static bool WriteNew(const std::string& path, const std::string& content, std::string& error,
                         unsigned mode = 0600);

    /// A regular file opened for reading, its status in info; an empty descriptor (error says
    /// why) for anything else: a folder, a device or a pipe would hand a copy a stream that is
    /// not the file's content.
    static UniqueFd OpenRegular(const std::string& path, struct stat& info, std::string& error);

    /// The first half of a whole-file write for writers that stream: a new file beside path
    /// named path + ".XXXXXX" + suffix (mode 0600), whose name goes to temp.
    static UniqueFd CreateBeside(const std::string& path, const std::string& suffix,
                                 std::string& temp, std::string& error);

    /// What Commit does with an entry that already holds the final name.
    enum class Existing { Replace, Keep };

    /// The second half: flushes and closes fd, moves temp to path in one step (over an
    /// existing file, or failing when the name is taken and existing is Keep), and flushes
    /// the folder so that the move survives a power cut. A failure removes temp.
    static bool Commit(UniqueFd fd, const std::string& temp, const std::string& path,
                       Existing existing, std::string& error);

    /// Writes all size bytes to fd, again after an interruption; false (errno set) when the
    /// file takes no more. Every write of this class that fails because the storage failed
    /// (the disk full) notes the cause as the process's StorageFault, with the file it was to
    /// write (here the file fd names, a temporary file of CreateBeside by its final name).
    static bool WriteAll(int fd, const void* data, size_t size);

    /// True when fileName is a name Write gives its temporary file beside the file targetName
    /// (both without folder): what a write killed before its rename leaves behind.
    static bool IsTemporaryName(const std::string& fileName, const std::string& targetName);

    /// True when fileName (without folder) ends as the temporary files of WriteNoReplace, Copy and
    /// CreateBeside with suffix ".part" do: ".XXXXXX.part" after a name of at least one byte.
    static bool IsPartName(const std::string& fileName);

    /// Removes from folder (not below it) what writes of Write cut short by a crash or a power
    /// cut left there: the regular files named as Write names its temporary file. Only for the
    /// one writer of the folder, as another's write under way would lose its file. The number
    /// removed; a folder that cannot be read has none.
    static int RemoveTemporaryFiles(const std::string& folder);

    /// Copies the file from (which must be a regular file) to to as Write does: whole or not at
    /// all, over what to held, with from's permission bits.
    static bool Copy(const std::string& from, const std::string& to, std::string& error);

    /// Creates a folder and its missing parents (mode 0755).
    static bool MakeFolders(const std::string& folder, std::string& error);
};

}  // namespace platform
