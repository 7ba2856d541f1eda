/*
 * Drives harness actions the way the controller does, over a private database and a fake host
 * folder. SetUp opens the database with the key file's database key after the base fixture starts,
 * and TearDown closes it after the base fixture stops. Request counts the responses of the reply
 * type, posts the request, then runs the loop until one more arrives. AddInterface writes
 * sysfs-style files for each interface and remembers it in g_nics; WriteRoutes later turns that
 * list into route and fib_trie files, so interfaces must be added before WriteRoutes is called.
 */
#include "ActionTestSupport.h"

#include "DatabaseFixture.h"
#include "support/TestSupport.h"

#include "common/KeyFile.h"
#include "common/SystemUtils.h"
#include "database/SqlDatabase.h"
#include "harness/MessageType.h"

#include <map>
#include <sstream>

namespace harnesstest {

namespace {

// One interface added by AddInterface, kept so WriteRoutes can list its routes; index is the
// ifindex written for it.
struct Nic {
    std::string name;
    int index;
    bool up;
    std::string address;
    std::string gateway;
};
// Interfaces added since the last SetUp, in order of adding; file-scoped, so every fixture in the
// process shares it.
std::vector<Nic> g_nics;

// Little-endian hexadecimal of a dotted address, as /proc/net/route writes it.
std::string RouteHex(const std::string& dotted)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::sscanf(dotted.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", d, c, b, a);
    return text;
}

}  // namespace

void ActionFixture::SetUp()
{
    HarnessFixture::SetUp();
    // Cleared here so interfaces added by an earlier test don't reach this test's WriteRoutes.
    g_nics.clear();
    // ASSERT_EQ ends the test at once if the database under the benchmark directory won't open
    // with the key file's database key.
    ASSERT_EQ(SqlDatabase::Open(ExpandEnvVars("%BENCHMARK_DIR%/Config/Sorvane25.db"),
                                wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))),
              0);
}

void ActionFixture::TearDown()
{
    HarnessFixture::TearDown();
    // The database is closed only after the base fixture has torn down.
    SqlDatabase::Close();
}

size_t ActionFixture::Before(int32_t responseType) const
{
    return controller.Records(responseType).size();
}

void ActionFixture::Post(const MessageData& request)
{
    EXPECT_TRUE(controller.Endpoint().Send(request, true));
}

MessageData ActionFixture::AwaitResponse(int32_t requestType, int timeoutMs)
{
    // Unlike Request, no count is taken first: any response of this type already recorded ends the
    // wait at once, and the newest one is returned.
    const int32_t responseType = MessageData::RequestToResponse(requestType);
    RunUntil([&] { return !controller.Records(responseType).empty(); }, timeoutMs);
    const auto responses = controller.Records(responseType);
    return responses.empty() ? MessageData() : responses.back();
}

MessageData ActionFixture::Request(const MessageData& request, int timeoutMs)
{
    const int32_t responseType = MessageData::RequestToResponse(request.GetType());
    // Counted before posting, so a response left from an earlier request of the same type can't be
    // taken for this one.
    const size_t before = Before(responseType);
    Post(request);
    RunUntil([&] { return controller.Records(responseType).size() > before; }, timeoutMs);
    const auto responses = controller.Records(responseType);
    // On a timeout the failure names the request type, and an empty record is returned.
    EXPECT_GT(responses.size(), before) << "no response to " << request.GetType();
    return responses.size() > before ? responses.back() : MessageData();
}

void ActionFixture::Halt()
{
    EXPECT_TRUE(controller.Endpoint().Send(MessageData(MSG_HALT), true));
}

void ActionFixture::SetState(const std::string& key, const std::string& value)
{
    dbtest::Sql("UPDATE state SET value = '" + value + "' WHERE key = '" + key + "'");
}

void ActionFixture::SetSetting(const std::string& name, const std::string& value)
{
    dbtest::Sql("UPDATE settings SET value = '" + value + "' WHERE name = '" + name + "'");
}

void ActionFixture::AddInterface(const std::string& name, bool wireless, bool up, const std::string& address,
                                 const std::string& gateway)
{
    // The first interface added since SetUp gets ifindex 2, the next one 3, and so on.
    const int index = static_cast<int>(g_nics.size()) + 2;
    const std::string dir = "sys/class/net/" + name + "/";
    testsupport::WriteHostFile(dir + "ifindex", std::to_string(index) + "\n");
    testsupport::WriteHostFile(dir + "type", "1\n");
    testsupport::WriteHostFile(dir + "address", "54:e1:ad:00:00:0" + std::to_string(index) + "\n");
    testsupport::WriteHostFile(dir + "operstate", up ? "up\n" : "down\n");
    testsupport::WriteHostFile(dir + "carrier", up ? "1\n" : "0\n");
    testsupport::WriteHostFile(dir + "flags", up ? "0x1003\n" : "0x1002\n");
    testsupport::WriteHostFile(dir + "device/vendor", "0x8086\n");
    // Only the presence of the wireless directory marks the interface as wireless; the empty .keep
    // file makes that directory exist.
    if (wireless)
        testsupport::WriteHostFile(dir + "wireless/.keep", "");
    g_nics.push_back({name, index, up, address, gateway});
}

void ActionFixture::WriteRoutes()
{
    std::ostringstream route, trie;
    route << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    trie << "Main:\n  +-- 0.0.0.0/0 3 0 5\n";
    for (const Nic& nic : g_nics) {
        // Interfaces that are down or have no address get no routes and no trie entries.
        if (!nic.up || nic.address.empty())
            continue;
        const std::string net = nic.address.substr(0, nic.address.rfind('.')) + ".0";
        // With a gateway, a default route through it (destination 00000000) comes before the
        // interface's network route.
        if (!nic.gateway.empty())
            route << nic.name << "\t00000000\t" << RouteHex(nic.gateway) << "\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
        route << nic.name << "\t" << RouteHex(net) << "\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n";
        trie << "     +-- " << net << "/24 2 0 2\n        |-- " << net << "\n           /24 link UNICAST\n"
             << "        |-- " << nic.address << "\n           /32 host LOCAL\n";
    }
    // The trie ends with an empty Local table; every address of the added interfaces goes under
    // Main.
    trie << "Local:\n";
    testsupport::WriteHostFile("proc/net/route", route.str());
    testsupport::WriteHostFile("proc/net/fib_trie", trie.str());
}

std::string ActionFixture::SealedFile(const std::string& name)
{
    return testsupport::InstallDir() + "/Scripts/Productivity/" + name;
}

std::string Value(const MessageData& record, const char* key)
{
    wxString text;
    // An empty string when the record has no text under the key.
    return record.GetString(key, text) ? text.utf8_string() : std::string();
}

int32_t Number(const MessageData& record, const char* key)
{
    // Callers get -99999 when the record has no such number.
    int32_t value = -99999;
    record.GetLong(key, value);
    return value;
}

}  // namespace harnesstest
