// Takes PDF bytes that are already rendered, loads them into qpdf from memory, adds each
// attachment as an embedded file stream with a file specification, and writes the document back
// into out, encrypted with R4 AES when protection is on. Permissions arrive as a PDF permission
// bit mask and are mapped onto qpdf's separate flags. Any exception, whether thrown by qpdf or
// raised here for an attachment that cannot be read, is caught in one place, logged with path, and
// ends the call with false and an empty out.
#define POINTERHOLDER_TRANSITION 4
#include "pdf/PdfPackager.h"

#include "platform/AtomicFile.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <wx/log.h>

#include <qpdf/Buffer.hh>

#include <stdexcept>

bool PdfPackager::Write(const std::string& pdf, const std::vector<Attachment>& attachments,
                        const Protection& protection, const std::string& path, std::string& out)
{
    out.clear();
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // path is only the name qpdf gives the input in its messages; the bytes themselves come
        // from pdf.
        document.processMemoryFile(path.c_str(), pdf.data(), pdf.size());

        QPDFEmbeddedFileDocumentHelper embedded(document);
        for (const Attachment& attachment : attachments) {
            std::string data;
            std::string error;
            // ReadExisting opens with O_NOFOLLOW, so a link at the attachment's path fails; the
            // error is thrown so that the single catch below reports it like a qpdf failure.
            if (!platform::AtomicFile::ReadExisting(attachment.file, data, error))
                throw std::runtime_error("cannot read the attachment: " + error);
            QPDFEFStreamObjectHelper stream = QPDFEFStreamObjectHelper::createEFStream(document, data);
            // Only a name longer than four bytes ending in lower-case ".xml" counts: "invoice.xml"
            // gives text/xml, while "invoice.XML" or a bare ".xml" gives application/octet-stream.
            stream.setSubtype(attachment.name.size() > 4 && attachment.name.substr(attachment.name.size() - 4) == ".xml"
                                  ? "text/xml"
                                  : "application/octet-stream");
            QPDFFileSpecObjectHelper spec = QPDFFileSpecObjectHelper::createFileSpec(document, attachment.name, stream);
            if (!attachment.description.empty())
                spec.setDescription(attachment.description);
            // Embedded files are keyed by name, so a later attachment with the same name replaces
            // the earlier one.
            embedded.replaceEmbeddedFile(attachment.name, spec);
        }

        QPDFWriter writer(document);
        writer.setOutputMemory();
        if (protection.on) {
            const int p = protection.permissions;
            // Bit 0x4 allows printing and 0x800 allows it at full quality: 0x804 gives full, 0x4
            // alone gives low, and 0x800 without 0x4 gives none.
            const qpdf_r3_print_e print = (p & 0x4) == 0 ? qpdf_r3p_none : (p & 0x800) != 0 ? qpdf_r3p_full : qpdf_r3p_low;
            // Copying (0x10) also grants the accessibility extraction, which otherwise needs
            // 0x200.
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
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // The bytes are copied out of qpdf's buffer; out is filled only after a complete write.
        out.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const std::exception& e) {
        wxLogError("%s: %s: %s", "PdfPackager::Write", wxString::FromUTF8(path.c_str()), wxString::FromUTF8(e.what()));
        // Cleared again so that every false return leaves out empty.
        out.clear();
        return false;
    }
    return true;
}
