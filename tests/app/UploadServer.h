#pragma once

// A local stand-in for the results server (upload_server.py) over HTTPS on 127.0.0.1, with
// certificates of two test authorities made by the openssl program when a test starts. Nothing
// leaves the machine.

#include "platform/Process.h"

#include <string>
#include <vector>

namespace apptest {

/// Two certificate authorities, each with a server certificate for localhost and 127.0.0.1.
struct TestCertificates {
    std::string caFile;      // the authority the client is told to trust
    std::string serverCert;  // signed by it
    std::string serverKey;
    std::string otherCert;   // signed by another authority, unknown to the client
    std::string otherKey;
};

/// Makes the certificates in a new folder of the test's scratch space; fails the test when the
/// openssl program fails.
TestCertificates MakeCertificates();

/// The server, started at construction and killed at destruction.
class UploadServer {
public:
    /// answers as upload_server.py takes them, one per request in turn.
    UploadServer(const std::string& cert, const std::string& key, const std::vector<std::string>& answers);

    int Port() const { return m_port; }
    /// Request n (from 1) as received: "headers" or "body"; empty when it did not arrive.
    std::string Received(int n, const std::string& part) const;

private:
    platform::Process m_process;
    std::string m_record;
    int m_port = 0;
};

/// A loopback port on which nothing listens.
int ClosedPort();

}  // namespace apptest
