#pragma once

// A file system that fills, for the tests of what a full disk does: a tmpfs of a few kilobytes
// mounted in a private mount namespace of a forked child, so that nothing is mounted where the
// machine or another test would see it, and gone when the child ends.

#include <functional>
#include <string>

namespace testsupport {

/// Runs work in a forked child over a tmpfs of the given size (and, when inodes is not 0, that
/// many inodes) mounted on folder, an existing folder, in the child's own mount namespace.
/// Answers work's text (empty when everything held); "skip: <why>" when no such file system
/// can be made here; the child's fate when it ended without an answer.
std::string InSmallFileSystem(const std::string& folder, const std::string& size, int inodes,
                              const std::function<std::string()>& work);

/// True when answer says no small file system could be made (the reason follows "skip: ").
bool SkippedForNoSmallFileSystem(const std::string& answer);

/// Writes the file at path until its file system takes no more: the errno that stopped it
/// (ENOSPC once the disk is full).
int FillWithAFile(const std::string& path);

}  // namespace testsupport
