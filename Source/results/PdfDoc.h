#pragma once

#include "pdf/PdfDocument.h"

#include <wx/string.h>

#include <functional>

/// The report's PDF document: the page set-up every report page is measured against, the
/// alias "{nb}" for the page count, no running header and the page number in grey at the foot
/// of every page.
class PdfDoc : public PdfDocument {
public:
    /// A document of the orientation, unit and paper (the report passes 1, "pt", 1: a US
    /// Letter page in points); language is kept and read by nothing.
    PdfDoc(wxString language, int orientation, const wxString& unit, int paperFormat);
    ~PdfDoc() override;

    /// The width between the left and the right margin (555.3070866141732 points for the
    /// report's set-up).
    double GetContentWidth() const;

    /// Pages have no running header.
    void Header() override;
    /// The page number, centred across the content width in a band 12 points high whose top
    /// lies half the break margin above the bottom edge, in grey and the current font.
    void Footer() override;

    /// A line of the width across the content width at the current y.
    void DrawHorizontalLine(double lineWidth);

    /// What each page that content runs on to opens with (below the top margin) and what the
    /// page it leaves closes with (at the position the content reached, above the page
    /// number): the report's bands while a page's content is written. Empty functions, the
    /// default, draw nothing.
    void SetRunningBands(std::function<void()> opening, std::function<void()> closing);

    wxString language;

private:
    std::function<void()> opening_;
    std::function<void()> closing_;
};
