#pragma once

// The display list of a PDF document: what each page holds, in user units from the top-left
// corner of the page. Layout writes these records; nothing is drawn until the document is
// saved, so tests read positions, fonts and colours here without parsing a PDF.

#include <cstdint>
#include <string>
#include <vector>

/// A colour of the display list (8 bits per channel).
struct PdfColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const PdfColour& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const PdfColour& o) const { return !(*this == o); }
};

/// One drawing record of a page.
struct PdfOp {
    enum class Kind { Text, Rect, Line, Image };
    Kind kind = Kind::Text;
    /// Text: start of the baseline; Rect and Image: top-left corner; Line: start point.
    double x = 0;
    double y = 0;
    /// Text: advance width; Rect and Image: size; Line: end point.
    double w = 0;
    double h = 0;
    /// Text: UTF-8 text; Image: the PNG file's path.
    std::string text;
    /// Text: key of the registered font face (lower-case family, then the style), empty when
    /// no font was chosen.
    std::string font;
    /// Text: size in points.
    double size = 0;
    /// Text colour, fill colour of a rectangle, or the colour of a line.
    PdfColour colour;
    /// Line width of a line.
    double lineWidth = 0;

    /// A record of the kind with its box (or, for a line, its two points) and colour.
    static PdfOp Make(Kind kind, double x, double y, double w, double h, PdfColour colour = PdfColour())
    {
        PdfOp op;
        op.kind = kind;
        op.x = x;
        op.y = y;
        op.w = w;
        op.h = h;
        op.colour = colour;
        return op;
    }
    /// A text record at (x, baseline).
    static PdfOp MakeText(double x, double baseline, double width, std::string text, std::string font, double size,
                          PdfColour colour)
    {
        PdfOp op = Make(Kind::Text, x, baseline, width, 0, colour);
        op.text = std::move(text);
        op.font = std::move(font);
        op.size = size;
        return op;
    }
};

/// The records of one page in drawing order.
struct PdfPage {
    std::vector<PdfOp> ops;
};
