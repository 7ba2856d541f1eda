#pragma once

#include "pdf/PdfFontSet.h"
#include "pdf/PdfOp.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

/// Alignment of a cell's text.
enum PdfAlign { PDF_ALIGN_LEFT = 0, PDF_ALIGN_CENTER = 1, PDF_ALIGN_RIGHT = 2 };

/// Encryption methods of SetProtection; only AES with a 128-bit key is offered.
enum PdfEncryption { PDF_ENCRYPTION_AESV2 = 2 };

/// Permission bits of SetProtection (the PDF standard's /P bits).
enum PdfPermission {
    PDF_PERMISSION_PRINT = 0x04,
    PDF_PERMISSION_MODIFY = 0x08,
    PDF_PERMISSION_COPY = 0x10,
    PDF_PERMISSION_ANNOT = 0x20,
    PDF_PERMISSION_FILLFORM = 0x100,
    PDF_PERMISSION_EXTRACT = 0x200,
    PDF_PERMISSION_ASSEMBLE = 0x400,
    PDF_PERMISSION_HLPRINT = 0x800,
};

/// A PDF document: pages in the page model that the report's code is written against (page
/// size and margins, a current position, cells and line feeds, automatic page breaks, header
/// and footer hooks, the total-page alias), the markup writer, metadata, protection and
/// attached files. Pages are held as a display list (PdfOp) and drawn with cairo and pango
/// only when the document is saved; qpdf then encrypts it and embeds the attachments.
///
/// Nothing here throws: a failure logs and answers false.
class PdfDocument {
public:
    /// A document of the orientation (1 portrait, 2 landscape), unit ("pt", "mm", "cm", "in")
    /// and paper (1 US Letter, 2 Legal, 3 A4) with 1 cm margins, the automatic page break 2 cm
    /// above the bottom edge, and no page yet.
    PdfDocument(int orientation = 1, const wxString& unit = "mm", int paperFormat = 3);
    virtual ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    /// Runs when a page begins; draws nothing here.
    virtual void Header() {}
    /// Runs when a page ends, before the next one begins and when the document is closed;
    /// draws nothing here.
    virtual void Footer() {}

    /// Declares the text that the total number of pages replaces in every text at saving.
    void AliasNbPages(const wxString& alias = "{nb}");
    /// Ends the current page (its footer) and opens the next one (its header).
    void AddPage();
    /// The number of the current page, from 1; 0 before the first page.
    int PageNo() const { return static_cast<int>(pages_.size()); }

    double GetPageWidth() const { return pageWidth_; }
    double GetPageHeight() const { return pageHeight_; }
    double GetLeftMargin() const { return leftMargin_; }
    double GetRightMargin() const { return rightMargin_; }
    double GetTopMargin() const { return topMargin_; }
    double GetBreakMargin() const { return breakMargin_; }
    void SetLeftMargin(double margin);
    void SetRightMargin(double margin);
    void SetTopMargin(double margin) { topMargin_ = margin; }
    /// Turns the automatic page break on or off, with its distance from the bottom edge.
    void SetAutoPageBreak(bool on, double margin);
    /// The y from which content makes a new page: page height less the break margin.
    double GetBreakLine() const { return pageHeight_ - breakMargin_; }
    /// The y where the current page's own content begins: below whatever its header drew.
    /// Content that starts there gains nothing from a new page.
    double GetPageTop() const { return pageTop_; }
    /// Makes y the place where the current page's own content begins: what lies above it (a
    /// band written as content, the space left below the band) belongs to the page's top.
    void SetPageTop(double y) { pageTop_ = y; }

    double GetX() const { return x_; }
    double GetY() const { return y_; }
    /// x from the left edge, or from the right edge when negative.
    void SetX(double x);
    /// y from the top edge, or from the bottom edge when negative; x goes to the left margin.
    void SetY(double y);
    void SetXY(double x, double y);

    /// Back to the left margin and down by h, or by the height of the last line written.
    void Ln(double h = -1);
    /// Sets the height of the last line written (what Ln moves down by default).
    void SetLastHeight(double h) { lasth_ = h; }
    /// A cell of width w (0: up to the right margin) and height h holding one line of text,
    /// with a frame when border is 1; ln 0 leaves the position right of the cell, 1 at the
    /// start of the next line, 2 below the cell. Starts a new page first when the cell would
    /// cross the break line.
    void Cell(double w, double h, const wxString& text, int border = 0, int ln = 0,
              int align = PDF_ALIGN_LEFT, int fill = 0);
    /// A picture from a PNG file at (x, y) of size w × h; false when the file cannot be read.
    bool Image(const wxString& file, double x, double y, double w, double h);
    /// A filled rectangle in the fill colour.
    void FillRect(double x, double y, double w, double h);
    /// A line in the draw colour and line width.
    void Line(double x1, double y1, double x2, double y2);

    void SetTextColour(int grey) { SetTextColour(grey, grey, grey); }
    void SetTextColour(int r, int g, int b);
    void SetTextColour(const PdfColour& colour) { textColour_ = colour; }
    PdfColour GetTextColour() const { return textColour_; }
    void SetFillColour(int r, int g, int b);
    void SetDrawColour(int r, int g, int b);
    double GetLineWidth() const { return lineWidth_; }
    void SetLineWidth(double width) { lineWidth_ = width; }

    /// Registers a face from a font definition file (see PdfFontSet).
    bool AddFont(const wxString& family, const wxString& style, const wxString& definitionFile);
    /// Selects a registered face (an empty family keeps the current one) at the size in
    /// points; an unknown face keeps the current font and logs once per face.
    bool SetFont(const wxString& family, const wxString& style = wxString(), double size = 0);
    void SetFontSize(double size);
    wxString GetFontFamily() const { return family_; }
    wxString GetFontStyle() const { return style_; }
    double GetFontSize() const { return fontSize_; }
    /// The key of the current face; empty before a face was chosen.
    const std::string& GetFontKey() const { return fontKey_; }
    /// The width of the text in the current font.
    double GetStringWidth(const wxString& text) const;
    /// The document's faces.
    const PdfFontSet& Fonts() const { return fonts_; }

    void SetTitle(const wxString& title) { title_ = title; }
    void SetAuthor(const wxString& author) { author_ = author; }
    void SetCreator(const wxString& creator) { creator_ = creator; }
    wxString GetTitle() const { return title_; }

    /// Encrypts the saved file with the permission bits, the user password (may be empty:
    /// anyone may open it) and the owner password (empty: a random one). Only AES with a
    /// 128-bit key is offered; anything else is refused with false.
    bool SetProtection(int permissions, const wxString& userPassword, const wxString& ownerPassword,
                       int method = PDF_ENCRYPTION_AESV2, int keyLength = 128);

    /// Embeds the file under the name when saving; false when the file does not exist now.
    bool AttachFile(const wxString& file, const wxString& name, const wxString& description);

    /// Renders the markup (tables, fonts, bold, line breaks, headings, images) at the current
    /// position; ill-formed markup writes nothing and logs why.
    void WriteXml(const wxString& markup);

    /// Ends the last page and puts the page count in place of the alias. Saving does it.
    void Close();

    /// Writes the document into a new file, whole or not at all: written beside its name
    /// (path + ".XXXXXX.part") and moved there in one step, never over an existing entry. False
    /// with a log line on any failure, and then no file of the name is left behind by this call.
    bool SaveAsFile(const wxString& path);
    /// Why the last SaveAsFile failed, for the person who waits for the file: as its log line
    /// says, or, when the file could not be written, its path and the system's reason
    /// ("<path>: No space left on device"); empty after one that succeeded.
    const wxString& GetSaveError() const { return saveError_; }

    /// Points per user unit.
    double GetScaleFactor() const { return scale_; }

    /// The display list: every page's drawing records.
    const std::vector<PdfPage>& GetPages() const { return pages_; }

    /// Adds a record to the current page (the markup writer's output).
    void AddOp(const PdfOp& op);
    /// True while a footer or header is being written (no automatic page break then).
    bool InPageHook() const { return inHook_; }
    /// True when a page is open and content of height h at the current y would cross the
    /// break line.
    bool NeedsPageBreak(double h) const;

private:
    struct Protection {
        bool on = false;
        int permissions = 0;
        std::string user;
        std::string owner;
    };
    struct Attachment {
        std::string file;
        std::string name;
        std::string description;
    };
    // Ends the open page with its footer.
    void EndPage();
    // The text drawn for a cell line.
    void AddText(double x, double baseline, const std::string& text);

    double scale_ = 1.0;
    double pageWidth_ = 0;
    double pageHeight_ = 0;
    double leftMargin_ = 0;
    double topMargin_ = 0;
    double rightMargin_ = 0;
    double breakMargin_ = 0;
    double cellMargin_ = 0;
    bool autoPageBreak_ = true;
    double x_ = 0;
    double y_ = 0;
    double lasth_ = 0;
    double pageTop_ = 0;
    double lineWidth_ = 0;
    bool inHook_ = false;
    bool closed_ = false;
    wxString saveError_;
    std::vector<PdfPage> pages_;

    PdfFontSet fonts_;
    wxString family_;
    wxString style_;
    double fontSize_ = 0;
    std::string fontKey_;
    std::vector<std::string> unknownFonts_;
    PdfColour textColour_;
    PdfColour fillColour_;
    PdfColour drawColour_;

    wxString alias_;
    wxString title_;
    wxString author_;
    wxString creator_;
    Protection protection_;
    std::vector<Attachment> attachments_;
};
