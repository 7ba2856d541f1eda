#pragma once

#include <wx/log.h>
#include <wx/string.h>

/// Says text where the person who started the program looks. The log alone is not enough: it
/// is the database's, encrypted on a real run. So the text also goes to standard error (the
/// terminal, or the session's journal for a start at log-in) and, on a simulated machine, into
/// the run's progress, which the host simulator shows; the log line reads "where: text".
void TellPerson(wxLogLevel level, const char* where, const wxString& text);
