#pragma once

#include "pdf/PdfFontSet.h"
#include "pdf/PdfOp.h"

#include <string>
#include <vector>

/// Draws a display list into PDF bytes with cairo's PDF surface and pango: text stays text
/// (subsets of the faces embedded), pictures are embedded from their PNG files.
class PdfRenderer {
public:
    /// The PDF of the pages (records in user units, scale points per unit, pages of
    /// width × height points) with the title, author and creator entries; false when cairo
    /// reports an error.
    static bool Render(const std::vector<PdfPage>& pages, const PdfFontSet& fonts, double scale, double width,
                       double height, const std::string& title, const std::string& author,
                       const std::string& creator, std::string& out);
};
