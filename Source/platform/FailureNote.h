#pragma once

#include <cstddef>
#include <string>

namespace platform {

/// A small file whose room on disk is taken ahead of need, so that why a run failed can be
/// written into it when the disk has no room left for anything else: the note is written in
/// place, over blocks the file already owns, and read back at the next start.
class FailureNote {
public:
    /// The room a note takes; a longer text is cut to it.
    static constexpr size_t Size = 4096;

    explicit FailureNote(std::string path) : path_(std::move(path)) {}

    /// Takes the note's room (an empty note) unless the file holds one already; false when the
    /// room could not be taken.
    bool Reserve() const;
    /// Writes text over the note's room and flushes it to disk, without asking for more room;
    /// false when no room was reserved or the write failed.
    bool Write(const std::string& text) const;
    /// The text of the note; empty when there is none or no file.
    std::string Read() const;
    /// Removes the note; true also when there was none.
    bool Remove() const;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace platform
