#include "platform/DesktopNotifications.h"

#include "platform/AtomicFile.h"
#include "platform/DconfDatabase.h"
#include "platform/HostPaths.h"
#include "platform/MessageBus.h"
#include "platform/UserFolders.h"

#include <wx/log.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The service starts on the first call (the bus activates it); D-Bus's own time-out for a reply.
constexpr int kCallTimeoutMs = 25000;
// The record's text for a key that the user never set.
constexpr const char* kUnset = "unset";

std::string RecordPath()
{
    return HostPaths::Store("notifications");
}

// The recorded text: kUnset, or the value as GVariant text with its type.
std::optional<std::string> ReadRecord()
{
    std::string text, error;
    bool exists = false;
    if (!AtomicFile::Read(RecordPath(), text, exists, error)) {
        wxLogError("DesktopNotifications: %s", wxString::FromUTF8(error));
        return std::nullopt;
    }
    const std::string prefix = "original=";
    if (!exists || text.rfind(prefix, 0) != 0)
        return std::nullopt;
    text = text.substr(prefix.size());
    return text.substr(0, text.find('\n'));
}

std::string Text(const DconfDatabase::Lookup& lookup)
{
    if (lookup.found != DconfDatabase::Found::Value)
        return kUnset;
    gchar* printed = g_variant_print(lookup.value.get(), TRUE);
    std::string text = printed;
    g_free(printed);
    return text;
}

// One change through the dconf service, made as dconf's clients make it: a changeset (a{smv},
// the key's path to its new value, or to nothing for a reset) serialised into the bytes of
// Writer.Change. The service has written the database file when it answers.
bool Change(GVariant* value, std::string& error)
{
    ConnectionPtr bus = MessageBus::Open(MessageBus::Kind::Session, error);
    if (!bus)
        return false;
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{smv}"));
    g_variant_builder_add(&builder, "{smv}", DesktopNotifications::kKey, value);
    const VariantPtr changes(g_variant_ref_sink(g_variant_builder_end(&builder)));
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, g_variant_get_data(changes.get()),
                                                g_variant_get_size(changes.get()), 1);
    GError* raw = nullptr;
    const VariantPtr answer(g_dbus_connection_call_sync(
        bus.get(), "ca.desrt.dconf", "/ca/desrt/dconf/Writer/user", "ca.desrt.dconf.Writer", "Change",
        g_variant_new("(@ay)", bytes), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &raw));
    const ErrorPtr failure(raw);
    g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
    if (!answer) {
        error = std::string("the dconf service: ") + (failure ? failure->message : "unknown error");
        return false;
    }
    return true;
}

// Writes value (null: resets the key) and reads the database back: true when it holds what was
// written. A service that writes another file than the one read here would make a record of
// the wrong file worthless: that is said, not passed over.
bool WriteAndCheck(const char* caller, GVariant* value)
{
    std::string error;
    if (!Change(value, error)) {
        wxLogError("%s: the desktop's notification setting cannot be changed: %s", caller, wxString::FromUTF8(error));
        return false;
    }
    const std::string database = DesktopNotifications::UserDatabase();
    const DconfDatabase::Lookup now = DconfDatabase::Read(database, DesktopNotifications::kKey);
    const bool written = value ? now.found == DconfDatabase::Found::Value && g_variant_equal(now.value.get(), value)
                               : now.found == DconfDatabase::Found::Unset;
    if (!written) {
        wxLogError("%s: the dconf service took the change, but %s holds %s for %s", caller,
                   wxString::FromUTF8(database),
                   wxString::FromUTF8(now.found == DconfDatabase::Found::Failed ? now.error : Text(now)),
                   DesktopNotifications::kKey);
    }
    return written;
}

}  // namespace

std::string DesktopNotifications::UserDatabase()
{
    if (HostPaths::IsSimulated())
        return HostPaths::Source("home/.config/dconf/user");
    // Where dconf's service keeps the user's settings: its session's XDG_CONFIG_HOME (which
    // sudo -E keeps), else ".config" in the user's home.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/dconf/user";
    const UserFolders::Account invoker = UserFolders::SudoInvoker();
    return (invoker.home.empty() ? UserFolders::Home() : invoker.home) + "/.config/dconf/user";
}

bool DesktopNotifications::Recorded()
{
    struct stat info {};
    return ::stat(RecordPath().c_str(), &info) == 0;
}

bool DesktopNotifications::Record()
{
    const char* caller = "DesktopNotifications::Record";
    if (!MessageBus::Present(MessageBus::Kind::Session) || Recorded())
        return true;
    const DconfDatabase::Lookup found = DconfDatabase::Read(UserDatabase(), kKey);
    if (found.found == DconfDatabase::Found::Failed) {
        wxLogError("%s: the desktop's notification setting cannot be read: %s", caller,
                   wxString::FromUTF8(found.error));
        return false;
    }
    const std::string text = Text(found);
    std::string error;
    if (!AtomicFile::MakeFolders(HostPaths::StoreDir(), error) ||
        !AtomicFile::Write(RecordPath(), "original=" + text + "\n", error)) {
        wxLogError("%s: %s", caller, wxString::FromUTF8(error));
        return false;
    }
    wxLogMessage("%s: the desktop's notification banners (%s): %s", caller, kKey, wxString::FromUTF8(text));
    return true;
}

bool DesktopNotifications::TurnOff()
{
    const char* caller = "DesktopNotifications::TurnOff";
    if (!MessageBus::Present(MessageBus::Kind::Session))
        return true;
    const VariantPtr off(g_variant_ref_sink(g_variant_new_boolean(FALSE)));
    if (!WriteAndCheck(caller, off.get()))
        return false;
    wxLogMessage("%s: the desktop's notification banners are off", caller);
    return true;
}

bool DesktopNotifications::PutBack()
{
    const char* caller = "DesktopNotifications::PutBack";
    const std::optional<std::string> text = ReadRecord();
    if (!text)
        return true;
    VariantPtr value;
    if (*text != kUnset) {
        GError* raw = nullptr;
        value.reset(g_variant_parse(nullptr, text->c_str(), nullptr, nullptr, &raw));
        const ErrorPtr failure(raw);
        if (!value) {
            wxLogError("%s: the recorded setting '%s' cannot be read: %s", caller, wxString::FromUTF8(*text),
                       wxString::FromUTF8(failure ? failure->message : "unknown error"));
            return false;
        }
    }
    if (!MessageBus::Present(MessageBus::Kind::Session)) {
        wxLogError("%s: the simulated machine has no session bus now, and the desktop's notification setting "
                   "stays as the run set it",
                   caller);
        return false;
    }
    if (!WriteAndCheck(caller, value.get()))
        return false;
    if (::unlink(RecordPath().c_str()) != 0 && errno != ENOENT)
        wxLogError("%s: cannot remove %s: %s", caller, wxString::FromUTF8(RecordPath()),
                   wxString::FromUTF8(std::strerror(errno)));
    wxLogMessage("%s: the desktop's notification banners are back (%s)", caller, wxString::FromUTF8(*text));
    return true;
}

}  // namespace platform
