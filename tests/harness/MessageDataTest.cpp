/*
 * Tests MessageData, a typed record of named text values. The numeric getters parse the whole
 * text: they report success only on a full parse, yet still write the part they could convert.
 * GetBool accepts only what SetBool stores, and a missing key leaves any output untouched. The
 * setters store fixed text forms and replace earlier values. Type tests, request-to-response
 * mapping, copy semantics and XML values checked against a schema are covered as well.
 */
#include "harness/MessageData.h"

#include "common/Xml2Document.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// One text value together with what GetInt/GetLong and GetDouble should return for it and write
// out.
struct NumberCase {
    const char* text;
    bool intOk;
    int32_t intOut;
    bool doubleOk;
    double doubleOut;
};

}  // namespace

TEST(MessageData, NumericGettersConvertTheWholeTextAndStoreWhatTheyCould)
{
    // Partial parses still write their prefix: "12ab" gives 12 with failure. Empty text writes 0.
    // "0x10" and "1e3" fail as integers (written 0 and 1) but parse fully as doubles (16 and
    // 1000). Values outside 32 bits are clamped to INT32_MAX or INT32_MIN and reported as
    // failures.
    const NumberCase cases[] = {
        {"12", true, 12, true, 12.0},
        {"  12", true, 12, true, 12.0},
        {"+3", true, 3, true, 3.0},
        {"-7", true, -7, true, -7.0},
        {"12ab", false, 12, false, 12.0},
        {"12 ", false, 12, false, 12.0},
        {"", false, 0, false, 0.0},
        {"0x10", false, 0, true, 16.0},
        {"0.070000", false, 0, true, 0.07},
        {"1e3", false, 1, true, 1000.0},
        {"2147483647", true, INT32_MAX, true, 2147483647.0},
        // A long is 32 bits on every side of the channel: larger numbers do not fit.
        {"2147483648", false, INT32_MAX, true, 2147483648.0},
        {"-2147483649", false, INT32_MIN, true, -2147483649.0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        MessageData record;
        record.SetString("v", c.text);
        // Starting from 99 shows the getters overwrite the output for a present key even when they
        // fail; every row expects something other than 99.
        int32_t i = 99, l = 99;
        double d = 99.0;
        EXPECT_EQ(record.GetInt("v", i), c.intOk);
        EXPECT_EQ(i, c.intOut);
        EXPECT_EQ(record.GetLong("v", l), c.intOk);
        EXPECT_EQ(l, c.intOut);
        EXPECT_EQ(record.GetDouble("v", d), c.doubleOk);
        EXPECT_DOUBLE_EQ(d, c.doubleOut);
    }
}

TEST(MessageData, MissingKeysAndNonBooleansLeaveTheCallersDefault)
{
    MessageData record;
    for (const char* text : {"True", "TRUE", "1", "", "false "})
        record.SetString(text[0] ? wxString("b") + text : "empty", text);

    int32_t i = 5, l = 6;
    double d = 7.5;
    bool b = true;
    wxString s = "keep";
    EXPECT_FALSE(record.GetInt("missing", i));
    EXPECT_FALSE(record.GetLong("missing", l));
    EXPECT_FALSE(record.GetDouble("missing", d));
    EXPECT_FALSE(record.GetBool("missing", b));
    EXPECT_FALSE(record.GetString("missing", s));
    // Unlike a present but unparseable value, a missing key writes nothing.
    EXPECT_EQ(i, 5);
    EXPECT_EQ(l, 6);
    EXPECT_EQ(d, 7.5);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "keep");

    for (const char* key : {"bTrue", "bTRUE", "b1", "empty", "bfalse "}) {
        SCOPED_TRACE(key);
        bool out = true;
        // Case variants, "1", empty text and a trailing space are all refused, and the output
        // stays true.
        EXPECT_FALSE(record.GetBool(key, out));
        EXPECT_TRUE(out);
    }

    record.SetBool("yes", true);
    record.SetBool("no", false);
    bool yes = false, no = true;
    // What SetBool stores reads back for both true and false.
    EXPECT_TRUE(record.GetBool("yes", yes));
    EXPECT_TRUE(record.GetBool("no", no));
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
}

TEST(MessageData, SettersStoreTheTextFormsAndReplaceEarlierValues)
{
    MessageData record;
    record.SetInt("status", 0);
    // The second set replaces the first, so only "1018" remains.
    record.SetInt("status", 1018);
    record.SetLong("time", -60);
    record.SetDouble("percent", 0.07);
    record.SetDouble("negative", -1.5);
    record.SetBool("plugged", true);
    record.SetCString("none", nullptr);
    record.SetCString("wide", L"caf\u00e9");

    wxString text;
    ASSERT_TRUE(record.GetString("status", text));
    EXPECT_EQ(text, "1018");
    ASSERT_TRUE(record.GetString("time", text));
    EXPECT_EQ(text, "-60");
    ASSERT_TRUE(record.GetString("percent", text));
    // Doubles are stored with six decimals: 0.07 becomes "0.070000" and -1.5 becomes "-1.500000".
    EXPECT_EQ(text, "0.070000");
    ASSERT_TRUE(record.GetString("negative", text));
    EXPECT_EQ(text, "-1.500000");
    ASSERT_TRUE(record.GetString("plugged", text));
    EXPECT_EQ(text, "true");
    ASSERT_TRUE(record.GetString("none", text));
    // A null C string is stored as an empty value, and the key exists.
    EXPECT_EQ(text, "");
    ASSERT_TRUE(record.GetString("wide", text));
    // A wide string is stored as text equal to its UTF-8 form.
    EXPECT_EQ(text, wxString::FromUTF8("caf\xc3\xa9"));

    double percent = 0;
    EXPECT_TRUE(record.GetDouble("percent", percent));
    // The six-decimal text still reads back as 0.07.
    EXPECT_DOUBLE_EQ(percent, 0.07);

    // Keys are compared exactly.
    EXPECT_FALSE(record.GetString("Status", text));
}

TEST(MessageData, TypeTestsReadSingleBits)
{
    struct Case {
        int32_t type;
        bool request, response, interrupt, log, battery, statusUpdate;
    };
    // The table expects 0x4001 and 0x4002 to both be interrupts. 0x10000 counts as a status
    // update, while 0x10001 matches no test, and type 0 matches none.
    const Case cases[] = {
        {0x1005, true, false, false, false, false, false},
        {0x2005, false, true, false, false, false, false},
        {0x4001, false, false, true, false, false, false},
        {0x4002, false, false, true, false, false, false},
        {0x8003, false, false, false, true, false, false},
        {0x10000, false, false, false, false, false, true},
        {0x10001, false, false, false, false, false, false},
        {0x20001, false, false, false, false, true, false},
        {0, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const MessageData record(c.type);
        EXPECT_EQ(record.IsRequest(), c.request);
        EXPECT_EQ(record.IsResponse(), c.response);
        EXPECT_EQ(record.IsInterrupt(), c.interrupt);
        EXPECT_EQ(record.IsStatusMessage(), c.log);
        EXPECT_EQ(record.IsBattery(), c.battery);
        EXPECT_EQ(record.IsStatusUpdate(), c.statusUpdate);
    }
}

TEST(MessageData, ResponsesMatchTheirRequests)
{
    // A request maps to the response with the same low part (0x1005 to 0x2005); a response or an
    // interrupt maps to 0.
    EXPECT_EQ(MessageData::RequestToResponse(0x1005), 0x2005);
    EXPECT_EQ(MessageData::RequestToResponse(0x101D), 0x201D);
    EXPECT_EQ(MessageData::RequestToResponse(0x2005), 0);
    EXPECT_EQ(MessageData::RequestToResponse(0x4001), 0);

    EXPECT_TRUE(MessageData(0x2005).MatchesRequest(0x1005));
    EXPECT_FALSE(MessageData(0x2006).MatchesRequest(0x1005));
    // MessageDataOfType builds a record of the given type, and it matches like a constructed one.
    EXPECT_TRUE(MessageData::MessageDataOfType(0x2020).MatchesRequest(0x1020));

    // Across 0x1000 to 0x1030, only 0x1001 to 0x1003 are power actions.
    for (int32_t type = 0x1000; type <= 0x1030; ++type)
        EXPECT_EQ(MessageData::IsPowerAction(type), type >= 0x1001 && type <= 0x1003) << type;
}

TEST(MessageData, CopiesAreIndependentAndAssignmentReplacesEverything)
{
    MessageData original(0x1004);
    original.SetLong("waittime", 300);

    MessageData copy(original);
    copy.SetLong("waittime", 1);
    copy.SetType(0x2004);
    int32_t wait = 0;
    EXPECT_TRUE(original.GetLong("waittime", wait));
    EXPECT_EQ(wait, 300);
    // Changes to the copy leave the original's values and type alone.
    EXPECT_EQ(original.GetType(), 0x1004);

    MessageData target(0x1001);
    target.SetBool("noreboot", true);
    target = original;
    EXPECT_EQ(target.GetType(), 0x1004);
    // Assignment replaces the type and the whole key set, so keys held only by the target are
    // gone.
    EXPECT_FALSE(target.HasKey("noreboot"));
    EXPECT_TRUE(target.HasKey("waittime"));
}

TEST(MessageData, XmlValuesTravelAsTextAndAreValidatedOnTheWayIn)
{
    MessageData record;
    Xml2Document plain;
    ASSERT_TRUE(plain.LoadFromString("<doc><a>R&amp;D</a></doc>"));
    record.SetXml("doc", plain);
    Xml2Document back;
    EXPECT_TRUE(record.GetXml("doc", back));
    // The escaped entity survives the trip through text and comes back unescaped as "R&D".
    EXPECT_EQ(back.GetNode("/doc/a").GetContent(), "R&D");

    Xml2Document broken;
    EXPECT_FALSE(broken.LoadFromString("<doc>"));
    record.SetXml("broken", broken);
    wxString text = "x";
    EXPECT_TRUE(record.GetString("broken", text));
    // A document that failed to load is stored as an empty value, and reading it as XML fails.
    EXPECT_EQ(text, "");
    Xml2Document fromBroken;
    EXPECT_FALSE(record.GetXml("broken", fromBroken));

    record.SetString("unknownschema",
                     "<doc xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                     "xsi:schemaLocation=\"urn:none nowhere.xsd\"/>");
    Xml2Document unvalidated;
    // Text that names a schema which cannot be resolved is refused by GetXml.
    EXPECT_FALSE(record.GetXml("unknownschema", unvalidated));

    // A missing key leaves the caller's document as it was.
    Xml2Document prepared;
    ASSERT_TRUE(prepared.LoadFromString("<kept/>"));
    // A failed read of a missing key leaves the caller's loaded document usable and unchanged.
    EXPECT_FALSE(record.GetXml("missing", prepared));
    EXPECT_TRUE(prepared.IsOk());
    EXPECT_EQ(prepared.GetRootNode().GetName(), "kept");
}
