/*
 * Tests the power meter port detection in two parts: the static parser that takes the COM number
 * from a device name, and AutoDetect, which writes a project's port, meter type and power test
 * settings and logs what it found. The fixture seeds a database and gives project 1 the port 9 and
 * type 5. Detection never stores either value, so any write by detection shows. One test builds a
 * fake sysfs tree of USB serial adapters in the host folder. The other gives PowerMeterPort a
 * query callback with queued answers, to reach failed and unreadable results and to check which
 * ports Verify queries for.
 */
#include "DatabaseFixture.h"

#include "app/PowerMeterPort.h"
#include "database/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A USB serial adapter as the kernel shows it: the USB device with its ids, the port below
// its interface and the tty class link. FTDI adapters are ttyUSB<index> (COM index + 1);
// other boards ttyACM<index>.
void AddAdapter(int index, bool ftdi)
{
    // FTDI adapters get USB device folders from 1-1 upward and other boards from 1-50 upward, so
    // small indexes of the two kinds never share a folder. For example, FTDI index 2 gets "1-3".
    const std::string usbDevice = "1-" + std::to_string(index + (ftdi ? 1 : 50));
    const std::string device = "sys/devices/pci0000:00/0000:00:14.0/usb1/" + usbDevice;
    testsupport::WriteHostFile(device + "/idVendor", ftdi ? "0403\n" : "2341\n");
    testsupport::WriteHostFile(device + "/idProduct", ftdi ? "6001\n" : "0043\n");
    testsupport::WriteHostFile(device + "/serial", "SN" + std::to_string(index) + "\n");
    testsupport::WriteHostFile(device + "/product", ftdi ? "FT232R USB UART\n" : "Uno\n");
    const std::string tty = (ftdi ? "ttyUSB" : "ttyACM") + std::to_string(index);
    // An FTDI port is a tty folder below the interface (…/1-3/1-3:1.0/ttyUSB2). Another board's
    // port is the interface folder itself.
    const std::string port = device + "/" + usbDevice + ":1.0" + (ftdi ? "/" + tty : "");
    fs::create_directories(testsupport::HostDir() + "/" + port);
    fs::create_directories(testsupport::HostDir() + "/sys/class/tty/" + tty);
    // substr(4) drops the leading "sys/", and three ".." steps lead from sys/class/tty/<tty> back
    // to sys. The device link therefore resolves to the port folder.
    fs::create_symlink("../../../" + port.substr(4), testsupport::HostDir() + "/sys/class/tty/" + tty + "/device");
}

wxArrayString Names(std::initializer_list<const char*> names)
{
    wxArrayString list;
    for (const char* name : names)
        list.Add(name);
    return list;
}

struct Detected {
    int port;
    int type;
    int powerTest;
};

// Reads back the three settings the tests compare against what detection should have stored.
Detected Stored()
{
    return {Settings::GetInt("power_meter_com_port", 1), Settings::GetInt("power_meter_type", 1),
            Settings::GetInt("power_test", 1)};
}

class PowerMeterPortTest : public dbtest::SeededDatabase {
protected:
    void SetUp() override
    {
        dbtest::SeededDatabase::SetUp();
        // The settings of project 1, as a run has them before the detection.
        ASSERT_EQ(0, Settings::CopyDefaultsToProject(1));
        Settings::SetInt("power_meter_com_port", 9, 1);
        Settings::SetInt("power_meter_type", 5, 1);
        Settings::SetInt("power_test", 1, 1);
    }
};

}  // namespace

// Only the first "(COM" counts. A letter after it, no digits or a number too large gives -1
// without trying a later one. Text around the parentheses does not matter.
TEST(PowerMeterPortName, WholeNumberAfterTheFirstComWord)
{
    const std::vector<std::pair<const char*, int>> cases = {
        {"USB Serial Port (COM3)", 3},     {"USB Serial Port (COM12)", 12},  {"USB  Serial   (COM7) (COM8)", 7},
        {"Port (COMx) (COM4)", -1},        {"USB Serial Port", -1},          {"", -1},
        {"Port (COM)", -1},                {"Port (COM99999999999)", -1},    {"Port x(COM5)y", 5},
    };
    for (const auto& [name, port] : cases)
        EXPECT_EQ(port, PowerMeterPort::PortOfName(name)) << name;
}

TEST_F(PowerMeterPortTest, DetectionOverTheMachinesSerialPorts)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> adapters;  // tty index, FTDI
        Detected expected;
        int verified;  // port that verifies
    };
    // Nothing found expects (-1, -1, 0), and a find expects (port, 0, 1), where the port is the
    // ttyUSB index plus one: ttyUSB11 gives COM12. With several adapters the expected port is COM1
    // from ttyUSB0, though ttyUSB4 was added first.
    const std::vector<Case> cases = {
        {"no device", {}, {-1, -1, 0}, 0},
        {"a board that is no FTDI adapter", {{0, false}}, {-1, -1, 0}, 0},
        {"COM3", {{2, true}}, {3, 0, 1}, 3},
        {"COM12", {{11, true}}, {12, 0, 1}, 12},
        {"several: the first row (COM1) decides", {{4, true}, {0, true}, {1, false}}, {1, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty sys tree, so adapters from earlier cases do not carry
        // over.
        fs::remove_all(testsupport::HostDir() + "/sys");
        for (const auto& [index, ftdi] : c.adapters)
            AddAdapter(index, ftdi);
        // The port is reset to 9 each round, so a case that finds nothing must itself write -1.
        Settings::SetInt("power_meter_com_port", 9, 1);
        testsupport::LogCapture log;
        PowerMeterPort port;
        port.AutoDetect(1);
        const Detected stored = Stored();
        EXPECT_EQ(c.expected.port, stored.port);
        EXPECT_EQ(c.expected.type, stored.type);
        EXPECT_EQ(c.expected.powerTest, stored.powerTest);
        // The two status lines are expected only when a port was found. With none, no line naming
        // AutoDetectCOM may appear at all.
        const bool found = c.expected.port > 0;
        EXPECT_EQ(found, log.Contains(wxLOG_Status, "StandAloneApp::AutoDetectCOM: COM port has been identified: "
                                                    "USB Serial Port (COM" + std::to_string(c.expected.port) + ")"));
        EXPECT_EQ(found, log.Contains(wxLOG_Status, "StandAloneApp::AutoDetectCOM: Power meter COM port: "
                                                    + std::to_string(c.expected.port)));
        if (!found) {
            EXPECT_FALSE(log.Contains("AutoDetectCOM"));
        }

        // Only the exact port verifies: COM1 is not COM12, nor COM3 COM12's neighbour.
        for (const int candidate : {1, 3, 12, 2, 101})
            EXPECT_EQ(candidate == c.verified ? 0 : 1, port.Verify(candidate)) << candidate;
    }
}

TEST_F(PowerMeterPortTest, UnreadablePortChangesNothingAndSmallPortsAreNotLookedUp)
{
    int queries = 0;
    std::vector<wxArrayString> answers;
    // Counts each query and checks that it limits the search to FTDIBUS device ids. It answers
    // with the next queued list, or with an empty list once the queue is used up.
    PowerMeterPort port([&](const wxString& query) {
        ++queries;
        EXPECT_NE(wxNOT_FOUND, query.Find("DeviceID LIKE 'FTDIBUS%%'"));
        wxArrayString names;
        if (!answers.empty()) {
            names = answers.front();
            answers.erase(answers.begin());
        }
        return names;
    });

    // A letter after "(COM": a warning with the whole name, the settings as they were.
    answers = {Names({"", "Meter (COMx) adapter"})};
    testsupport::LogCapture log;
    port.AutoDetect(1);
    EXPECT_EQ(1, queries);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "StandAloneApp::AutoDetectCOM: invalid COM port: Meter (COMx) adapter"));
    const Detected stored = Stored();
    EXPECT_EQ(9, stored.port);
    EXPECT_EQ(5, stored.type);
    EXPECT_EQ(1, stored.powerTest);

    // A failed query finds nothing.
    port.AutoDetect(1);
    // The queue is empty now, so no names come back, and this time port -1 is stored, unlike after
    // the unreadable name.
    EXPECT_EQ(-1, Stored().port);

    // Ports of 0 and below are never asked for; the query names the port.
    queries = 0;
    EXPECT_EQ(1, port.Verify(0));
    EXPECT_EQ(1, port.Verify(-1));
    EXPECT_EQ(0, queries);
    // Checks the query text exactly. The answer lists COM17 before COM7, yet Verify(7) must return
    // 0, the success value seen in the detection test.
    PowerMeterPort named([&](const wxString& query) {
        ++queries;
        EXPECT_EQ("SELECT * FROM Win32_PnPEntity WHERE Name LIKE '%%COM7%%' AND DeviceID LIKE 'FTDIBUS%%'", query);
        return Names({"USB Serial Port (COM17)", "USB Serial Port (COM7)"});
    });
    EXPECT_EQ(0, named.Verify(7));
    EXPECT_EQ(1, queries);
}
