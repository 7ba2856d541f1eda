#pragma once

// The network side of the results upload over libcurl: the connectivity check, the host
// lookup and one HTTPS POST. Certificates are always verified (against the settings' file, or
// the system's store), only HTTPS is spoken to the server, redirects are not followed, and
// every step has a time limit. Blocking; meant for a worker thread. Nothing here logs, so no
// request body (which carries the upload key) can reach the log.

#include "app/UploadSettings.h"

#include <atomic>
#include <string>

class UploadClient {
public:
    /// How far one POST got.
    enum class Outcome {
        Answered,      ///< the server answered (the body may still be cut short: readFailed)
        NoHandle,      ///< no client handle could be made
        NoConnection,  ///< the server's address cannot be formed from the settings
        NoRequest,     ///< the request could not be set up
        SendFailed,    ///< no answer: refused, untrusted certificate, time-out, dropped
    };

    struct Reply {
        Outcome outcome = Outcome::NoHandle;
        /// libcurl's code of the failure (0 when none).
        long error = 0;
        /// The HTTP status of the answer; 0 without one.
        long httpStatus = 0;
        /// The answer's body broke off after its status had arrived; body is then empty.
        bool readFailed = false;
        /// At most UploadProtocol::ReplyLimit bytes of the answer's body.
        std::string body;
    };

    /// cancel, when given, aborts a running step as soon as it turns true.
    explicit UploadClient(UploadSettings settings, const std::atomic<bool>* cancel = nullptr);

    /// Initialises libcurl once per process; 0, or libcurl's failure code.
    static int Initialise();

    /// True when a connection to the address (its scheme, host and port) can be made.
    bool CheckConnection(const std::string& url) const;

    /// A host name of letters, digits, "." and "-", or an IPv6 address in brackets.
    static bool IsPlainHost(const std::string& host);

    /// True when the host is a plain host name (IsPlainHost) and resolves.
    static bool LookUpHost(const std::string& host);

    /// POSTs the body to the server's upload script with the one Content-Type header given.
    Reply Post(const std::string& contentType, const std::string& body) const;

    /// The address of the server's upload script; empty when the host is not a plain host
    /// name or address, or the port is out of range.
    static std::string ServerUrl(const std::string& host, int port);

private:
    UploadSettings m_settings;
    const std::atomic<bool>* m_cancel;
};
