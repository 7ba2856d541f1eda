#pragma once

// What the results server's upload script expects, byte for byte: the announcement with the
// upload key and the report's encoded length, the upload as a multipart form, and the few things
// read from its short XML-like replies. Pure text work, without any network.

#include <string>

/// The submitter's details as typed into the submission form, in UTF-8.
struct SubmitterDetails {
    std::string name;
    std::string company;
    std::string email;
    std::string notes;
};

class UploadProtocol {
public:
    /// The server script both requests go to.
    static constexpr const char* Path = "/results/upload/upload.php";
    /// The multipart boundary the server has always been sent.
    static constexpr const char* Boundary = "1ab997efff76fe66657733";
    /// Only this many bytes of a reply are looked at.
    static constexpr size_t ReplyLimit = 1000;

    /// The standard Base64 text of the bytes ("=" fill, no line breaks).
    static std::string Base64(const std::string& bytes);

    /// The announcement's body: "api_key=<key>&filesize=<length of the Base64 text>".
    static std::string AnnounceBody(const std::string& uploadKey, size_t base64Length);

    /// The upload's multipart body: the token, the four details and the encoded report.
    /// Callers make sure that every value CanCarry().
    static std::string UploadBody(const std::string& token, const SubmitterDetails& details,
                                  const std::string& base64Pdf);

    /// False when the value holds the boundary: it could end its part and forge others.
    static bool CanCarry(const std::string& value);

    /// The announcement was accepted: its reply holds status="ok" (double quotes) in its first
    /// ReplyLimit bytes.
    static bool IsAccepted(const std::string& reply);
    /// The upload was refused: its reply holds status="fail" in its first ReplyLimit bytes.
    static bool IsRefused(const std::string& reply);
    /// The text between the first <token> and the first </token> after it; empty when missing.
    static std::string Token(const std::string& reply);
    /// The text between the first <statusmsg> and the first </statusmsg> after it; empty when
    /// missing.
    static std::string StatusMessage(const std::string& reply);
    /// A token that can go into the upload: present, one line, and carried safely.
    static bool IsUsableToken(const std::string& token);
};
