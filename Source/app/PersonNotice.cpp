/*
 * Writes the text in three places: to the log, to standard error (flushed at once), and to the
 * host's run progress.
 */
#include "app/PersonNotice.h"

#include "platform/HostRunProgress.h"

#include <cstdio>

void TellPerson(wxLogLevel level, const char* where, const wxString& text)
{
    wxLogGeneric(level, "%s: %s", where, text);
    std::fprintf(stderr, "%s\n", text.utf8_str().data());
    std::fflush(stderr);
    platform::HostRunProgress::Notice(text.utf8_string());
}
