#include "common/KeyFile.h"
#include "common/ShiftRegister.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kKey = "5E884898DA28047151d0e56f8dc6292773603d0d6aabbdd62a11ef721d1542d8";
const std::string kStart = "C3A5F0E1D2B4968778695A4B3C2D1E0F0F1E2D3C4B5A69788796A5B4C3D2E1F0";
const std::string kZeros(64, '0');

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Sign(const std::string& data, const char* algorithm = "SHA256")
{
    wxString keyed;
    EXPECT_TRUE(ShiftRegisterSign(keyed, wxString::FromUTF8(data), algorithm));
    return keyed.utf8_string();
}

std::string XorHex(const std::string& a, const std::string& b)
{
    std::string out;
    for (size_t i = 0; i < a.size(); ++i)
        out += "0123456789abcdef"[std::stoi(a.substr(i, 1), nullptr, 16) ^
                                  std::stoi(b.substr(i, 1), nullptr, 16)];
    return out;
}

}  // namespace

// With a zero tap mask the register only shifts, so the result shows the bit order and the
// shift direction directly; a single tap on the first bit makes it rotate.
TEST(ShiftRegister, BackEndShiftsDataInMostSignificantBitFirst)
{
    const std::string tapFirst = "8" + std::string(63, '0');
    struct Case {
        bool wide;
        std::string data, taps;
        int steps;
        std::string expected;
    } cases[] = {
        {true, kKey, kZeros, 256, Lower(kKey)},
        {true, kKey, kZeros, 260, Lower(kKey).substr(1) + "0"},
        {true, "", tapFirst, 4, Lower(kStart).substr(1) + "c"},
        {true, "", tapFirst, 256, Lower(kStart)},
        {false, kKey.substr(0, 40), kZeros, 160, Lower(kKey).substr(0, 40)},
        {false, "", tapFirst, 4, Lower(kStart).substr(1, 39) + "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data + " / " + c.taps + " / " + std::to_string(c.steps));
        wxString out;
        const auto run = c.wide ? ShiftRegisterSign256W : ShiftRegisterSign160W;
        ASSERT_TRUE(run(out, wxString::FromUTF8(c.data), kStart, c.taps, c.steps));
        EXPECT_EQ(out.utf8_string(), c.expected);
    }
}

TEST(ShiftRegister, BackEndNeedsConstantsOfEqualLength)
{
    wxString out = "stale";
    EXPECT_FALSE(ShiftRegisterSign256W(out, kKey, kStart.substr(0, 63), kZeros, 384));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ShiftRegisterSign256W(out, kKey, "", "", 384));
    // The 160-bit form compares the constants only after cutting them to 40 digits.
    EXPECT_TRUE(ShiftRegisterSign160W(out, kKey, kStart.substr(0, 63), kZeros, 384));
    EXPECT_EQ(out.length(), 40u);
}

TEST(ShiftRegister, BitConversionsTakeEitherCaseAndTreatOtherCharactersAsZero)
{
    std::vector<uint8_t> bits;
    ASSERT_TRUE(HexToBitsW(bits, "aF9g"));
    EXPECT_EQ(bits, (std::vector<uint8_t>{1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0}));
    wxString hex;
    ASSERT_TRUE(BitsToHexW(hex, bits, 15));
    EXPECT_EQ(hex, "af9");
    ASSERT_TRUE(BitsToHexW(hex, bits, 100));
    EXPECT_EQ(hex, "af90");
}

// Values computed once by an independent model of the register (an integer shifted left with
// the parity of R AND taps fed in), so the key file constants, the fixed step count and the tap
// alignment are all pinned: any change here breaks the verification of old results.
TEST(ShiftRegister, SignUsesTheKeyFileConstantsAndTheFixedStepCount)
{
    testsupport::WriteFile(KeyFile::DefaultPath(),
                           "register_start=" + kStart +
                               "\nregister_taps=B400000000000000000000000000000000000000000000000000000000000001\n");
    EXPECT_EQ(Sign(Lower(kKey)), "6ddc4ccdd604191056d785cd267a19acadd39a7a2af7371cd65c921c24de2b8c");
    EXPECT_EQ(Sign(kKey, "sha256"), "fedef4432de9a16f0825c2dbbdc1ea3dba8d5b7e");
}

TEST(ShiftRegister, SignSelectsTheWidthAndIsAnAffineFunctionOfTheKey)
{
    EXPECT_EQ(Sign(kKey).size(), 64u);
    EXPECT_EQ(Sign(kKey, "sha256").size(), 40u);
    EXPECT_EQ(Sign(kKey, "").size(), 40u);
    EXPECT_EQ(Sign("g1"), Sign("01"));
    EXPECT_EQ(Sign(""), Sign(kZeros));

    const std::string a = Lower(kKey);
    const std::string b = "0f1e2d3c4b5a69788796a5b4c3d2e1f0aaaaaaaa55555555ffffffff00000000";
    EXPECT_EQ(XorHex(XorHex(Sign(a), Sign(b)), Sign(kZeros)), Sign(XorHex(a, b)));
    EXPECT_NE(Sign(a), Sign(b));
}

TEST(ShiftRegister, SignFailsWithoutValidConstantsAndNeverLogsThem)
{
    testsupport::LogCapture log;
    const char* keyFiles[] = {
        "",
        "register_start=",
        "register_taps=00\nregister_start=",
        "register_taps=ZZ00000000000000000000000000000000000000000000000000000000000000\nregister_start=",
    };
    for (const char* keyFile : keyFiles) {
        SCOPED_TRACE(keyFile);
        testsupport::WriteFile(KeyFile::DefaultPath(), keyFile + kStart + "\n");
        wxString keyed = "stale";
        EXPECT_FALSE(ShiftRegisterSign(keyed, kKey, "SHA256"));
        EXPECT_TRUE(keyed.empty());
    }
    EXPECT_TRUE(log.Contains(wxLOG_Error, "ShiftRegisterSign"));
    EXPECT_FALSE(log.Contains(kStart));
}
