/*
 * Carries out the upload's network steps with libcurl easy handles, each one made for a single
 * step and freed by CurlHandle. SetCommonOptions gives every transfer certificate checks, time
 * limits, no redirects and the cancel check. CheckConnection only connects, LookUpHost resolves
 * through getaddrinfo, and Post sends one request and sorts its result into an Outcome.
 * IsPlainHost guards both the building of the address and the lookup.
 */
#include "app/UploadClient.h"

#include "app/UploadProtocol.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include <netdb.h>
#include <sys/socket.h>

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Keeps the first ReplyLimit bytes and swallows the rest, so that a long answer is read to its
// end instead of breaking the transfer.
size_t KeepHead(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<std::string*>(user);
    // Returning n, the full count, keeps the transfer going; a smaller count would make libcurl
    // abort with a write error. Example: with the body ReplyLimit - 10 bytes long and a 50-byte
    // chunk arriving, 10 bytes are kept and 50 returned.
    const size_t n = size * count;
    if (body->size() < UploadProtocol::ReplyLimit)
        body->append(data, std::min(n, UploadProtocol::ReplyLimit - body->size()));
    return n;
}

int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // A nonzero return makes libcurl abort the transfer; with no flag given, it never cancels.
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

}  // namespace

bool UploadClient::IsPlainHost(const std::string& host)
{
    // 253 characters is the longest DNS name.
    if (host.empty() || host.size() > 253)
        return false;
    if (host.front() == '[')  // an IPv6 address
        return host.size() > 2 && host.back() == ']' &&
               host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
    return host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
               std::string::npos &&
           host.front() != '-' && host.front() != '.';
}

namespace {

// The options every transfer shares: verified TLS, time limits, no signals (worker thread),
// the cancel check.
bool SetCommonOptions(CURL* curl, const UploadSettings& settings, const std::atomic<bool>* cancel)
{
    // NOSIGNAL keeps libcurl from using signals, which are unsafe in a multithreaded program.
    // NOPROGRESS must be 0 for the progress callback, and so the cancel check, to be called.
    // VERIFYHOST 2 requires the certificate to match the host name.
    bool ok = curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_TIMEOUT, settings.transferTimeoutSeconds) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancel) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel) == CURLE_OK;
    // A named file is the only trust: the system's folder of certificates is then left out.
    if (ok && !settings.caFile.empty())
        ok = curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caFile.c_str()) == CURLE_OK &&
             curl_easy_setopt(curl, CURLOPT_CAPATH, static_cast<char*>(nullptr)) == CURLE_OK;
    return ok;
}

}  // namespace

UploadClient::UploadClient(UploadSettings settings, const std::atomic<bool>* cancel)
    : m_settings(std::move(settings)), m_cancel(cancel)
{
}

int UploadClient::Initialise()
{
    static std::once_flag once;
    static int result = 0;
    // call_once runs the global setup a single time even when threads call at once. Every later
    // call returns that first result, a failure included.
    std::call_once(once, [] { result = static_cast<int>(curl_global_init(CURL_GLOBAL_DEFAULT)); });
    return result;
}

std::string UploadClient::ServerUrl(const std::string& host, int port)
{
    if (!IsPlainHost(host) || port < 1 || port > 65535)
        return std::string();
    return "https://" + host + ":" + std::to_string(port) + UploadProtocol::Path;
}

bool UploadClient::CheckConnection(const std::string& url) const
{
    CurlHandle curl(curl_easy_init());
    if (!curl || url.empty())
        return false;
    // CONNECT_ONLY stops once the connection is made, with the TLS handshake for https, and sends
    // no request. Only http and https addresses are accepted.
    if (!SetCommonOptions(curl.get(), m_settings, m_cancel) ||
        curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str()) != CURLE_OK ||
        curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L) != CURLE_OK)
        return false;
    return curl_easy_perform(curl.get()) == CURLE_OK;
}

bool UploadClient::LookUpHost(const std::string& host)
{
    // Anything but a host name or address is refused before a name server is asked.
    if (!IsPlainHost(host))
        return false;
    std::string name = host;
    // getaddrinfo takes an IPv6 address without its brackets.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    if (name.empty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    // Only the success of the lookup matters; the addresses found are freed unread.
    if (found != nullptr)
        freeaddrinfo(found);
    return result == 0;
}

UploadClient::Reply UploadClient::Post(const std::string& contentType, const std::string& body) const
{
    Reply reply;
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return reply;

    const std::string url = ServerUrl(m_settings.host, m_settings.port);
    // Only https is allowed for this transfer, whatever the address says.
    if (url.empty() || curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str()) != CURLE_OK ||
        curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https") != CURLE_OK) {
        reply.outcome = Outcome::NoConnection;
        return reply;
    }

    // The one Content-Type line; no Accept line and no "Expect: 100-continue" pause.
    HeaderList headers(curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str()));
    if (headers)
        headers.reset(curl_slist_append(headers.release(), "Accept:"));
    if (headers)
        headers.reset(curl_slist_append(headers.release(), "Expect:"));
    std::string received;
    if (!headers || !SetCommonOptions(curl.get(), m_settings, m_cancel) ||
        curl_easy_setopt(curl.get(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) != CURLE_OK ||
        curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "WinSock") != CURLE_OK ||
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get()) != CURLE_OK ||
        curl_easy_setopt(curl.get(), CURLOPT_POST, 1L) != CURLE_OK ||
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) != CURLE_OK ||
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.data()) != CURLE_OK ||
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, KeepHead) != CURLE_OK ||
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received) != CURLE_OK) {
        reply.outcome = Outcome::NoRequest;
        return reply;
    }

    // POSTFIELDS does not copy the body, so body must stay alive through this call.
    const CURLcode result = curl_easy_perform(curl.get());
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.httpStatus);
    reply.error = static_cast<long>(result);
    // A failure with no status at all means nothing came back, while a failure after a status
    // still counts as answered. Example: 200 arrives, then the connection drops mid-body, giving
    // outcome Answered, readFailed true and an empty body.
    if (result != CURLE_OK && reply.httpStatus == 0) {
        reply.outcome = Outcome::SendFailed;
        return reply;
    }
    reply.outcome = Outcome::Answered;
    // An answer that broke off counts as an empty one: a part of it proves nothing.
    reply.readFailed = result != CURLE_OK;
    if (!reply.readFailed)
        reply.body = std::move(received);
    return reply;
}
