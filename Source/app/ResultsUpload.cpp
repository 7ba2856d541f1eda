#include "app/ResultsUpload.h"

#include "app/UploadClient.h"

#include <fstream>
#include <sstream>

namespace {

const char kWhere[] = "ResultsUpload::Run: ";

void Log(ResultsUpload::Outcome& outcome, wxLogLevel level, const std::string& text)
{
    outcome.log.push_back({level, kWhere + text});
}

ResultsUpload::Outcome& Fail(ResultsUpload::Outcome& outcome, const std::string& code, const std::string& detail)
{
    outcome.result = ResultsUpload::Result::Failed;
    outcome.shown = "Errorcode " + code;
    Log(outcome, wxLOG_Error, "Errorcode " + code + ": " + detail);
    return outcome;
}

// The whole file; false when it cannot be read or is empty (no report is ever empty).
bool ReadWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return false;
    bytes = content.str();
    return !bytes.empty();
}

// Records the failure of a request that got no answer and says so; a broken-off answer only
// leaves its log line.
// first names the announcement (codes S2 to S5), otherwise the upload (S6 to S9).
bool RequestFailed(ResultsUpload::Outcome& outcome, const UploadClient::Reply& reply, bool first)
{
    const int base = first ? 2 : 6;
    auto code = [&](int offset) { return "S" + std::to_string(base + offset); };
    switch (reply.outcome) {
    case UploadClient::Outcome::NoHandle:
        Fail(outcome, code(0), "Failed InternetOpen.");
        return true;
    case UploadClient::Outcome::NoConnection:
        Fail(outcome, code(1), "Failed InternetConnectA.");
        return true;
    case UploadClient::Outcome::NoRequest:
        Fail(outcome, code(2), "Failed HttpOpenRequestA.");
        return true;
    case UploadClient::Outcome::SendFailed:
        Fail(outcome, code(3), "HttpSendRequestA. error:" + std::to_string(reply.error));
        return true;
    case UploadClient::Outcome::Answered:
        break;
    }
    if (reply.readFailed)
        Log(outcome, wxLOG_Error, "InternetReadFile. error:" + std::to_string(reply.error));
    return false;
}

bool IsSuccessStatus(long status)
{
    return status >= 200 && status < 300;
}

}  // namespace

ResultsUpload::ResultsUpload(UploadSettings settings, const std::atomic<bool>* cancel)
    : m_settings(std::move(settings)), m_cancel(cancel)
{
}

ResultsUpload::Outcome ResultsUpload::Run(const SubmitterDetails& details, const std::string& pdfPath) const
{
    Outcome outcome;
    // libcurl is started before its first use; a failure to start is reported where the
    // connectivity check has passed, as the socket library's would be.
    const int started = UploadClient::Initialise();
    UploadClient client(m_settings, m_cancel);

    if (started == 0 && !client.CheckConnection(m_settings.connectivityUrl)) {
        outcome.shown = "Please connect to internet and retry.";
        Log(outcome, wxLOG_Error, outcome.shown);
        return outcome;
    }
    if (started != 0)
        return Fail(outcome, "S0", "WSAStartup failed: " + std::to_string(started));
    if (!UploadClient::LookUpHost(m_settings.host)) {
        Log(outcome, wxLOG_Error, "Host not found");
        return Fail(outcome, "S1", "Host not found");
    }

    // Nothing is sent for a report that cannot be read: an empty upload would look like one.
    std::string pdf;
    if (!ReadWhole(pdfPath, pdf))
        return Fail(outcome, "S11", "Failed to read the report " + pdfPath);
    const std::string base64 = UploadProtocol::Base64(pdf);
    pdf.clear();
    pdf.shrink_to_fit();

    const UploadClient::Reply announced =
        client.Post("application/x-www-form-urlencoded", UploadProtocol::AnnounceBody(m_settings.uploadKey, base64.size()));
    if (RequestFailed(outcome, announced, true))
        return outcome;

    const std::string token = UploadProtocol::Token(announced.body);
    if (!IsSuccessStatus(announced.httpStatus) || !UploadProtocol::IsAccepted(announced.body) ||
        !UploadProtocol::IsUsableToken(token)) {
        Log(outcome, wxLOG_Error, "Did not receive status ok message");
        outcome.statusMessage = UploadProtocol::StatusMessage(announced.body);
        return Fail(outcome, "S10", "PDF submission failed " + outcome.statusMessage);
    }

    for (const std::string* value : {&details.name, &details.company, &details.email, &details.notes})
        if (!UploadProtocol::CanCarry(*value))
            return Fail(outcome, "S8", "A field holds the form's boundary text.");
    const UploadClient::Reply uploaded =
        client.Post(std::string("multipart/form-data; boundary=") + UploadProtocol::Boundary,
                    UploadProtocol::UploadBody(token, details, base64));
    if (RequestFailed(outcome, uploaded, false))
        return outcome;
    // An error status means the upload did not arrive, whatever the body says.
    if (!IsSuccessStatus(uploaded.httpStatus))
        return Fail(outcome, "S9", "HTTP status " + std::to_string(uploaded.httpStatus));

    outcome.statusMessage = UploadProtocol::StatusMessage(uploaded.body);
    outcome.result = UploadProtocol::IsRefused(uploaded.body) ? Result::Refused : Result::Completed;
    Log(outcome, wxLOG_Info, "PDF submission completed " + outcome.statusMessage);
    return outcome;
}
