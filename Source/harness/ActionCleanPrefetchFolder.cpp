/*
 * Empties the host's prefetch store and, on request, copies a group's saved snapshot back in.
 * DeleteAll drives the run: if the service is active, it stops and disables it and zeroes both
 * prefetcher registry values, keeping the old ones. FileList then collects and deletes everything
 * below the folder, and GroupFolder and CopyDir bring back the snapshot. Last, a service that was
 * active gets its startup mode, its running state and its registry values back.
 */
#include "harness/ActionCleanPrefetchFolder.h"

#include "common/Registry.h"
#include "harness/MessageType.h"
#include "platform/HostPaths.h"
#include "platform/RegistryStore.h"
#include "platform/ServiceManager.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefetchKey =
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management\\PrefetchParameters";

// Paths cross between wxString and std::filesystem as UTF-8 in both directions, so non-ASCII names
// survive the round trip.
fs::path ToPath(const wxString& text)
{
    return fs::path(text.utf8_string());
}

wxString FromPath(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// Reads a prefetcher value (0 when missing).
long ReadPrefetchValue(const char* name)
{
    long value = 0;
    ReadRegistryNumber(kPrefetchKey, name).ToLong(&value);
    return value;
}

void WritePrefetchValue(const char* name, long value)
{
    platform::RegistryStore().SetValue(kPrefetchKey, name,
                                       platform::RegistryStore::Value::Dword(static_cast<uint32_t>(value)), true);
}

}  // namespace

void ActionCleanPrefetchFolder::FileList::Traverse(const wxString& folder)
{
    // Any error, whether at opening or at a step, ends the walk quietly and keeps what was
    // collected so far.
    std::error_code ec;
    // The iterator does not descend into linked folders; a link is an entry of its own.
    for (fs::recursive_directory_iterator it(ToPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        // symlink_status classifies a link by itself, not by its target, so a link to a folder
        // lands in files and is never walked into.
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            break;
        if (fs::is_directory(status))
            directories.Add(FromPath(it->path()));
        else
            files.Add(FromPath(it->path()));
    }
}

void ActionCleanPrefetchFolder::FileList::DeleteAll() const
{
    const char* where = "ActionCleanPrefetchFolder::wxFileList::DeleteAll";
    std::error_code ec;
    for (const wxString& file : files) {
        wxLogStatus("%s: deleting current file %s", where, file);
        fs::remove(ToPath(file), ec);  // removes a link, never its target
    }
    // The walk records a parent before its children, so for a and a/b the order is a/b, then a.
    // Each folder is therefore already empty when fs::remove, which removes only empty folders,
    // reaches it. Errors are ignored.
    for (size_t i = directories.size(); i-- > 0;) {
        wxLogStatus("%s: deleting current directory %s", where, directories[i]);
        fs::remove(ToPath(directories[i]), ec);
    }
}

ActionCleanPrefetchFolder::ActionCleanPrefetchFolder(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_PREFETCH_FOLDER;
    wxString appdata;
    // Without APPDATA the folder would be "/Halvren" or one beside the working folder.
    if (wxGetEnv("APPDATA", &appdata) && wxIsAbsolutePath(appdata)) {
        m_productFolder = appdata + "/Halvren";
        // The trailing slash lets GroupFolder append the group name directly.
        m_snapshotRoot = m_productFolder + "/Prefetch/";
    }
}

void ActionCleanPrefetchFolder::ReadParameters(const MessageData& request)
{
    request.GetBool("restore", m_restore);
    request.GetString("group", m_group);
}

void ActionCleanPrefetchFolder::DoWork()
{
    wxLogStatus("%s: Running action", "ActionCleanPrefetchFolder::DoWork");
    // DeleteAll's false, meaning there is no prefetch store, becomes status 1.
    SetStatus(DeleteAll() ? 0 : 1);
}

wxString ActionCleanPrefetchFolder::PrefetchFolder()
{
    return wxString::FromUTF8(platform::HostPaths::Store("Prefetch"));
}

wxString ActionCleanPrefetchFolder::GroupFolder() const
{
    // The group comes from the database (a scenario's abbreviation or id): it names one folder
    // and nothing else.
    if (m_snapshotRoot.empty() || m_group.empty() || m_group == "." || m_group == ".." ||
        m_group.find_first_of("/\\") != wxString::npos)
        return wxString();
    // For example, group "g1" gives the snapshot root plus "g1"; ".." or "a/b" were refused above.
    return m_snapshotRoot + m_group;
}

bool ActionCleanPrefetchFolder::CopyDir(const wxString& source, const wxString& target)
{
    std::error_code ec;
    const fs::path from = ToPath(source);
    // A link answers true (skipped, not a failure), and an unreadable source answers false.
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec || fs::is_symlink(status))
        return !ec;  // a link is not copied: it could lead anywhere
    const fs::path into = ToPath(target);
    if (!fs::is_directory(status))
        return fs::copy_file(from, into / from.filename(), fs::copy_options::overwrite_existing, ec);
    // A folder is recreated under target with its own name, so /s/Prefetch copied into /t becomes
    // /t/Prefetch, and its entries are copied into it recursively.
    const fs::path folder = into / from.filename();
    fs::create_directories(folder, ec);
    if (ec)
        return false;
    // The first entry that fails to copy, or an iteration error, ends the copy; entries already
    // copied stay.
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        if (!CopyDir(FromPath(it->path()), FromPath(folder)))
            return false;
    return !ec;
}

bool ActionCleanPrefetchFolder::DeleteAll()
{
    const char* where = "ActionCleanPrefetchFolder::DeleteAll";
    SendStatusMessage("Configure Prefetch");
    const wxString prefetch = PrefetchFolder();
    if (prefetch.empty())
        return false;

    wxLogStatus("%s: query sysmain service", where);
    std::unique_ptr<platform::ServiceManager> services = platform::ServiceManager::Create();
    platform::ServiceInfo info;
    // The service counts as running only when the query succeeds and reports "active"; info keeps
    // unitFileState for the restore at the end.
    const bool running = services->Query(kService, info) && info.activeState == "active";
    if (running)
        wxLogStatus("%s: stop SysMain service \"net stop SysMain\"", where);
    else
        wxLogStatus("%s: sysmain service is stopped", where);

    long prefetcher = 0, superfetch = 0;
    // Only a running service is stopped, disabled and has its values saved and zeroed. Otherwise
    // prefetcher and superfetch stay 0 and are never written.
    if (running) {
        wxLogStatus("%s: stop superfetch service", where);
        services->SetRunning(kService, false);
        wxLogStatus("%s: disable sysmain service", where);
        services->SetStartup(kService, platform::ServiceStartup::Disabled);
        // Each original is read before 0 is written, so the end can put it back.
        prefetcher = ReadPrefetchValue("EnablePrefetcher");
        wxLogStatus("%s: EnablePrefetcher original value: %ld", where, prefetcher);
        WritePrefetchValue("EnablePrefetcher", 0);
        wxLogStatus("%s: EnablePrefetcher should be set to 0 - modified value: %ld", where,
                    ReadPrefetchValue("EnablePrefetcher"));
        superfetch = ReadPrefetchValue("EnableSuperfetch");
        wxLogStatus("%s: EnableSuperfetch original value: %ld", where, superfetch);
        WritePrefetchValue("EnableSuperfetch", 0);
        wxLogStatus("%s: EnableSuperfetch shoud be set to 0 - modified value: %ld", where,
                    ReadPrefetchValue("EnableSuperfetch"));
    }

    wxLogStatus("%s: check if c:\\windows\\prefetch folder exists", where);
    // Traverse lists only what is below the folder, so the folder itself stays.
    if (wxDirExists(prefetch)) {
        wxLogStatus("%s: windows prefetch folder exists, delete it now", where);
        FileList list;
        list.Traverse(prefetch);
        list.DeleteAll();
        wxLogStatus("%s: prefetch folder deletion is completed", where);
    }

    wxLogStatus("%s: check if restore is true and prefetch snapshot folder exists for %s", where, m_group);
    const wxString snapshot = GroupFolder();
    // CopyDir's result is not checked, so a partial copy still ends in success.
    if (m_restore && !snapshot.empty() && wxDirExists(snapshot)) {
        wxLogStatus("%s: restoring prefetch snapshot folder for %s", where, m_group);
        // The snapshot's "Prefetch" folder lands as the prefetch folder itself.
        CopyDir(snapshot + "/Prefetch", wxFileName(prefetch).GetPath());
        wxLogStatus("%s: restoring prefetch snapshot folder for %s is completed", where, m_group);
    } else if (!m_restore) {
        wxLogStatus("%s: no restore this could be conditioning run - restore is set to false (%s)", where, m_group);
    } else {
        wxLogStatus("%s: directory doesnot exists %s, cannot restore snapshot", where,
                    snapshot.empty() ? m_snapshotRoot + m_group : snapshot);
    }

    if (running) {
        // The service starts again as it did before (not always automatically).
        wxLogStatus("%s: enable sysmain service to auto", where);
        // Startup returns to enabled only if the earlier query saw "enabled"; any other state
        // leaves it disabled.
        services->SetStartup(kService, info.unitFileState == "enabled" ? platform::ServiceStartup::Enabled
                                                                       : platform::ServiceStartup::Disabled);
        wxLogStatus("%s: start superfetch service", where);
        services->SetRunning(kService, true);
        WritePrefetchValue("EnablePrefetcher", prefetcher);
        wxLogStatus("%s: EnablePrefetcher set back to original - %ld", where, ReadPrefetchValue("EnablePrefetcher"));
        WritePrefetchValue("EnableSuperfetch", superfetch);
        wxLogStatus("%s: EnableSuperfetch set back to original - %ld", where, ReadPrefetchValue("EnableSuperfetch"));
    }
    // Service and registry results are unused, so any run that found the store answers true.
    return true;
}
