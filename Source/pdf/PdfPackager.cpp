#define POINTERHOLDER_TRANSITION 4
#include "pdf/PdfPackager.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <wx/log.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

// The whole file, read without following a link in its place; false when it cannot be read.
bool ReadAll(const std::string& path, std::string& out)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    close(fd);
    return n == 0;
}

}  // namespace

bool PdfPackager::Write(const std::string& pdf, const std::vector<Attachment>& attachments,
                        const Protection& protection, int fd, const std::string& path)
{
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        return false;
    }
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile(path.c_str(), pdf.data(), pdf.size());

        QPDFEmbeddedFileDocumentHelper embedded(document);
        for (const Attachment& attachment : attachments) {
            std::string data;
            if (!ReadAll(attachment.file, data))
                throw std::runtime_error("cannot read the attachment " + attachment.file);
            QPDFEFStreamObjectHelper stream = QPDFEFStreamObjectHelper::createEFStream(document, data);
            stream.setSubtype(attachment.name.size() > 4 && attachment.name.substr(attachment.name.size() - 4) == ".xml"
                                  ? "text/xml"
                                  : "application/octet-stream");
            QPDFFileSpecObjectHelper spec = QPDFFileSpecObjectHelper::createFileSpec(document, attachment.name, stream);
            if (!attachment.description.empty())
                spec.setDescription(attachment.description);
            embedded.replaceEmbeddedFile(attachment.name, spec);
        }

        QPDFWriter writer(document);
        writer.setOutputFile(path.c_str(), file, false);
        if (protection.on) {
            const int p = protection.permissions;
            const qpdf_r3_print_e print = (p & 0x4) == 0 ? qpdf_r3p_none : (p & 0x800) != 0 ? qpdf_r3p_full : qpdf_r3p_low;
            const bool copy = (p & 0x10) != 0;
            writer.setR4EncryptionParametersInsecure(protection.user.c_str(), protection.owner.c_str(),
                                                     copy || (p & 0x200) != 0,  // accessibility
                                                     copy,                      // extract
                                                     (p & 0x400) != 0,          // assemble
                                                     (p & 0x20) != 0,           // annotate and form
                                                     (p & 0x100) != 0,          // fill forms
                                                     (p & 0x8) != 0,            // modify other
                                                     print,
                                                     true,   // encrypt metadata
                                                     true);  // AES
        }
        writer.write();
    } catch (const std::exception& e) {
        wxLogError("%s: %s", "PdfPackager::Write", wxString::FromUTF8(e.what()));
        fclose(file);
        return false;
    }
    if (fflush(file) != 0 || fsync(fileno(file)) != 0) {
        wxLogError("%s: Cannot write %s", "PdfPackager::Write", wxString::FromUTF8(path.c_str()));
        fclose(file);
        return false;
    }
    return fclose(file) == 0;
}
