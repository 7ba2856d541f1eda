#pragma once

#include "harness/ActionNormal.h"

#include <wx/arrstr.h>

/// Empties the prefetch folder before a group of workloads, so that every iteration starts its
/// programs from the same prefetch state, and with "restore" puts back the snapshot that
/// ActionSavePrefetchFolder took of the group "group".
///
/// Linux has no prefetch folder: the program keeps one among the host's stores
/// (HostPaths::Store("Prefetch")), and the prefetch service is "preload", which is stopped and
/// disabled while the folder is emptied (with the registry's prefetcher values at 0) and then
/// put back as it was. Snapshots live in "<APPDATA>/Halvren/Prefetch/<group>/Prefetch".
/// Status 0; 1 when there is no prefetch folder to work on.
class ActionCleanPrefetchFolder : public ActionNormal {
public:
    /// The service that stands for the prefetcher.
    static constexpr const char* kService = "preload";

    /// Every file and folder below a folder, collected without following symbolic links
    /// (a link is collected as a file, so only the link is removed).
    class FileList {
    public:
        /// Collects everything below folder.
        void Traverse(const wxString& folder);
        /// Deletes the collected files in order, then the folders from the last to the first,
        /// logging each.
        void DeleteAll() const;

        wxArrayString files;
        wxArrayString directories;
    };

    ActionCleanPrefetchFolder(wxEvtHandler* owner, int32_t id);

    /// Reads "restore" and "group".
    void ReadParameters(const MessageData& request) override;
    void DoWork() override;

    /// The whole cleaning; false only when there is no prefetch folder.
    bool DeleteAll();

    /// Copies source (a file, or a folder with everything below it) into the target folder;
    /// symbolic links are not followed and not copied. False at the first failure.
    static bool CopyDir(const wxString& source, const wxString& target);

    /// The folder that stands for the prefetch folder.
    static wxString PrefetchFolder();

    /// The group's snapshot folder; empty when the group is not a plain name or there is no
    /// snapshot root.
    wxString GroupFolder() const;

protected:
    wxString m_group;
    bool m_restore = false;
    wxString m_productFolder;  // <APPDATA>/Halvren, empty without APPDATA
    wxString m_snapshotRoot;   // <APPDATA>/Halvren/Prefetch/, empty without APPDATA
};
