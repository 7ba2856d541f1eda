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

void PdfDoc::Header() {}

void PdfDoc::Footer()
{
    const double breakMargin = GetBreakMargin();
    const double rightMargin = GetRightMargin();
    SetY(-breakMargin / 2);
    const double x = GetX();
    SetX(rightMargin);
    SetTextColour(128);
    Cell(0, 12.0, wxString::Format("%d", PageNo()), 0, 0, PDF_ALIGN_CENTER, 0);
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
    SetLineWidth(previous);
}
