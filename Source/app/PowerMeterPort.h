#pragma once

// The COM port of the power meter of an energy test: the meter hangs on a USB-serial adapter
// with an FTDI chip, which the device list (WMI's Win32_PnPEntity, filled from the machine's
// USB serial ports) names "USB Serial Port (COM<n>)".

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>

class PowerMeterPort {
public:
    /// Runs a WQL query in ROOT\CIMV2 and gives the "Name" of every result row, in order (an
    /// empty list when the query fails).
    using NameQuery = std::function<wxArrayString(const wxString& query)>;

    /// The device list's answer through the WMI client.
    static wxArrayString QueryNames(const wxString& query);

    explicit PowerMeterPort(NameQuery query = QueryNames);

    /// Looks the adapter up and writes "power_meter_com_port", "power_meter_type" and
    /// "power_test" for the project: its port, 0 and 1 when one was found; -1, -1 and 0 when
    /// none was. A name whose port cannot be read changes nothing (a warning is logged).
    void AutoDetect(int32_t projectId);

    /// 0 when an FTDI adapter on exactly that COM port is listed, else 1 (also for a port of 0
    /// or less, which is not looked up).
    int Verify(int port);

    /// The port number of a device name: the whole number after "(COM" in its first word that
    /// holds "(COM"; -1 when there is no such word or no number follows.
    static int PortOfName(const wxString& name);

private:
    NameQuery query_;
};
