#include "harness/ActionDecrypt.h"

#include "common/Digest.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/Scenario.h"
#include "harness/EncryptedFiles.h"
#include "harness/InstallPath.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"
#include "platform/AtomicFile.h"

#include <wx/filefn.h>
#include <wx/log.h>

ActionDecrypt::ActionDecrypt(wxEvtHandler* owner, int32_t id)
    : ActionScenarioFiles(owner, id, MSG_DECRYPT)
{
}

void ActionDecrypt::DoWork()
{
    wxLogStatus("%s: Running action", "ActionDecrypt::DoWork");
    BlockInput(true);
    SendScenario(Scenario::GetName(m_scenario, 0));
    RestoreEncryptedFiles();

    int32_t id = Scenario::GetFirstEncryptId(m_scenario);
    if (id < 0) {
        SetStatus(ErrorTable::EncryptionRowsUnreadable);
        return;
    }
    while (id > 0) {
        if (!DecryptRow(id)) {
            RestoreEncryptedFiles();
            SetStatus(ErrorTable::DecryptionFailed);
            return;
        }
        Scenario::SetEncryptFileStatus(id, 1);
        id = Scenario::GetNextEncryptId(id, m_scenario);
    }
    if (id < 0) {
        // The rows could not be read to their end: leave nothing in plain form.
        RestoreEncryptedFiles();
        SetStatus(ErrorTable::EncryptionRowsUnreadable);
        return;
    }
    SetStatus(0);
}

bool ActionDecrypt::FindDigest(const wxString& path, wxString& type, wxString& digest) const
{
    for (int32_t id = Scenario::GetFirstHashId(m_scenario); id > 0; id = Scenario::GetNextHashId(id, m_scenario)) {
        if (InstallPath::Resolve(Scenario::GetHashPath(id), "ActionDecrypt::FindDigest") == path) {
            type = Scenario::GetHashType(id);
            digest = Scenario::GetHash(id);
            return true;
        }
    }
    return false;
}

bool ActionDecrypt::DecryptRow(int32_t id)
{
    const char* where = "ActionDecrypt::DoWork";
    const wxString plain = InstallPath::Resolve(Scenario::GetEncryptPath(id), where);
    if (plain.empty())
        return false;
    // The kept copy is written too: a link planted in its place is refused as well.
    const wxString encrypted = InstallPath::Resolve(plain + ".enc", where);
    if (encrypted.empty())
        return false;
    wxLogStatus("decrypt the following file %s", plain);
    // The kept copy is whole or absent: a copy cut short (the disk full) would stay behind and
    // fail every later decryption's check as if the file had been tampered with.
    std::string error;
    if (!wxFileExists(encrypted) && !platform::AtomicFile::Copy(plain.utf8_string(), encrypted.utf8_string(), error)) {
        wxLogError("%s: %s could not be kept as %s: %s", where, plain, encrypted, wxString::FromUTF8(error));
        return false;
    }
    // Only the sealed file that the build recorded is decrypted: a changed or foreign one would
    // otherwise run as the workload. The plain file replaces P whole, with E's mode bits.
    wxString type, recorded;
    if (!FindDigest(plain, type, recorded) || type != "SHA256" || recorded.empty()) {
        wxLogError("%s: no digest is recorded for %s", where, plain);
        return false;
    }
    // A failed decryption writes nothing, so the file stays in its protected form. The key
    // check value refuses a key file replaced since the files were sealed, whose wrong key
    // could otherwise pass the padding check and turn the workload into garbage.
    const wxString keyCheck = Benchmark::GetValue(DatabaseKeys::Product::FileKeyCheck);
    if (!DecryptSealedFile(wxFileName(encrypted), wxFileName(plain), recorded, keyCheck)) {
        wxLogStatus("enable to decrypt %s", plain);
        return false;
    }
    return true;
}
