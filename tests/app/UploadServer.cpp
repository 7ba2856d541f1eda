/*
 * Starts a local HTTPS test server as a python3 child process and makes the certificates it serves
 * with the openssl program. MakeCertificates builds two separate authority and server pairs in a
 * fresh temporary folder, one for the authority the client trusts and one it does not know. The
 * UploadServer constructor passes a certificate, its key, a record folder and the canned answers
 * to the script, then blocks until the script prints its port. Received later reads files named
 * request-<n>.<part> from that record folder. ClosedPort finds a loopback port with no listener,
 * for connection-refused cases.
 */
#include "UploadServer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace apptest {

namespace {

// Prepends the program name to the arguments and runs it. A failed run reports openssl's error
// output; the assertion returns only from this helper, and the caller goes on.
void OpenSsl(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const platform::Process::Result result = platform::Process::Run(argv);
    ASSERT_TRUE(result.status.Success()) << result.errors;
}

// An authority and a server certificate it signs, both on the P-256 curve (fast to make).
void MakePair(const std::string& dir, const std::string& name, std::string& ca, std::string& cert, std::string& key)
{
    ca = dir + "/" + name + "-ca.pem";
    const std::string caKey = dir + "/" + name + "-ca.key";
    cert = dir + "/" + name + "-server.pem";
    key = dir + "/" + name + "-server.key";
    const std::string request = dir + "/" + name + "-server.csr";
    const std::string extensions =
        testsupport::WriteFile(dir + "/" + name + ".ext", "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    // A self-signed authority certificate. CA:TRUE and keyCertSign let it sign the server
    // certificate below. -nodes leaves the key unencrypted so the later commands need no
    // passphrase.
    OpenSsl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", caKey,
             "-out", ca, "-days", "2", "-subj", "/CN=Test authority " + name, "-addext",
             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"});
    // A new server key and a signing request for CN=localhost.
    OpenSsl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out",
             request, "-subj", "/CN=localhost"});
    OpenSsl({"x509", "-req", "-in", request, "-CA", ca, "-CAkey", caKey, "-CAcreateserial", "-out", cert, "-days", "2",
             "-extfile", extensions});
}

}  // namespace

TestCertificates MakeCertificates()
{
    const std::string dir = testsupport::MakeTempDir("certs");
    TestCertificates made;
    std::string otherCa;
    MakePair(dir, "trusted", made.caFile, made.serverCert, made.serverKey);
    // This pair's authority path is dropped, so the other certificate chains to an authority the
    // client is never given.
    MakePair(dir, "other", otherCa, made.otherCert, made.otherKey);
    return made;
}

UploadServer::UploadServer(const std::string& cert, const std::string& key, const std::vector<std::string>& answers)
    : m_record(testsupport::MakeTempDir("received"))
{
    // The answers follow the four fixed arguments, in the order the script is to use them.
    std::vector<std::string> argv{"/usr/bin/python3", SORVANE_TESTS_APP_DIR "/upload_server.py", cert, key, m_record};
    argv.insert(argv.end(), answers.begin(), answers.end());
    platform::Process::Options options;
    options.output = platform::Process::Stream::Pipe;
    if (!m_process.Start(argv, options)) {
        ADD_FAILURE() << "the test server did not start";
        return;
    }
    // The server prints its port once it listens: blocking reads of that line (the pipe is
    // handed over non-blocking).
    const int fd = m_process.OutputFd();
    // Clears O_NONBLOCK so each read waits for the server instead of returning at once with no
    // data.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string line;
    char c = 0;
    // Reads one byte at a time up to the newline, keeping at most 16 characters. End of file or a
    // read error stops the loop early. An empty line gives port 0, which the expectation below
    // flags.
    while (line.size() < 16 && read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    m_port = line.empty() ? 0 : std::stoi(line);
    EXPECT_GT(m_port, 0) << "the test server gave no port";
}

std::string UploadServer::Received(int n, const std::string& part) const
{
    // For example, Received(2, "body") reads <record>/request-2.body.
    return testsupport::ReadFile(m_record + "/request-" + std::to_string(n) + "." + part);
}

int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

}  // namespace apptest
