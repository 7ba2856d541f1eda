/*
 * Makes the active power plan take effect during a run and undoes it afterwards. Begin saves the
 * screen-saver time-out, DPMS settings and backlight level to a record file in the store. While
 * that record exists, Follow reads the plan's sleep, hibernate, display and brightness values and
 * applies them, taking or giving back a logind sleep lock and a session idle inhibit. End gives
 * back what is held, restores the recorded settings, and deletes the record only when all of them
 * were restored. One process-wide Holdings, guarded by its mutex, keeps the lock descriptor and
 * the session connection between calls.
 */
#include "platform/PowerPlanEffect.h"

#include "platform/AtomicFile.h"
#include "platform/Backlight.h"
#include "platform/HostPaths.h"
#include "platform/LogindBus.h"
#include "platform/MessageBus.h"
#include "platform/PowerSchemeStore.h"
#include "platform/PowerSupply.h"
#include "platform/ScreenSaver.h"
#include "platform/UniqueFd.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Passed as the who argument of both the logind and the session inhibit calls, next to kWhy.
constexpr const char* kWho = "Sorvane 25";
constexpr const char* kWhy = "A benchmark run is under way: the machine must stay awake";
// Display brightness of the display subgroup, in percent.
constexpr const char* kDisplayBrightness = "aded5e82-b909-4619-9949-f5d71dac0bcb";
// Bus services answer at once; a reply that takes longer than this will not come.
constexpr int kCallTimeoutMs = 10000;

// The file's existence marks an effect in progress. Begin, Follow and Recorded all test for it.
std::string RecordPath()
{
    return HostPaths::Store("power-effect");
}

// What Begin found and End puts back.
struct Record {
    uint32_t screenSaver = 0;
    bool hasDpms = false;
    // Meaningful only when hasDpms is true.
    X11Display::Dpms dpms;
    bool hasBacklight = false;
    int64_t backlight = 0;
};

// Gives nothing when the file is missing or cannot be read. Unknown keys and lines without '=' are
// ignored, and a missing screensaver line leaves 0. A dpms line lacking any of its four numbers
// leaves hasDpms false.
std::optional<Record> ReadRecord()
{
    std::string text;
    bool exists = false;
    std::string error;
    if (!AtomicFile::Read(RecordPath(), text, exists, error) || !exists)
        return std::nullopt;
    Record record;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        std::istringstream value(line.substr(equals + 1));
        if (key == "screensaver") {
            value >> record.screenSaver;
        } else if (key == "dpms") {
            int enabled = 0;
            record.hasDpms = static_cast<bool>(value >> record.dpms.standby >> record.dpms.suspend >>
                                               record.dpms.off >> enabled);
            record.dpms.enabled = enabled != 0;
        } else if (key == "backlight") {
            record.hasBacklight = static_cast<bool>(value >> record.backlight);
        }
    }
    return record;
}

// Writes lines such as "screensaver=600" and "dpms=0 0 600 1", where the fourth dpms number is the
// enabled flag. On failure it logs the error and returns false, and Begin does not check that
// result.
bool WriteRecord(const Record& record)
{
    std::string text = "screensaver=" + std::to_string(record.screenSaver) + "\n";
    if (record.hasDpms)
        text += "dpms=" + std::to_string(record.dpms.standby) + " " + std::to_string(record.dpms.suspend) + " " +
                std::to_string(record.dpms.off) + " " + (record.dpms.enabled ? "1" : "0") + "\n";
    if (record.hasBacklight)
        text += "backlight=" + std::to_string(record.backlight) + "\n";
    std::string error;
    if (AtomicFile::MakeFolders(HostPaths::StoreDir(), error) && AtomicFile::Write(RecordPath(), text, error))
        return true;
    wxLogError("PowerPlanEffect::Begin: %s", wxString::FromUTF8(error));
    return false;
}

// What this process holds while the plan says never sleep.
struct Holdings {
    // Serialises Begin, Follow, End and the two Holds queries.
    std::mutex mutex;
    UniqueFd sleepLock;
    ConnectionPtr session;
    guint32 cookie = 0;
};

Holdings& Held()
{
    static Holdings* holdings = new Holdings;  // lives until the process ends, as its locks do
    return *holdings;
}

void TakeSleepLock(Holdings& held)
{
    // Does nothing when a lock is already held or there is no system bus. A failed call leaves
    // sleepLock empty, so the next Follow tries again.
    if (held.sleepLock || !MessageBus::Present(MessageBus::Kind::System))
        return;
    const char* caller = "PowerPlanEffect::Follow";
    // The lock is the descriptor logind hands over; it outlives the connection that asked.
    LogindBus logind(wxLOG_Warning);
    int fd = -1;
    // The reply carries a single file descriptor. Closing that descriptor is what releases
    // logind's inhibitor.
    if (!logind.CallManager(caller, "Inhibit", g_variant_new("(ssss)", "sleep:idle", kWho, kWhy, "block"),
                            G_VARIANT_TYPE("(h)"), &fd))
        return;
    held.sleepLock.Reset(fd);
    wxLogMessage("%s: holding an inhibitor lock (sleep and idle, block) while the power plan says never sleep",
                 caller);
}

void TakeIdleInhibit(Holdings& held)
{
    // Nothing is kept on any failure, so a later Follow retries from the start.
    if (held.session || !MessageBus::Present(MessageBus::Kind::Session))
        return;
    const char* caller = "PowerPlanEffect::Follow";
    // A connection of its own: the session's idle inhibit lasts as long as it.
    std::string failure;
    ConnectionPtr bus = MessageBus::Open(MessageBus::Kind::Session, failure);
    if (!bus) {
        wxLogWarning("%s: cannot reach %s", caller, wxString::FromUTF8(failure));
        return;
    }
    GError* raw = nullptr;
    VariantPtr answer(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
        "Inhibit", g_variant_new("(ss)", kWho, kWhy), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        kCallTimeoutMs, nullptr, &raw));
    ErrorPtr error(raw);
    if (!answer) {
        // Not every desktop offers it; the logind lock and the X time-outs still hold.
        wxLogMessage("%s: the session offers no idle inhibit: %s", caller,
                     wxString::FromUTF8(error ? error->message : "unknown error"));
        return;
    }
    // The cookie is needed later by UnInhibit in GiveBack.
    g_variant_get(answer.get(), "(u)", &held.cookie);
    // The connection is kept only after a successful Inhibit. On the earlier returns, bus is
    // released when the function exits.
    held.session = std::move(bus);
    wxLogMessage("%s: holding the session's idle inhibit", caller);
}

void GiveBack(Holdings& held)
{
    // Each part is given back only if it is held, so calling this with nothing held changes
    // nothing. The outcome of UnInhibit is not checked; its error is only freed.
    if (held.sleepLock) {
        held.sleepLock.Reset();
        wxLogMessage("PowerPlanEffect: inhibitor lock given back");
    }
    if (held.session) {
        GError* raw = nullptr;
        VariantPtr answer(g_dbus_connection_call_sync(
            held.session.get(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
            "org.freedesktop.ScreenSaver", "UnInhibit", g_variant_new("(u)", held.cookie), nullptr,
            G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &raw));
        ErrorPtr error(raw);
        // Closing the connection ends the inhibit as well, should the call have failed.
        g_dbus_connection_close_sync(held.session.get(), nullptr, nullptr);
        held.session.reset();
        held.cookie = 0;
        wxLogMessage("PowerPlanEffect: the session's idle inhibit given back");
    }
}

}  // namespace

void PowerPlanEffect::Begin()
{
    std::lock_guard<std::mutex> lock(Held().mutex);
    // An existing record is never overwritten, so repeated Begin calls, or a Begin after an End
    // that could not restore everything, keep the first saved settings for End.
    if (ReadRecord())
        return;
    Record record;
    ScreenSaver::GetTimeout(record.screenSaver);
    record.hasDpms = ScreenSaver::GetDpms(record.dpms);
    if (const auto level = Backlight::Read()) {
        record.hasBacklight = true;
        // Records the actual level, which End passes back to Backlight::Write.
        record.backlight = level->actual;
    }
    WriteRecord(record);
}

void PowerPlanEffect::Follow()
{
    Holdings& held = Held();
    std::lock_guard<std::mutex> lock(held.mutex);
    // Does nothing until Begin has written a record.
    if (!ReadRecord())
        return;
    PowerSchemeStore store;
    std::string scheme;
    if (!store.GetActiveScheme(scheme))
        return;
    // An unknown power source is treated as AC.
    const PowerSource source = PowerSupply::AcOnline().value_or(true) ? PowerSource::AC : PowerSource::DC;
    const auto read = [&](const char* subgroup, const char* setting) -> std::optional<uint32_t> {
        uint32_t value = 0;
        if (store.ReadValue(scheme, subgroup, setting, source, value))
            return value;
        return std::nullopt;
    };
    using S = PowerSchemeStore;
    const auto sleep = read(S::SleepSubgroup, S::StandbyIdle);
    const auto hibernate = read(S::SleepSubgroup, S::HibernateIdle);
    // Holds only when the standby idle reads 0 and the hibernate idle is 0 or missing. A missing
    // standby value counts as 1. For example, sleep 0 with hibernate 1800 gives everything back.
    if (sleep.value_or(1) == 0 && hibernate.value_or(0) == 0) {
        TakeSleepLock(held);
        TakeIdleInhibit(held);
    } else {
        GiveBack(held);
    }
    if (const auto display = read(S::DisplaySubgroup, S::DisplayIdle)) {
        // The display idle becomes the screen-saver time-out. Where DPMS exists, it also sets DPMS
        // off to the same value with standby and suspend at 0, enabled only when it is nonzero. So
        // 600 gives {0, 0, 600, true} and 0 disables DPMS.
        ScreenSaver::SetTimeout(*display);
        X11Display::Dpms dpms;
        // The values read are discarded. The call only tests whether DPMS is available.
        if (ScreenSaver::GetDpms(dpms))
            ScreenSaver::SetDpms({0, 0, *display, *display > 0});
    }
    // A plan's brightness needs a panel to take it.
    if (const auto brightness = read(S::DisplaySubgroup, kDisplayBrightness); brightness && Backlight::Read())
        Backlight::WritePercent(static_cast<int>(std::min<uint32_t>(*brightness, 100)));
}

bool PowerPlanEffect::Recorded()
{
    // Tests only that the record file exists, without reading it.
    struct stat info {};
    return ::stat(RecordPath().c_str(), &info) == 0;
}

void PowerPlanEffect::End()
{
    Holdings& held = Held();
    std::lock_guard<std::mutex> lock(held.mutex);
    // Holdings are given back even when no record exists.
    GiveBack(held);
    const auto record = ReadRecord();
    if (!record)
        return;
    bool back = ScreenSaver::SetTimeout(record->screenSaver);
    if (record->hasDpms)
        back = ScreenSaver::SetDpms(record->dpms) && back;
    if (record->hasBacklight)
        back = Backlight::Write(record->backlight) && back;
    // Without its record a setting that could not be put back now (a host's store on a full
    // disk) would be lost for good; with it, a later End puts it back.
    if (!back) {
        wxLogError("PowerPlanEffect::End: the display settings could not all be put back; their record stays");
        return;
    }
    // A record that is already gone is not an error.
    if (::unlink(RecordPath().c_str()) != 0 && errno != ENOENT)
        wxLogError("PowerPlanEffect::End: cannot remove %s: %s", wxString::FromUTF8(RecordPath()),
                   wxString::FromUTF8(std::strerror(errno)));
}

bool PowerPlanEffect::HoldsSleepLock()
{
    std::lock_guard<std::mutex> lock(Held().mutex);
    // Reads under the mutex so the answer is not torn by a concurrent Follow or End.
    return static_cast<bool>(Held().sleepLock);
}

bool PowerPlanEffect::HoldsIdleInhibit()
{
    std::lock_guard<std::mutex> lock(Held().mutex);
    return static_cast<bool>(Held().session);
}

}  // namespace platform
