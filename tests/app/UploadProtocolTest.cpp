// The bytes the results server gets and what is read from its answers.
#include "app/UploadClient.h"
#include "app/UploadProtocol.h"

#include <gtest/gtest.h>

namespace {

TEST(UploadProtocol, Base64LengthIsWhatTheAnnouncementCounts)
{
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\x10\x80", 4), "AP8QgA=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, UploadProtocol::Base64(c.bytes));
        EXPECT_EQ("api_key=sorvn&filesize=" + std::to_string(c.text.size()),
                  UploadProtocol::AnnounceBody("sorvn", UploadProtocol::Base64(c.bytes).size()));
    }
    // A report of many blocks: no line breaks, 4 characters for each 3 bytes.
    const std::string big(3 * (1u << 20) + 7, '\xa5');
    const std::string text = UploadProtocol::Base64(big);
    EXPECT_EQ(4 * ((big.size() + 2) / 3), text.size());
    EXPECT_EQ(std::string::npos, text.find('\n'));
}

TEST(UploadProtocol, UploadBodyIsTheServersMultipartLayout)
{
    const std::string b = "--1ab997efff76fe66657733";
    const std::string crlf = "\r\n";
    auto part = [&](const std::string& name, const std::string& value) {
        return b + crlf + "Content-Disposition: form-data; name=\"" + name + "\"" + crlf + crlf + value + crlf;
    };
    SubmitterDetails details{"J\xc3\xbcrgen", "R&D \"Labs\"", "", "line one\nline two"};
    const std::string expected = part("token", "T0k3n") + part("username", "J\xc3\xbcrgen") +
                                 part("company", "R&D \"Labs\"") + part("email", "") +
                                 part("notes", "line one\nline two") + b + crlf +
                                 "Content-Disposition: form-data; name=\"pdf\"" + crlf +
                                 "Content-Transfer-Encoding: base64" + crlf + crlf + "JVBERg==" + crlf + b + "--" +
                                 crlf + crlf;
    EXPECT_EQ(expected, UploadProtocol::UploadBody("T0k3n", details, "JVBERg=="));
}

TEST(UploadProtocol, RepliesAreReadWithinTheirFirstThousandBytes)
{
    const std::string pad995(995, 'x');
    const struct {
        std::string reply;
        bool accepted;
        bool refused;
        std::string token;
        std::string status;
    } cases[] = {
        {"<r status=\"ok\"><token>T1</token><statusmsg>Ready</statusmsg></r>", true, false, "T1", "Ready"},
        {"<r status=ok><token>T1</token></r>", false, false, "T1", ""},
        {"<r status='ok'><statusmsg>x</statusmsg></r>", false, false, "", "x"},
        {"<r status=\"fail\"><statusmsg>Token expired</statusmsg></r>", false, true, "", "Token expired"},
        {pad995 + "status=\"ok\"", false, false, "", ""},       // ends beyond byte 1000
        {pad995.substr(0, 989) + "status=\"ok\"", true, false, "", ""},  // ends at byte 1000
        {"<token>a</token><token>b</token>", false, false, "a", ""},
        {"</token>x<token>abc", false, false, "", ""},          // no closing tag after the opening
        {"", false, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 60));
        EXPECT_EQ(c.accepted, UploadProtocol::IsAccepted(c.reply));
        EXPECT_EQ(c.refused, UploadProtocol::IsRefused(c.reply));
        EXPECT_EQ(c.token, UploadProtocol::Token(c.reply));
        EXPECT_EQ(c.status, UploadProtocol::StatusMessage(c.reply));
    }
}

TEST(UploadProtocol, OnlyPlainValuesReachTheRequests)
{
    // A value holding the boundary could end its part and forge another (a second report).
    EXPECT_TRUE(UploadProtocol::CanCarry("notes\r\n--1ab997efff76fe6665773"));
    EXPECT_FALSE(UploadProtocol::CanCarry("x\r\n--1ab997efff76fe66657733\r\nContent-Disposition: form-data"));
    for (const char* token : {"", "a\r\nb", "a\nb", "--1ab997efff76fe66657733"})
        EXPECT_FALSE(UploadProtocol::IsUsableToken(token)) << token;
    EXPECT_TRUE(UploadProtocol::IsUsableToken("T0k3n-42"));

    // The server's address is formed only from a plain host name and a port in range.
    EXPECT_EQ("https://results.example:443/results/upload/upload.php",
              UploadClient::ServerUrl("results.example", 443));
    EXPECT_EQ("https://[::1]:8443/results/upload/upload.php", UploadClient::ServerUrl("[::1]", 8443));
    for (const char* host : {"", "evil.example/x?", "user@host", "host:1", "-x", "a b", "http://h"})
        EXPECT_EQ("", UploadClient::ServerUrl(host, 443)) << host;
    EXPECT_EQ("", UploadClient::ServerUrl("localhost", 0));
    EXPECT_EQ("", UploadClient::ServerUrl("localhost", 65536));
}

}  // namespace
