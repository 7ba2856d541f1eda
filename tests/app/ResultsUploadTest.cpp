// The upload against a local HTTPS server of the test's own: what arrives, and the message and
// log line of each way it can fail. The report file is only ever read.
#include "UploadServer.h"

#include "app/ResultsUpload.h"
#include "support/TestSupport.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each test builds an upload from the settings here and runs it once; the server exists only after
// Serve, and its answers decide which request fails.
class ResultsUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        certificates = apptest::MakeCertificates();
        pdf = testsupport::WriteFile(testsupport::MakeTempDir("desktop") + "/project001.pdf", pdfBytes);
        // The host stays localhost while the port comes from the server, and the certificate is
        // checked against the test authority in caFile.
        settings.host = "localhost";
        settings.caFile = certificates.caFile;
        settings.connectTimeoutSeconds = 5;
        settings.transferTimeoutSeconds = 20;
        settings.uploadKey = "sorvn";
    }

    // Starts the server with the trusted certificate (or the other authority's) and points the
    // settings at it.
    enum Speaks { Trusted, OtherAuthority, PlainHttp };
    void Serve(const std::vector<std::string>& answers, Speaks speaks = Trusted)
    {
        // Indexed by the Speaks value: OtherAuthority gives the server a certificate the CA file
        // does not vouch for, and the "-" of PlainHttp makes it answer without TLS.
        const std::string cert[] = {certificates.serverCert, certificates.otherCert, "-"};
        const std::string key[] = {certificates.serverKey, certificates.otherKey, "-"};
        server = std::make_unique<apptest::UploadServer>(cert[speaks], key[speaks], answers);
        settings.port = server->Port();
        // The connectivity check targets the same server over plain HTTP.
        settings.connectivityUrl = "http://127.0.0.1:" + std::to_string(server->Port()) + "/";
    }

    // A fresh ResultsUpload per call, so each run sees the settings and pdf path as they stand at
    // that moment.
    ResultsUpload::Outcome Run() { return ResultsUpload(settings).Run(details, pdf); }

    // Joins every log line as its numeric level, a space and its text, one per line, so a test can
    // search them all at once and print them on failure.
    static std::string Logged(const ResultsUpload::Outcome& outcome)
    {
        std::string all;
        for (const auto& line : outcome.log)
            all += std::to_string(line.level) + " " + line.text + "\n";
        return all;
    }

    testsupport::Watchdog watchdog{"an upload to the local server", 120};
    // The proxy of the machine running the tests is never asked.
    testsupport::ScopedEnv noProxy{"no_proxy", "*"};
    testsupport::ScopedEnv noProxyUpper{"NO_PROXY", "*"};
    // A zero byte, high bytes and a CR LF survive only a byte-exact read and Base64; sizeof minus
    // one keeps the inner zero and drops just the terminator.
    static constexpr char kReport[] = "%PDF-1.6\n\0\xff\xfe binary\r\n%%EOF\n";
    const std::string pdfBytes{kReport, sizeof kReport - 1};
    apptest::TestCertificates certificates;
    std::string pdf;
    UploadSettings settings;
    // A non-ASCII UTF-8 name, quotes, an ampersand, angle brackets, an empty third field and a
    // line break check that every field arrives encoded, not altered.
    SubmitterDetails details{"J\xc3\xbcrgen O'Neil", "R&D \"Labs\" <x>", "", "first line\nsecond line"};
    std::unique_ptr<apptest::UploadServer> server;
};

TEST_F(ResultsUploadTest, EveryFieldArrivesAsSent)
{
    Serve({"ok-token", "ok-done"});
    const ResultsUpload::Outcome outcome = Run();
    EXPECT_EQ(ResultsUpload::Result::Completed, outcome.result) << Logged(outcome);
    EXPECT_EQ("Uploaded as 42", outcome.statusMessage);

    const std::string base64 = UploadProtocol::Base64(pdfBytes);
    // The announcement carries the key and the size of the Base64 text, not of the raw file.
    EXPECT_EQ("api_key=sorvn&filesize=" + std::to_string(base64.size()), server->Received(1, "body"));
    EXPECT_EQ(UploadProtocol::UploadBody("T0k3n-42", details, base64), server->Received(2, "body"));
    const std::string announceHeaders = server->Received(1, "headers");
    const std::string uploadHeaders = server->Received(2, "headers");
    EXPECT_NE(std::string::npos, announceHeaders.find("POST /results/upload/upload.php HTTP/1.1\n"));
    EXPECT_NE(std::string::npos, announceHeaders.find("Content-Type: application/x-www-form-urlencoded\n"));
    EXPECT_NE(std::string::npos,
              uploadHeaders.find("Content-Type: multipart/form-data; boundary=1ab997efff76fe66657733\n"));
    for (const std::string& headers : {announceHeaders, uploadHeaders}) {
        EXPECT_NE(std::string::npos, headers.find("User-Agent: WinSock\n")) << headers;
        EXPECT_EQ(std::string::npos, headers.find("Expect:")) << headers;
        EXPECT_EQ(std::string::npos, headers.find("Accept:")) << headers;
    }
    // The log says what happened and never holds the upload key.
    EXPECT_NE(std::string::npos, Logged(outcome).find("PDF submission completed Uploaded as 42"));
    EXPECT_EQ(std::string::npos, Logged(outcome).find("sorvn"));
}

TEST_F(ResultsUploadTest, EachFailureHasItsMessageAndLogLine)
{
    // Each case gives the scripted answers, the certificate the server speaks with, and the
    // expected result, shown message, log fragment and status message.
    const struct {
        const char* what;
        std::vector<std::string> answers;
        Speaks speaks;
        ResultsUpload::Result result;
        std::string shown;
        std::string logged;
        std::string status;
    } cases[] = {
        {"certificate of another authority", {"ok-token"}, OtherAuthority, ResultsUpload::Result::Failed,
         "Errorcode S5", "Errorcode S5: HttpSendRequestA. error:60", ""},
        {"server speaking plain HTTP", {"ok-token"}, PlainHttp, ResultsUpload::Result::Failed, "Errorcode S5",
         "Errorcode S5: HttpSendRequestA. error:35", ""},
        {"announcement refused", {"no-ok"}, Trusted, ResultsUpload::Result::Failed, "Errorcode S10",
         "Errorcode S10: PDF submission failed Unknown key", "Unknown key"},
        {"announcement answered with an error", {"error"}, Trusted, ResultsUpload::Result::Failed, "Errorcode S10",
         "Did not receive status ok message", "Internal error"},
        {"upload refused", {"ok-token", "refuse"}, Trusted, ResultsUpload::Result::Refused, "",
         "PDF submission completed Token expired", "Token expired"},
        {"upload answered with an error", {"ok-token", "error"}, Trusted, ResultsUpload::Result::Failed,
         "Errorcode S9", "Errorcode S9: HTTP status 500", ""},
        {"connection dropped during the upload", {"ok-token", "cut"}, Trusted, ResultsUpload::Result::Failed,
         "Errorcode S9", "Errorcode S9: HttpSendRequestA. error:", ""},
    };
    // One server per case, reset at the end of each, so the next Serve gets a new port and fresh
    // answers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Serve(c.answers, c.speaks);
        const ResultsUpload::Outcome outcome = Run();
        // A refusal is its own result, Refused, with no error code shown and the server's text as
        // status; the other failures carry an error code.
        EXPECT_EQ(c.result, outcome.result);
        EXPECT_EQ(c.shown, outcome.shown);
        EXPECT_EQ(c.status, outcome.statusMessage);
        // A substring search, so a case may give only the start of a line, such as an error text
        // without its number.
        EXPECT_NE(std::string::npos, Logged(outcome).find(c.logged)) << Logged(outcome);
        EXPECT_EQ(std::string::npos, Logged(outcome).find("sorvn"));
        server.reset();
    }
    // Nothing the upload touched is lost: the report is as it was.
    EXPECT_EQ(pdfBytes, testsupport::ReadFile(pdf));
}

TEST_F(ResultsUploadTest, ServerThatNeverAnswersTimesOut)
{
    Serve({"silent"});
    // A one-second transfer limit against a silent server ends the run with the same S5 code a
    // failed connection gets.
    settings.transferTimeoutSeconds = 1;
    const ResultsUpload::Outcome outcome = Run();
    EXPECT_EQ("Errorcode S5", outcome.shown);
    EXPECT_NE(std::string::npos, Logged(outcome).find("Errorcode S5: HttpSendRequestA. error:28")) << Logged(outcome);
    EXPECT_EQ(pdfBytes, testsupport::ReadFile(pdf));
}

TEST_F(ResultsUploadTest, FailuresBeforeAnyRequest)
{
    Serve({"ok-token", "ok-done"});
    // A copy of the working settings, restored before each case so only one thing is broken at a
    // time.
    const UploadSettings reachable = settings;
    const struct {
        const char* what;
        std::function<void()> change;
        std::string shown;
        std::string logged;
    } cases[] = {
        {"no connection", [&] { settings.connectivityUrl = "http://127.0.0.1:" + std::to_string(apptest::ClosedPort()) + "/"; },
         "Please connect to internet and retry.", "Please connect to internet and retry."},
        {"host that is no host name", [&] { settings.host = "results host"; }, "Errorcode S1",
         "Errorcode S1: Host not found"},
        {"server down", [&] { settings.port = apptest::ClosedPort(); }, "Errorcode S5",
         "Errorcode S5: HttpSendRequestA. error:7"},
        {"report missing", [&] { pdf += ".gone"; }, "Errorcode S11", "Errorcode S11: Failed to read the report"},
        {"report empty", [&] { pdf = testsupport::WriteFile(pdf + ".empty", ""); }, "Errorcode S11",
         "Errorcode S11: Failed to read the report"},
    };
    // The pdf path is restored the same way, since two cases change it.
    const std::string original = pdf;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings = reachable;
        pdf = original;
        c.change();
        const ResultsUpload::Outcome outcome = Run();
        EXPECT_EQ(ResultsUpload::Result::Failed, outcome.result);
        EXPECT_EQ(c.shown, outcome.shown);
        EXPECT_NE(std::string::npos, Logged(outcome).find(c.logged)) << Logged(outcome);
    }
    // None of them reached the server's script.
    EXPECT_EQ("", server->Received(1, "body"));
}

}  // namespace
