/*
 * Tests the WMI-style query layer. WmiValue turns typed values into text. WqlQuery parses the
 * SELECT forms the program sends, matches LIKE patterns and checks WHERE conditions against
 * WmiObject rows built from a WmiClass. WmiServices resolves namespace names. Most tests push a
 * table of cases through one entry point, with SCOPED_TRACE or streamed text naming the failing
 * case. The locale test changes the process-wide LC_NUMERIC and puts it back before any assertion
 * can end the test early.
 */
#include "platform/Process.h"
#include "platform/WmiClass.h"
#include "platform/WmiServices.h"
#include "platform/WmiValue.h"
#include "platform/WqlQuery.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using platform::WmiClass;
using platform::WmiObject;
using platform::WmiValue;
using platform::WqlQuery;

TEST(WmiValue, TextFollowsTheClientConversionRules)
{
    struct Case {
        WmiValue value;
        const char* text;
    };
    // Reals print with six decimals whatever their width. Integers keep their full signed or
    // unsigned range. A string array gives its first element. An empty array, a null optional
    // string and a default value all give empty text.
    const Case cases[] = {
        {WmiValue::Real64(3.5), "3.500000"},
        {WmiValue::Real32(0.25f), "0.250000"},
        {WmiValue::Bool(true), "true"},
        {WmiValue::Bool(false), "false"},
        {WmiValue::Int32(-1), "-1"},
        {WmiValue::UInt8(200), "200"},
        {WmiValue::Int16(-300), "-300"},
        {WmiValue::Int64(-9000000000LL), "-9000000000"},
        {WmiValue::UInt32(0x80000000u), "2147483648"},
        {WmiValue::UInt64(18446744073709551615ull), "18446744073709551615"},
        {WmiValue::String("Größe (COM3)"), "Größe (COM3)"},
        {WmiValue::Strings({"10.0.0.2", "fe80::1"}), "10.0.0.2"},
        {WmiValue::Strings({}), ""},
        {WmiValue::OptString(""), ""},
        {WmiValue(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.Text(), c.text);
    // An empty optional string counts as null, not as an empty value.
    EXPECT_TRUE(WmiValue::OptString("").IsNull());
}

TEST(WqlQuery, ParsesTheFormsWeSendAndRejectsTheRest)
{
    struct Case {
        const char* text;
        bool ok;
        const char* className;
        size_t columns;
        size_t conditions;
    };
    // Keywords ignore case while the class name is kept as written. A "*" gives zero columns.
    // Conditions may only be joined by AND, so OR is rejected. LIKE needs a quoted pattern, a bare
    // name is not accepted as a value, and trailing text such as "; DROP" fails the parse. A whole
    // WHERE clause in double quotes is read as one condition, but only when it stands alone.
    const Case cases[] = {
        {"SELECT * FROM Win32_BaseBoard", true, "Win32_BaseBoard", 0, 0},
        {"select * from win32_volume", true, "win32_volume", 0, 0},
        {"SELECT Capacity, Speed, ConfiguredClockSpeed FROM Win32_PhysicalMemory", true,
         "Win32_PhysicalMemory", 3, 0},
        {"SELECT * FROM Win32_PnPEntity WHERE Name LIKE '%%COM%%' AND DeviceID LIKE 'FTDIBUS%%'",
         true, "Win32_PnPEntity", 0, 2},
        {"SELECT * FROM Win32_PnPEntity WHERE \"Name LIKE '%(COM%'\"", true, "Win32_PnPEntity", 0,
         1},
        {"select * from msft_netadapter where ndisphysicalmedium=9", true, "msft_netadapter", 0, 1},
        {"SELECT * FROM win32_networkadapter WHERE netconnectionid=\"Wi-Fi\"", true,
         "win32_networkadapter", 0, 1},
        {"SELECT * FROM X WHERE A = TRUE and B = -2.5", true, "X", 0, 2},
        {"  SELECT\t*\nFROM X  ", true, "X", 0, 0},
        {"", false, "", 0, 0},
        {"SELECT FROM X", false, "", 0, 0},
        {"SELECT * X", false, "", 0, 0},
        {"SELECT * FROM", false, "", 0, 0},
        {"SELECT a, FROM X", false, "", 0, 0},
        {"SELECT * FROM X WHERE", false, "", 0, 0},
        {"SELECT * FROM X WHERE A", false, "", 0, 0},
        {"SELECT * FROM X WHERE A = 'open", false, "", 0, 0},
        {"SELECT * FROM X WHERE A = 'x' AND", false, "", 0, 0},
        {"SELECT * FROM X WHERE A = 'x' OR B = 'y'", false, "", 0, 0},
        {"SELECT * FROM X WHERE A LIKE 3", false, "", 0, 0},
        {"SELECT * FROM X WHERE A = B", false, "", 0, 0},
        {"SELECT * FROM X; DROP", false, "", 0, 0},
        {"SELECT * FROM X WHERE \"A = 'x'\" AND B = 'y'", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto q = WqlQuery::Parse(c.text);
        // ASSERT stops at the first wrong outcome, so an empty optional is never dereferenced
        // below.
        ASSERT_EQ(q.has_value(), c.ok);
        if (!q)
            continue;
        EXPECT_EQ(q->ClassName(), c.className);
        EXPECT_EQ(q->Columns().size(), c.columns);
        EXPECT_EQ(q->Conditions().size(), c.conditions);
    }
}

TEST(WqlQuery, LikeMatchesWildcardsWithoutRegardToCase)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    // "%" matches any run of characters, including none, and "%%" behaves the same. "_" matches
    // exactly one character, and "ä" counts as one. An empty pattern matches nothing here, and the
    // trailing "%" of "100%" matches the empty rest.
    const Case cases[] = {
        {"USB Serial Port (COM3)", "%%COM%%", true},
        {"USB Serial Port (COM3)", "%(COM%", true},
        {"USB Serial Port (COM3)", "%%com3%%", true},
        {"USB Serial Port (COM3)", "%COM4%", false},
        {"FTDIBUS\\VID_0403+PID_6001+A1\\0000", "FTDIBUS%%", true},
        {"USB\\VID_10C4&PID_EA60\\0001", "FTDIBUS%%", false},
        {"abc", "a_c", true},
        {"abc", "a_", false},
        {"äbc", "_bc", true},
        {"", "%", true},
        {"", "_", false},
        {"abc", "", false},
        {"aXbXc", "a%b%c", true},
        {"aXbXd", "a%b%c", false},
        {"100%", "100%", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WqlQuery::Like(c.text, c.pattern), c.match) << c.text << " LIKE " << c.pattern;
}

TEST(WqlQuery, ConditionsCompareTextsWithoutCaseAndNumbersByValue)
{
    // The class declares four properties, and the rows are set under other spellings ("name",
    // "COUNT"), so property names must match without regard to case. "Empty" is never set and
    // stays null.
    const WmiClass cls("ROOT\\TEST", "T", {"Name", "Count", "On", "Empty"}, nullptr);
    WmiObject row = cls.NewRow();
    // In the WHERE literals below, a backslash escapes the quote character and itself, so "\\\\"
    // in C++ source reaches the parser as two backslashes and stands for this one.
    row.Set("name", WmiValue::String("It's \"Disc\" \\ 1"));
    row.Set("COUNT", WmiValue::UInt32(9));
    row.Set("On", WmiValue::Bool(true));
    struct Case {
        const char* where;
        bool match;
    };
    // A number matches the same value written as 9, '9' or 9.0. A true boolean matches TRUE,
    // 'true' and 1. A null property matches neither = '' nor LIKE '%'.
    const Case cases[] = {
        {"Name = 'it\\'s \"disc\" \\\\ 1'", true},
        {"Name = \"IT'S \\\"DISC\\\" \\\\ 1\"", true},
        {"Name = 'It'", false},
        {"Count = 9", true},
        {"Count = '9'", true},
        {"Count = 9.0", true},
        {"Count = 10", false},
        {"On = TRUE", true},
        {"On = 'true'", true},
        {"On = 1", true},
        {"On = false", false},
        {"Empty = ''", false},
        {"Empty LIKE '%'", false},
        {"Name LIKE 'it%' AND Count = 9 AND On = true", true},
        {"Name LIKE 'it%' AND Count = 8", false},
    };
    for (const Case& c : cases) {
        const auto q = WqlQuery::Parse(std::string("SELECT * FROM T WHERE ") + c.where);
        ASSERT_TRUE(q) << c.where;
        EXPECT_EQ(q->Matches(row), c.match) << c.where;
    }
}

namespace {

// Switches LC_NUMERIC to German (decimal comma), compiling that locale into a private folder
// when the machine has none; false when that cannot be done.
bool GermanNumbers()
{
    // Uses the installed locale when there is one.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        return true;
    // localedef compiles the German locale into a temporary folder. Setting LOCPATH makes the C
    // library look there on the second setlocale call.
    const std::string dir = testsupport::MakeTempDir("locale");
    const auto made =
        platform::Process::Run({"localedef", "-i", "de_DE", "-f", "UTF-8", dir + "/de_DE.UTF-8"});
    if (!made.status)
        return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

}  // namespace

TEST(WqlQuery, NumbersReadTheSameInAGermanLocale)
{
    const WmiClass cls("ROOT\\TEST", "T", {"Level"}, nullptr);
    WmiObject row = cls.NewRow();
    row.Set("Level", WmiValue::Real64(-2.5));
    // The name is copied at once, because a later setlocale call may overwrite the buffer it
    // points to.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool german = GermanNumbers();
    // Both the parse and the value's text are taken while the decimal comma is in force. The
    // locale is restored before GTEST_SKIP or ASSERT can return, so other tests never run under
    // it.
    const auto q = WqlQuery::Parse("SELECT * FROM T WHERE Level = -2.5");
    const std::string text = row.Get("Level")->Text();
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!german)
        GTEST_SKIP() << "no German locale on this machine";
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->Matches(row));
    // Text keeps the decimal point even under a comma locale.
    EXPECT_EQ(text, "-2.500000");
}

TEST(WqlQuery, AQuotedValueStaysData)
{
    const std::string hostile = "x' OR Name LIKE '%";
    // Quote puts a backslash before each single quote. The result then parses to the original text
    // inside either quote style, so the OR and LIKE stay part of one literal value and add no
    // conditions.
    const std::string quoted = WqlQuery::Quote(hostile);
    EXPECT_EQ(quoted, "x\\' OR Name LIKE \\'%");
    for (const char* quote : {"'", "\""}) {
        const auto q =
            WqlQuery::Parse(std::string("SELECT * FROM T WHERE Name=") + quote + quoted + quote);
        ASSERT_TRUE(q);
        ASSERT_EQ(q->Conditions().size(), 1u);
        EXPECT_EQ(q->Conditions()[0].value.text, hostile);
    }
    // A backslash and a double quote are escaped as well: a\"b becomes a\\\"b.
    EXPECT_EQ(WqlQuery::Quote("a\\\"b"), "a\\\\\\\"b");
}

TEST(WmiServices, NamespacesAreFoundInAnySpelling)
{
    for (const WmiClass& cls : platform::WmiServices::Classes()) {
        SCOPED_TRACE(cls.Name());
        // Starting at 1 proves that Connect wrote 0 rather than leaving the value alone.
        int32_t result = 1;
        EXPECT_TRUE(platform::WmiServices::Connect(cls.Namespace(), &result));
        EXPECT_EQ(result, 0);
    }
    int32_t result = 0;
    // A "\\.\" prefix, forward slashes and lower case are all accepted. An unknown namespace fails
    // and reports kInvalidNamespace.
    EXPECT_TRUE(platform::WmiServices::Connect("\\\\.\\root\\cimv2", &result));
    EXPECT_TRUE(platform::WmiServices::Connect("root/standardcimv2", &result));
    EXPECT_FALSE(platform::WmiServices::Connect("ROOT\\NOPE", &result));
    EXPECT_EQ(result, platform::WmiServices::kInvalidNamespace);
}
