#pragma once

#include <string>
#include <vector>

/// The last step of saving a PDF: qpdf reads the drawn pages, embeds the attached files and
/// writes the document, encrypted when protection is asked for, into memory.
class PdfPackager {
public:
    struct Attachment {
        std::string file;
        std::string name;
        std::string description;
    };
    struct Protection {
        bool on = false;
        int permissions = 0;
        std::string user;
        std::string owner;
    };

    /// Packs the PDF bytes with the attachments (read now, never through a link) and the
    /// protection (AES with a 128-bit key) into out; path names the file in messages. False,
    /// with a log line, when anything fails. Passwords never reach a log or a command line.
    static bool Write(const std::string& pdf, const std::vector<Attachment>& attachments,
                      const Protection& protection, const std::string& path, std::string& out);
};
