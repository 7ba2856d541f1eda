/*
 * Keeps a simulated machine's services as rows of the "services" table file and answers the
 * ServiceManager calls from them. Every call loads the whole table afresh through HostTableFile,
 * which writes the seed first when the file is missing. Changes go through Modify: it finds the
 * unit's row, lets a change function edit a ServiceInfo built from it, writes the row back and
 * saves the whole table. SetStartup and SetRunning record an action only after that save has
 * succeeded. Names pass through UnitName first, so "cups" and "cups.service" address the same row.
 */
#include "platform/HostServiceStore.h"

#include "platform/HostMachineActions.h"

namespace platform {

namespace {

using Row = HostTableFile::Row;

// The rows a missing table is created with; built once and shared by every call, and Load hands
// back a copy of them.
const std::vector<Row>& Seed()
{
    static const std::vector<Row> seed = {
        {"unattended-upgrades.service", "enabled", "active", "Unattended Upgrades Shutdown"},
        {"packagekit.service", "static", "inactive", "PackageKit Daemon"},
        {"cups.service", "enabled", "active", "CUPS Scheduler"},
        {"bluetooth.service", "enabled", "active", "Bluetooth service"},
        {"ModemManager.service", "enabled", "active", "Modem Manager"},
    };
    return seed;
}

// Written above every saved table; Load skips it as a comment because it begins with "#".
constexpr const char* kHeader = "# Services of this simulated machine: unit, unit file state, active state, description.";

// Reads fields 1 to 3 of a row; a short row leaves the missing states and description empty
// instead of reading past its end. Field 0, the unit name, is not copied.
ServiceInfo InfoOf(const Row& row)
{
    ServiceInfo info;
    info.unitFileState = row.size() > 1 ? row[1] : "";
    info.activeState = row.size() > 2 ? row[2] : "";
    info.description = row.size() > 3 ? row[3] : "";
    return info;
}

// The unit file state stored for a startup choice, and the same word recorded in actions.log; the
// empty fallback only covers a value outside the three enumerators.
const char* StartupName(ServiceStartup startup)
{
    switch (startup) {
    case ServiceStartup::Enabled: return "enabled";
    case ServiceStartup::Disabled: return "disabled";
    case ServiceStartup::Masked: return "masked";
    }
    return "";
}

}  // namespace

HostServiceStore::HostServiceStore() : file_("services") {}

// Keeps a name that ends in a known unit type and is longer than that suffix; any other name gets
// ".service". Example: "cups" gives "cups.service" and "fstrim.timer" stays, but ".timer" alone is
// no longer than its suffix and becomes ".timer.service".
std::string HostServiceStore::UnitName(const std::string& service)
{
    for (const char* type : {".service", ".socket", ".timer", ".target", ".path", ".mount", ".scope", ".slice",
                             ".device", ".swap", ".automount"}) {
        const std::string suffix(type);
        if (service.size() > suffix.size() && service.compare(service.size() - suffix.size(), suffix.size(), suffix) == 0)
            return service;
    }
    return service + ".service";
}

// Fills info only on success, from the first row whose name equals the full unit name. An
// unreadable table gives Unavailable; an absent unit gives NotFound, naming the full unit name.
ServiceStatus HostServiceStore::Query(const std::string& service, ServiceInfo& info)
{
    ServiceStatus status;
    if (RefuseName(service, status))
        return status;
    const auto rows = file_.Load(Seed(), kHeader);
    if (!rows)
        return {ServiceStatus::Unavailable, "the service table cannot be read"};
    const std::string unit = UnitName(service);
    for (const Row& row : *rows)
        if (!row.empty() && row[0] == unit) {
            info = InfoOf(row);
            return {};
        }
    return {ServiceStatus::NotFound, unit + " does not exist"};
}

// Shared path of SetStartup and SetRunning. The change function sees the row's fields as a
// ServiceInfo and may refuse; only when it succeeds is the row rebuilt and the whole table saved.
// Only the first row with the unit's name is changed.
template <typename Change>
ServiceStatus HostServiceStore::Modify(const std::string& service, Change change)
{
    ServiceStatus status;
    if (RefuseName(service, status))
        return status;
    auto rows = file_.Load(Seed(), kHeader);
    if (!rows)
        return {ServiceStatus::Unavailable, "the service table cannot be read"};
    const std::string unit = UnitName(service);
    for (Row& row : *rows) {
        if (row.empty() || row[0] != unit)
            continue;
        // Pads a short row to four fields so it matches the rebuilt row; a longer row loses its
        // extra fields when it is rebuilt.
        row.resize(4);
        ServiceInfo info = InfoOf(row);
        status = change(info);
        // A refused change returns before the save, so the file keeps its old contents.
        if (!status)
            return status;
        row = {unit, info.unitFileState, info.activeState, info.description};
        if (!file_.Save(*rows, kHeader))
            return {ServiceStatus::Failed, "the service table cannot be written"};
        return {};
    }
    return {ServiceStatus::NotFound, unit + " does not exist"};
}

// A static unit refuses Enabled and keeps "static" when disabled; every other state takes the
// chosen word, masked included. Example: static packagekit.service asked for Disabled stays
// "static", is saved unchanged and is still recorded as "disabled". The active state is never
// touched here.
ServiceStatus HostServiceStore::SetStartup(const std::string& service, ServiceStartup startup)
{
    const ServiceStatus status = Modify(service, [&](ServiceInfo& info) -> ServiceStatus {
        if (info.unitFileState == "static" && startup == ServiceStartup::Enabled)
            return {ServiceStatus::Failed, "a static unit has no installation to enable"};
        if (!(info.unitFileState == "static" && startup == ServiceStartup::Disabled))
            info.unitFileState = StartupName(startup);
        return {};
    });
    // The record is written only after the table was saved; when recording fails the call reports
    // Failed, but the saved change remains.
    if (status && !HostMachineActions::Record("service-start-type", {UnitName(service), StartupName(startup)}))
        return {ServiceStatus::Failed, "the change cannot be recorded"};
    return status;
}

// Only starting a masked unit is refused; stopping always proceeds, and the unit file state is
// left as it is.
ServiceStatus HostServiceStore::SetRunning(const std::string& service, bool running)
{
    const ServiceStatus status = Modify(service, [&](ServiceInfo& info) -> ServiceStatus {
        if (running && info.unitFileState == "masked")
            return {ServiceStatus::Failed, "a masked unit cannot be started"};
        info.activeState = running ? "active" : "inactive";
        return {};
    });
    if (status && !HostMachineActions::Record("service", {UnitName(service), running ? "start" : "stop"}))
        return {ServiceStatus::Failed, "the change cannot be recorded"};
    return status;
}

// Checks only IsPlainName and answers with a bare bool. Every row with the unit's name is
// replaced, so duplicates all become the new row; an unknown unit is appended at the end.
bool HostServiceStore::Put(const std::string& service, const ServiceInfo& info)
{
    if (!IsPlainName(service))
        return false;
    auto rows = file_.Load(Seed(), kHeader);
    if (!rows)
        return false;
    const std::string unit = UnitName(service);
    const Row row = {unit, info.unitFileState, info.activeState, info.description};
    bool replaced = false;
    for (Row& existing : *rows)
        if (!existing.empty() && existing[0] == unit) {
            existing = row;
            replaced = true;
        }
    if (!replaced)
        rows->push_back(row);
    return file_.Save(*rows, kHeader);
}

}  // namespace platform
