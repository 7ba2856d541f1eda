#pragma once

#include <wx/string.h>

/// Puts back every workload file left in plain form by an earlier decryption (rows of
/// `scenario_encrypt` whose `file_status` is 1): the kept encrypted copy "<file>.enc" is
/// copied over the plain file and the row set to 0. Copy failures are logged only; always
/// true.
bool RestoreEncryptedFiles();

/// Ends a running program whose executable is exactly the given file (only files with an
/// execute bit are programs), so that its file can be replaced; waits up to 3 s for it to go.
/// False when the process table cannot be read.
bool KillProcessByFileName(const wxString& path);

/// Copies the kept encrypted form E over the plain file P, as encryption does: when both exist
/// P is removed first; the copy is whole or absent. False when E is missing or the copy failed
/// (the reason logged; a storage failure is also noted as the platform::StorageFault).
bool PutBackEncryptedFile(const wxString& plain, const wxString& encrypted);
