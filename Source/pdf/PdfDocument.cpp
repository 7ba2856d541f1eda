/*
 * Keeps a page model in user units. The constructor derives the points-per-unit scale, page size
 * and margins. Cell, line and image calls move a current position and append drawing records to
 * the last page, opening the first page on demand. AddPage runs the footer and header hooks with
 * page breaks disabled and restores the font and colours around them. Close ends the last page and
 * puts the page count in place of the alias. SaveAsFile checks each text's font, renders, packages
 * protection and attachments, and writes the file in one step.
 */
#include "pdf/PdfDocument.h"

#include "common/SystemUtils.h"
#include "pdf/PdfMarkupWriter.h"
#include "pdf/PdfPackager.h"
#include "pdf/PdfRenderer.h"
#include "platform/AtomicFile.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>

namespace {

std::string ToUtf8(const wxString& text)
{
    // Copies exactly length() bytes, so the result has no trailing terminator and empty text gives
    // an empty string.
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// Replaces every occurrence of what by with in text.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // An empty pattern would match at every position without advancing, so it is ignored.
    if (what.empty())
        return;
    // Searching resumes after the inserted text, so a replacement that contains what is not
    // matched again; alias {nb} with 12 in "{nb}/{nb}" gives "12/12".
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}

}  // namespace

PdfDocument::PdfDocument(int orientation, const wxString& unit, int paperFormat)
{
    // Any unit other than pt, cm or in is taken as millimetres: 72 / 25.4 ≈ 2.835 points per unit.
    if (unit == "pt")
        scale_ = 1.0;
    else if (unit == "cm")
        scale_ = 72.0 / 2.54;
    else if (unit == "in")
        scale_ = 72.0;
    else
        scale_ = 72.0 / 25.4;

    // Paper sizes in points: US Letter, US Legal, A4.
    double width = 612.0;
    double height = 792.0;
    // Any paper number other than 2 or 3 keeps Letter, 612 × 792 points.
    if (paperFormat == 2) {
        height = 1008.0;
    } else if (paperFormat == 3) {
        width = 210.0 * 72.0 / 25.4;
        height = 297.0 * 72.0 / 25.4;
    }
    // Any orientation other than 2 stays portrait.
    if (orientation == 2)
        std::swap(width, height);
    // Stored in user units: A4 in mm is 595.28 / 2.835 = 210 by 297.
    pageWidth_ = width / scale_;
    pageHeight_ = height / scale_;

    // 1 cm margins, the text inset of a cell a tenth of that, the page break 2 cm above the
    // bottom edge, and a first line feed as high as a line of 10-point text.
    const double margin = 72.0 / 2.54 / scale_;
    leftMargin_ = topMargin_ = rightMargin_ = margin;
    breakMargin_ = 2 * margin;
    cellMargin_ = margin / 10;
    lineWidth_ = 0.567 / scale_;
    lasth_ = 12.5 / scale_;
    x_ = leftMargin_;
    y_ = topMargin_;
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::AliasNbPages(const wxString& alias)
{
    alias_ = alias;
}

void PdfDocument::SetLeftMargin(double margin)
{
    leftMargin_ = margin;
    // The position is pulled right only once a page is open; AddPage places x at the margin for
    // the first page anyway.
    if (!pages_.empty() && x_ < margin)
        x_ = margin;
}

void PdfDocument::SetRightMargin(double margin)
{
    rightMargin_ = margin;
}

void PdfDocument::SetAutoPageBreak(bool on, double margin)
{
    autoPageBreak_ = on;
    breakMargin_ = margin;
}

void PdfDocument::EndPage()
{
    // inHook_ keeps NeedsPageBreak false while the footer draws, so footer content below the break
    // line does not start another page.
    inHook_ = true;
    Footer();
    inHook_ = false;
}

void PdfDocument::AddPage()
{
    // Once closed, no page is added, so the count put in place of the alias stays true.
    if (closed_)
        return;
    // The footer and the header draw with their own font and colours; the page's content
    // continues with the state it had.
    const wxString family = family_;
    const wxString style = style_;
    const double size = fontSize_;
    const std::string key = fontKey_;
    const PdfColour text = textColour_;
    const PdfColour fill = fillColour_;
    const PdfColour draw = drawColour_;
    const double lineWidth = lineWidth_;
    auto restore = [&] {
        family_ = family;
        style_ = style;
        fontSize_ = size;
        fontKey_ = key;
        textColour_ = text;
        fillColour_ = fill;
        drawColour_ = draw;
        lineWidth_ = lineWidth;
    };

    // The first page has no predecessor, so no footer runs before it.
    if (!pages_.empty())
        EndPage();
    // Restored before the header as well, so the header starts from the caller's state and not
    // from what the footer left.
    restore();
    pages_.emplace_back();
    x_ = leftMargin_;
    y_ = topMargin_;
    inHook_ = true;
    Header();
    inHook_ = false;
    restore();
    // Records where the header stopped, which GetPageTop reports.
    pageTop_ = y_;
}

void PdfDocument::SetX(double x)
{
    // Negative values count from the right edge: -20 on a 210 mm page gives 190.
    x_ = x >= 0 ? x : pageWidth_ + x;
}

void PdfDocument::SetY(double y)
{
    x_ = leftMargin_;
    y_ = y >= 0 ? y : pageHeight_ + y;
}

void PdfDocument::SetXY(double x, double y)
{
    // y first, because SetY moves x to the left margin and would overwrite the x asked for.
    SetY(y);
    SetX(x);
}

void PdfDocument::Ln(double h)
{
    x_ = leftMargin_;
    // Any negative h, not only the default -1, moves down by the last line's height.
    y_ += h < 0 ? lasth_ : h;
}

bool PdfDocument::NeedsPageBreak(double h) const
{
    // For A4 in mm with break margin 20, the break line is 277: at y 270 a cell 10 high reaches
    // 280 and needs a new page.
    return autoPageBreak_ && !inHook_ && !pages_.empty() && y_ + h > GetBreakLine();
}

void PdfDocument::AddOp(const PdfOp& op)
{
    // The first drawing opens the first page, which runs the header.
    if (pages_.empty())
        AddPage();
    pages_.back().ops.push_back(op);
}

void PdfDocument::AddText(double x, double baseline, const std::string& text)
{
    if (fontKey_.empty() && !text.empty())
        wxLogError("%s: No font is selected for the text \"%s\"", "PdfDocument::Cell", wxString::FromUTF8(text.c_str()));
    // The font set measures in points, so the width is divided by scale_ to store user units.
    AddOp(PdfOp::MakeText(x, baseline, fonts_.TextWidth(fontKey_, fontSize_, text) / scale_, text, fontKey_,
                          fontSize_, textColour_));
}

void PdfDocument::Cell(double w, double h, const wxString& text, int border, int ln, int align, int fill)
{
    // The cell's x is kept across the new page, which would otherwise start at the left margin.
    if (NeedsPageBreak(h)) {
        const double x = x_;
        AddPage();
        x_ = x;
    }
    // Width 0 stretches to the right margin: at x 10 on A4 in mm, 210 - 10 - 10 = 190.
    if (w == 0)
        w = pageWidth_ - rightMargin_ - x_;
    // The fill is recorded before the frame and the text, so both lie over it.
    if (fill != 0)
        FillRect(x_, y_, w, h);
    if (border == 1) {
        Line(x_, y_, x_ + w, y_);
        Line(x_ + w, y_, x_ + w, y_ + h);
        Line(x_, y_ + h, x_ + w, y_ + h);
        Line(x_, y_, x_, y_ + h);
    }
    if (!text.empty()) {
        const std::string utf8 = ToUtf8(text);
        const double width = fonts_.TextWidth(fontKey_, fontSize_, utf8) / scale_;
        // Left alignment indents by cellMargin_ and right alignment leaves the same inset at the
        // right; centring ignores it.
        double x = x_ + cellMargin_;
        if (align == PDF_ALIGN_CENTER)
            x = x_ + (w - width) / 2;
        else if (align == PDF_ALIGN_RIGHT)
            x = x_ + w - cellMargin_ - width;
        // The baseline is the cell's vertical middle plus 0.3 of the font size in user units.
        AddText(x, y_ + h / 2 + 0.3 * fontSize_ / scale_, utf8);
    }
    lasth_ = h;
    // Any ln other than 1 or 2 behaves like 0 and moves right by the cell width.
    if (ln == 1) {
        y_ += h;
        x_ = leftMargin_;
    } else if (ln == 2) {
        y_ += h;
    } else {
        x_ += w;
    }
}

bool PdfDocument::Image(const wxString& file, double x, double y, double w, double h)
{
    // Only the file's existence is checked here; the record stores its path, not its content.
    if (!wxFileName::FileExists(file)) {
        wxLogError("%s: Cannot read the picture %s", "PdfDocument::Image", file);
        return false;
    }
    PdfOp op = PdfOp::Make(PdfOp::Kind::Image, x, y, w, h);
    op.text = ToUtf8(file);
    AddOp(op);
    return true;
}

void PdfDocument::FillRect(double x, double y, double w, double h)
{
    AddOp(PdfOp::Make(PdfOp::Kind::Rect, x, y, w, h, fillColour_));
}

void PdfDocument::Line(double x1, double y1, double x2, double y2)
{
    PdfOp op = PdfOp::Make(PdfOp::Kind::Line, x1, y1, x2, y2, drawColour_);
    op.lineWidth = lineWidth_;
    AddOp(op);
}

void PdfDocument::SetTextColour(int r, int g, int b)
{
    // Each channel is converted to uint8_t, so a value outside 0–255 wraps modulo 256.
    textColour_ = PdfColour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

void PdfDocument::SetFillColour(int r, int g, int b)
{
    fillColour_ = PdfColour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

void PdfDocument::SetDrawColour(int r, int g, int b)
{
    drawColour_ = PdfColour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

bool PdfDocument::AddFont(const wxString& family, const wxString& style, const wxString& definitionFile)
{
    return fonts_.AddFont(family, style, definitionFile);
}

bool PdfDocument::SetFont(const wxString& family, const wxString& style, double size)
{
    // An empty family keeps the current family but still applies the style given, so SetFont("",
    // "B") switches the current family to bold.
    const wxString useFamily = family.empty() ? family_ : family;
    const std::string key = PdfFontSet::Key(useFamily, style);
    if (!fonts_.Has(key)) {
        // Logged once per face: a report asks for the same missing face on every page.
        if (std::find(unknownFonts_.begin(), unknownFonts_.end(), key) == unknownFonts_.end()) {
            unknownFonts_.push_back(key);
            wxLogError("%s: The font %s%s is not registered", "PdfDocument::SetFont", useFamily,
                       style.empty() ? wxString() : " " + style);
        }
        return false;
    }
    family_ = useFamily;
    style_ = style.Upper();
    fontKey_ = key;
    // A size of 0 or less keeps the current size.
    if (size > 0)
        fontSize_ = size;
    return true;
}

void PdfDocument::SetFontSize(double size)
{
    if (size > 0)
        fontSize_ = size;
}

double PdfDocument::GetStringWidth(const wxString& text) const
{
    return fonts_.TextWidth(fontKey_, fontSize_, ToUtf8(text)) / scale_;
}

bool PdfDocument::SetProtection(int permissions, const wxString& userPassword, const wxString& ownerPassword,
                                int method, int keyLength)
{
    // Any other method or key length is refused before protection_ changes.
    if (method != PDF_ENCRYPTION_AESV2 || keyLength != 128) {
        wxLogError("%s: Only AES with a 128-bit key is offered", "PdfDocument::SetProtection");
        return false;
    }
    protection_.on = true;
    protection_.permissions = permissions;
    protection_.user = ToUtf8(userPassword);
    // An empty owner password is replaced by a random hex string; the call answers false only when
    // the stored owner password is still empty.
    protection_.owner = ownerPassword.empty() ? ToUtf8(RandomHexString(32)) : ToUtf8(ownerPassword);
    return !protection_.owner.empty();
}

bool PdfDocument::AttachFile(const wxString& file, const wxString& name, const wxString& description)
{
    if (!wxFileName::FileExists(file)) {
        wxLogError("%s: The file %s does not exist", "PdfDocument::AttachFile", file);
        return false;
    }
    // An empty name takes the file's own name, with its extension, from the path.
    attachments_.push_back({ToUtf8(file), ToUtf8(name.empty() ? wxFileName(file).GetFullName() : name),
                            ToUtf8(description)});
    return true;
}

void PdfDocument::WriteXml(const wxString& markup)
{
    PdfMarkupWriter writer(*this);
    writer.Write(markup);
}

void PdfDocument::Close()
{
    if (closed_)
        return;
    // A document with no content still gets one page, so a saved file has at least one.
    if (pages_.empty())
        AddPage();
    EndPage();
    closed_ = true;
    // Without an alias the texts stay as written.
    if (alias_.empty())
        return;
    const std::string alias = ToUtf8(alias_);
    const std::string count = std::to_string(pages_.size());
    for (PdfPage& page : pages_)
        for (PdfOp& op : page.ops)
            if (op.kind == PdfOp::Kind::Text && op.text.find(alias) != std::string::npos) {
                ReplaceAll(op.text, alias, count);
                // The width is measured again because the count can be shorter or longer than the
                // alias; {nb} has 4 characters, while 120 has 3.
                op.w = fonts_.TextWidth(op.font, op.size, op.text) / scale_;
            }
}

bool PdfDocument::SaveAsFile(const wxString& path)
{
    // Close runs first, so the last footer and the page count are in the display list before it is
    // checked and drawn.
    Close();
    saveError_.clear();
    // Each failure is logged and kept for the caller, which may tell the person why.
    const auto fail = [this](const wxString& text) {
        saveError_ = text;
        wxLogError("%s: %s", "PdfDocument::SaveAsFile", text);
        return false;
    };

    // Every text must have a face that can still be read, or the file would lie about its
    // content; nothing is created then.
    std::vector<std::string> checked;
    for (const PdfPage& page : pages_)
        for (const PdfOp& op : page.ops) {
            if (op.kind != PdfOp::Kind::Text || op.text.empty())
                continue;
            if (op.font.empty())
                return fail(wxString::Format("A text has no font; %s not written", path));
            // checked holds each font already found readable, so each face is tested once however
            // many texts use it.
            if (std::find(checked.begin(), checked.end(), op.font) != checked.end())
                continue;
            if (!fonts_.FilesReadable(op.font))
                return fail(wxString::Format("A font is missing; %s not written", path));
            checked.push_back(op.font);
        }

    std::string bytes;
    // Page size goes to the renderer in points, converted back from user units.
    if (!PdfRenderer::Render(pages_, fonts_, scale_, pageWidth_ * scale_, pageHeight_ * scale_,
                             ToUtf8(title_), ToUtf8(author_), ToUtf8(creator_), bytes))
        return fail(wxString::Format("The pages of %s could not be drawn", path));

    std::vector<PdfPackager::Attachment> attachments;
    for (const Attachment& a : attachments_)
        attachments.push_back({a.file, a.name, a.description});
    PdfPackager::Protection protection{protection_.on, protection_.permissions, protection_.user, protection_.owner};
    const std::string file = ToUtf8(path);
    std::string packed;
    // The packager applies protection and attachments and returns the finished bytes in packed.
    if (!PdfPackager::Write(bytes, attachments, protection, file, packed))
        return fail(wxString::Format("Failed to write %s", path));
    // The document is written beside its name and moved there whole, so that a power cut
    // leaves no empty or torn file under it; it never replaces an existing file nor goes
    // through a link planted in its place.
    std::string error;
    if (!platform::AtomicFile::WriteNoReplace(file, packed, error)) {
        wxLogError("%s: Cannot create %s: %s", "PdfDocument::SaveAsFile", path, wxString::FromUTF8(error));
        // The caller learns the report's own name and the system's reason, the text after the
        // last ": " ("No space left on device"), not the temporary file's name.
        const size_t reason = error.rfind(": ");
        // An error without ": " is kept whole after the path.
        saveError_ = path + ": " + wxString::FromUTF8(reason == std::string::npos ? error : error.substr(reason + 2));
        return false;
    }
    return true;
}
