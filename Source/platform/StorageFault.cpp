/*
 * Keeps the first storage failure of the process under one mutex. NoteError filters errno values
 * through IsStorageError and passes them to Note, which records only while nothing is held; First
 * copies the record and Clear empties it.
 */
#include "platform/StorageFault.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
StorageFault g_first;

}  // namespace

bool StorageFault::IsStorageError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EIO || error == EROFS;
}

void StorageFault::NoteError(int error, const std::string& what)
{
    if (!IsStorageError(error))
        return;
    // errno is saved and restored around Note, whose string work and locking may change it.
    const int saved = errno;
    Note(error, std::strerror(error), what);
    errno = saved;
}

void StorageFault::Note(int code, const std::string& text, const std::string& what)
{
    // A zero code is dropped, since a zero code reads as no failure.
    if (code == 0)
        return;
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_first) {
        g_first.code = code;
        g_first.text = text;
        g_first.what = what;
    }
}

StorageFault StorageFault::First()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_first;
}

void StorageFault::Clear()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_first = StorageFault();
}

}  // namespace platform
