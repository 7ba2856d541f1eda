#pragma once

// A file system that fills, for the tests of what a full disk does: a tmpfs of a few kilobytes
// mounted in a private mount namespace of a forked child, so that nothing is mounted where the
// machine or another test would see it, and gone when the child ends. For a test that mounts
// where the program itself looks (a folder of the install, /run), a fresh copy of the test
// program in a mount namespace of its own.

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

/// Runs the test that filter names (a DISABLED_ one, run only this way) in a fresh copy of this
/// test program whose mount namespace is its own: what it mounts, nobody else sees, and it goes
/// with it. The copy is started anew, not forked alone: a fork of a program with threads may
/// inherit a lock another thread held (the sanitizer's allocator among them), and libraries
/// that keep threads of their own (GDBus) lose them in a fork. Its output joins this program's.
/// The copy's exit status; 77 when no mount namespace of its own could be made.
int RunInOwnMountNamespace(const std::string& filter);

/// True in a copy that RunInOwnMountNamespace started: only there may a test mount.
bool InOwnMountNamespace();

/// Writes the file at path until its file system takes no more: the errno that stopped it
/// (ENOSPC once the disk is full).
int FillWithAFile(const std::string& path);

}  // namespace testsupport
