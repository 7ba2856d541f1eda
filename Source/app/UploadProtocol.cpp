/*
 * Builds the two request bodies the upload script takes and reads its replies, all as plain
 * strings. The announcement carries the length of the Base64 report, so Base64 runs before
 * AnnounceBody, and its text later goes whole into UploadBody. Token takes the token out of the
 * announcement's reply; IsUsableToken and CanCarry decide what may enter the multipart body. Every
 * reply reader looks only at the first ReplyLimit bytes.
 */
#include "app/UploadProtocol.h"

#include <openssl/evp.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const char kCrlf[] = "\r\n";

// The text between the first opening tag and the first closing tag after it.
std::string Element(const std::string& reply, const std::string& name)
{
    // A tag that begins or ends past ReplyLimit bytes counts as missing: a <token> at byte 990
    // whose closing tag starts at byte 1010 gives an empty result.
    const std::string head = reply.substr(0, UploadProtocol::ReplyLimit);
    const std::string open = "<" + name + ">";
    const size_t start = head.find(open);
    if (start == std::string::npos)
        return std::string();
    const size_t from = start + open.size();
    const size_t end = head.find("</" + name + ">", from);
    if (end == std::string::npos)
        return std::string();
    return head.substr(from, end - from);
}

bool HeadContains(const std::string& reply, const char* text)
{
    return reply.substr(0, UploadProtocol::ReplyLimit).find(text) != std::string::npos;
}

// One line of the multipart body, ended by CRLF.
void Line(std::string& body, const std::string& text)
{
    body += text;
    body += kCrlf;
}

std::string Disposition(const char* name)
{
    return std::string("Content-Disposition: form-data; name=\"") + name + "\"";
}

}  // namespace

std::string UploadProtocol::Base64(const std::string& bytes)
{
    if (bytes.empty())
        return std::string();
    // Four characters for each started triplet, plus one byte for the terminating zero that
    // EVP_EncodeBlock writes. For example, 4 bytes need 4 * 2 + 1 = 9.
    std::vector<unsigned char> text(4 * ((bytes.size() + 2) / 3) + 1);
    // EVP_EncodeBlock takes an int length; a report is far below 1.5 GB, yet encode in blocks of
    // whole triplets so that no length is ever cut.
    const size_t block = 3 * (1u << 20);
    size_t written = 0;
    // Each block of 3 MiB is a whole number of triplets, so only the last block can end in '='
    // fill and the pieces join into one text. written counts characters without the terminating
    // zeros, so each block's zero is overwritten by the next block.
    for (size_t at = 0; at < bytes.size(); at += block) {
        const size_t n = std::min(block, bytes.size() - at);
        written += static_cast<size_t>(EVP_EncodeBlock(text.data() + written,
                                                       reinterpret_cast<const unsigned char*>(bytes.data()) + at,
                                                       static_cast<int>(n)));
    }
    return std::string(reinterpret_cast<const char*>(text.data()), written);
}

std::string UploadProtocol::AnnounceBody(const std::string& uploadKey, size_t base64Length)
{
    return "api_key=" + uploadKey + "&filesize=" + std::to_string(base64Length);
}

std::string UploadProtocol::UploadBody(const std::string& token, const SubmitterDetails& details,
                                       const std::string& base64Pdf)
{
    std::string body;
    // Room for the report and the notes plus the part headers, so appending the report does not
    // reallocate.
    body.reserve(base64Pdf.size() + details.notes.size() + 1024);
    const std::string delimiter = std::string("--") + Boundary;
    // The parts go out in this fixed order under these field names. The pointers refer to the
    // arguments, which outlive the loop.
    const std::pair<const char*, const std::string*> fields[] = {{"token", &token},
                                                                 {"username", &details.name},
                                                                 {"company", &details.company},
                                                                 {"email", &details.email},
                                                                 {"notes", &details.notes}};
    for (const auto& field : fields) {
        Line(body, delimiter);
        Line(body, Disposition(field.first));
        Line(body, "");
        Line(body, *field.second);
    }
    Line(body, delimiter);
    Line(body, Disposition("pdf"));
    Line(body, "Content-Transfer-Encoding: base64");
    Line(body, "");
    Line(body, base64Pdf);
    // The delimiter with two trailing dashes closes the form.
    Line(body, delimiter + "--");
    Line(body, "");
    return body;
}

bool UploadProtocol::CanCarry(const std::string& value)
{
    return value.find(Boundary) == std::string::npos;
}

bool UploadProtocol::IsAccepted(const std::string& reply)
{
    return HeadContains(reply, "status=\"ok\"");
}

bool UploadProtocol::IsRefused(const std::string& reply)
{
    return HeadContains(reply, "status=\"fail\"");
}

std::string UploadProtocol::Token(const std::string& reply)
{
    return Element(reply, "token");
}

std::string UploadProtocol::StatusMessage(const std::string& reply)
{
    return Element(reply, "statusmsg");
}

bool UploadProtocol::IsUsableToken(const std::string& token)
{
    // A CR or LF would break the token's single line in its part.
    return !token.empty() && token.find_first_of("\r\n") == std::string::npos && CanCarry(token);
}
