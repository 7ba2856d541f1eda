/*
 * A PdfDocument that registers "{nb}" as the page-count alias and gives the content width and
 * full-width rules. Each page runs the optional opening callback from SetRunningBands in Header,
 * and in Footer runs the closing callback before drawing the grey page number.
 */
#include "results/PdfDoc.h"

PdfDoc::PdfDoc(wxString language, int orientation, const wxString& unit, int paperFormat)
    : PdfDocument(orientation, unit, paperFormat)
{
    AliasNbPages("{nb}");
    this->language = language;
}

PdfDoc::~PdfDoc()
{
    language.clear();
}

double PdfDoc::GetContentWidth() const
{
    return GetPageWidth() - GetLeftMargin() - GetRightMargin();
}

void PdfDoc::Header()
{
    if (opening_)
        opening_();
}

void PdfDoc::Footer()
{
    if (closing_) {
        // The page number keeps the font the page's content ended in.
        const wxString family = GetFontFamily();
        const wxString style = GetFontStyle();
        const double size = GetFontSize();
        closing_();
        // The captured font is put back only when a family was set; with none, the closing band's
        // font stays for the number.
        if (!family.empty())
            SetFont(family, style, size);
    }
    const double breakMargin = GetBreakMargin();
    const double rightMargin = GetRightMargin();
    SetY(-breakMargin / 2);
    const double x = GetX();
    SetX(rightMargin);
    SetTextColour(128);
    Cell(0, 12.0, wxString::Format("%d", PageNo()), 0, 0, PDF_ALIGN_CENTER, 0);
    // The x saved before the number is restored, so the footer leaves the horizontal position as
    // it found it.
    SetX(x);
}

void PdfDoc::DrawHorizontalLine(double lineWidth)
{
    const double y = GetY();
    const double pageWidth = GetPageWidth();
    const double rightMargin = GetRightMargin();
    const double leftMargin = GetLeftMargin();
    const double previous = GetLineWidth();
    SetLineWidth(lineWidth);
    Line(leftMargin, y, pageWidth - rightMargin, y);
    // The previous line width is put back, so later drawing does not take the rule's width.
    SetLineWidth(previous);
}

void PdfDoc::SetRunningBands(std::function<void()> opening, std::function<void()> closing)
{
    opening_ = std::move(opening);
    closing_ = std::move(closing);
}
