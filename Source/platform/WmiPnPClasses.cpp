/*
 * Makes Win32_PnPEntity rows for the USB serial ports that SerialPorts::List() reports. Each row
 * is named after the device and its COM number. An FTDI port gets FTDI driver names and an FTDIBUS
 * device id, while other ports get a USB device id built from vendor and product ids.
 */
#include "platform/WmiPnPClasses.h"

#include "platform/SerialPorts.h"
#include "platform/SysFiles.h"

namespace platform {

namespace {

// Every row gets this class GUID together with PNPClass "Ports".
constexpr const char* kPortsClassGuid = "{4d36e978-e325-11ce-bfc1-08002be10318}";

// Provider for Win32_PnPEntity. The host name is read once per query.
std::vector<WmiObject> Entities(const WmiClass& cls)
{
    const std::string host = SysFiles::HostName();
    std::vector<WmiObject> rows;
    for (const SerialPorts::Port& p : SerialPorts::List()) {
        WmiObject row = cls.NewRow();
        // The device's serial number identifies the instance. A port without one falls back to its
        // tty name.
        const std::string instance = p.serial.empty() ? p.tty : p.serial;
        std::string description, deviceId, service, manufacturer;
        if (p.ftdi) {
            description = "USB Serial Port";
            // Vendor "0403", product "6001" and serial "A1B2" give
            // "FTDIBUS\VID_0403+PID_6001+A1B2\0000".
            deviceId =
                "FTDIBUS\\VID_" + p.vendorId + "+PID_" + p.productId + "+" + instance + "\\0000";
            service = "FTSER2K";
            manufacturer = "FTDI";
        } else {
            // A cdc_acm port, or a port with no product string, gets "USB Serial Device".
            // Otherwise the product string is used.
            description =
                p.driver == "cdc_acm" || p.product.empty() ? "USB Serial Device" : p.product;
            deviceId = "USB\\VID_" + p.vendorId + "&PID_" + p.productId + "\\" + instance;
            // The cdc_acm driver is reported as service "usbser"; any other driver is reported
            // under its own name.
            service = p.driver == "cdc_acm" ? "usbser" : p.driver;
            manufacturer = p.manufacturer;
        }
        // "USB Serial Port" on COM 3 gives "USB Serial Port (COM3)", used for both Caption and
        // Name.
        const std::string name = description + " (COM" + std::to_string(p.com) + ")";
        row.Set("Caption", WmiValue::String(name));
        row.Set("ClassGuid", WmiValue::String(kPortsClassGuid));
        row.Set("ConfigManagerErrorCode", WmiValue::UInt32(0));
        row.Set("ConfigManagerUserConfig", WmiValue::Bool(false));
        row.Set("CreationClassName", WmiValue::String("Win32_PnPEntity"));
        row.Set("Description", WmiValue::String(description));
        row.Set("DeviceID", WmiValue::String(deviceId));
        // HardwareID is set only when the vendor id is known, as a one-element array
        // "USB\VID_<vendor>&PID_<product>".
        if (!p.vendorId.empty())
            row.Set("HardwareID",
                    WmiValue::Strings({"USB\\VID_" + p.vendorId + "&PID_" + p.productId}));
        row.Set("Manufacturer", WmiValue::OptString(manufacturer));
        row.Set("Name", WmiValue::String(name));
        row.Set("PNPClass", WmiValue::String("Ports"));
        row.Set("PNPDeviceID", WmiValue::String(deviceId));
        row.Set("Present", WmiValue::Bool(true));
        row.Set("Service", WmiValue::OptString(service));
        row.Set("Status", WmiValue::String("OK"));
        row.Set("SystemCreationClassName", WmiValue::String("Win32_ComputerSystem"));
        row.Set("SystemName", WmiValue::OptString(host));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// Declares the single class. The availability, error and power properties stay unset.
std::vector<WmiClass> WmiPnPClasses::Classes()
{
    return {
        WmiClass("ROOT\\CIMV2", "Win32_PnPEntity",
                 {"Availability", "Caption", "ClassGuid", "CompatibleID", "ConfigManagerErrorCode",
                  "ConfigManagerUserConfig", "CreationClassName", "Description", "DeviceID",
                  "ErrorCleared", "ErrorDescription", "HardwareID", "InstallDate", "LastErrorCode",
                  "Manufacturer", "Name", "PNPClass", "PNPDeviceID", "PowerManagementCapabilities",
                  "PowerManagementSupported", "Present", "Service", "Status", "StatusInfo",
                  "SystemCreationClassName", "SystemName"},
                 Entities),
    };
}

}  // namespace platform
