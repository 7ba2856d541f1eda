#pragma once

#include <wx/string.h>

#include <cstdint>

/// The end of a failed run that nobody has seen yet. A failure is seen when the person closes
/// the completion window that tells it (its button or the window's close box); a run that ended
/// in a start from the autostart entry, whose standard error nobody reads, keeps its window on
/// the desktop until then. When the program ends otherwise first (the machine goes down, the
/// program is ended) the end was seen by nobody, and the next start tells it once: on its
/// standard error, in its log and in a simulated run's progress.
///
/// The end is kept in a small file beside the database whose room a run takes when it starts or
/// resumes (platform::FailureNote), so that an end on a full disk is kept too. The room stays
/// taken once the end is seen; the note is emptied.
class UnseenRunEnd {
public:
    /// Takes the note's room; false when it could not be taken.
    static bool Reserve();
    /// A run has ended failed: keeps its project, error number and message until they are seen.
    /// False when nothing could be kept (no room was reserved, and none is left).
    static bool Keep(int32_t projectId, int32_t errorNumber, const wxString& message);
    /// The person has closed the window that told the end.
    static void Seen();
    /// At the program's start: tells an end kept and not seen, then forgets it. True when it
    /// told.
    static bool TellAtStart();

    /// The words for an end nobody saw.
    static wxString Text(const wxString& projectName, int32_t errorNumber, const wxString& message);

    UnseenRunEnd() = delete;
};
