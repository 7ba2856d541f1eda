// The COM numbers of the USB serial ports, the one rule the command line's -j, the power meter's
// detection and the machine's description share: /dev/ttyUSB<n> is n+1, /dev/ttyACM<n> n+101.
#include "platform/SerialPorts.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using platform::SerialPorts;

namespace {

namespace fs = std::filesystem;

// A USB serial port as the kernel shows it below the host folder: the USB device with its ids,
// its interface, the tty class link, and the driver link in the folder the class link names.
// A ttyUSB port is a folder of its own below the interface; a ttyACM port is the interface.
void AddUsbPort(const std::string& tty, const std::string& usbDevice, const std::string& vendor,
                const std::string& driver)
{
    const std::string host = testsupport::HostDir() + "/";
    const std::string device = "sys/devices/pci0000:00/0000:00:14.0/usb1/" + usbDevice;
    testsupport::WriteHostFile(device + "/idVendor", vendor + "\n");
    testsupport::WriteHostFile(device + "/idProduct", "6001\n");
    testsupport::WriteHostFile(device + "/serial", "SN-" + tty + "\n");
    const bool acm = tty.rfind("ttyACM", 0) == 0;
    const std::string port = device + "/" + usbDevice + ":1.0" + (acm ? "" : "/" + tty);
    fs::create_directories(host + port);
    const std::string drivers = host + (acm ? "sys/bus/usb/drivers/" : "sys/bus/usb-serial/drivers/") + driver;
    fs::create_directories(drivers);
    fs::create_symlink(fs::relative(drivers, host + port), host + port + "/driver");
    fs::create_directories(host + "sys/class/tty/" + tty);
    fs::create_symlink(fs::relative(host + port, host + "sys/class/tty/" + tty), host + "sys/class/tty/" + tty + "/device");
}

}  // namespace

TEST(SerialPorts, EachUsbSerialDeviceHasItsOwnComNumberAndBack)
{
    struct Case {
        const char* tty;
        int com;  // 0: no USB serial port
    };
    const Case cases[] = {
        {"ttyUSB0", 1},   {"ttyUSB1", 2},    {"ttyUSB10", 11},  {"ttyUSB99", 100},
        {"ttyACM0", 101}, {"ttyACM1", 102},  {"ttyACM99", 200},
        // Beyond each kind's hundred numbers, the other kind's would begin.
        {"ttyUSB100", 0}, {"ttyACM100", 0},
        {"ttyS0", 0},     {"tty1", 0},       {"ttyUSB", 0},     {"ttyACM", 0},  {"ttyUSB-1", 0},
        {"ttyACM+1", 0},  {"ttyUSB1x", 0},   {"ttyusb0", 0},    {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialPorts::ComNumber(c.tty), c.com) << c.tty;
        if (c.com != 0)
            EXPECT_EQ(SerialPorts::DevicePath(c.com), testsupport::HostDir() + "/dev/" + c.tty) << c.com;
    }
    for (const int none : {0, -1, 201, 1000})
        EXPECT_EQ(SerialPorts::DevicePath(none), "") << none;
}

TEST(SerialPorts, TheMachinesUsbSerialPortsAreListedInComOrderWithTheirAdapters)
{
    EXPECT_TRUE(SerialPorts::List().empty());  // a machine without a tty class

    AddUsbPort("ttyUSB10", "1-3", "0403", "ftdi_sio");
    AddUsbPort("ttyACM3", "1-5", "2341", "cdc_acm");
    AddUsbPort("ttyUSB2", "1-1", "10c4", "cp210x");
    AddUsbPort("ttyACM0", "1-4", "0403", "cdc_acm");
    AddUsbPort("ttyUSB0", "1-2", "0403", "ftdi_sio");
    // A port of the board, a console and a USB port whose device has gone: none is a USB
    // serial adapter to number.
    fs::create_directories(testsupport::HostDir() + "/sys/devices/platform/serial8250/tty/ttyS0");
    fs::create_directories(testsupport::HostDir() + "/sys/class/tty/ttyS0");
    fs::create_symlink("../../../devices/platform/serial8250", testsupport::HostDir() + "/sys/class/tty/ttyS0/device");
    fs::create_directories(testsupport::HostDir() + "/sys/class/tty/tty1");
    fs::create_directories(testsupport::HostDir() + "/sys/class/tty/ttyUSB5");

    struct Expected {
        const char* tty;
        int com;
        const char* driver;
        const char* vendor;
        bool ftdi;
    };
    const Expected expected[] = {
        {"ttyUSB0", 1, "ftdi_sio", "0403", true},   {"ttyUSB2", 3, "cp210x", "10C4", false},
        {"ttyUSB10", 11, "ftdi_sio", "0403", true}, {"ttyACM0", 101, "cdc_acm", "0403", true},
        {"ttyACM3", 104, "cdc_acm", "2341", false},
    };
    const std::vector<SerialPorts::Port> ports = SerialPorts::List();
    ASSERT_EQ(ports.size(), std::size(expected));
    for (size_t i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(expected[i].tty);
        EXPECT_EQ(ports[i].tty, expected[i].tty);
        EXPECT_EQ(ports[i].com, expected[i].com);
        EXPECT_EQ(ports[i].driver, expected[i].driver);
        EXPECT_EQ(ports[i].vendorId, expected[i].vendor);
        EXPECT_EQ(ports[i].serial, std::string("SN-") + expected[i].tty);
        EXPECT_EQ(ports[i].ftdi, expected[i].ftdi);
        EXPECT_EQ(SerialPorts::DevicePath(ports[i].com), testsupport::HostDir() + "/dev/" + expected[i].tty);
    }
}
