#pragma once

#include "pdf/PdfOp.h"

#include <libxml/tree.h>
#include <wx/string.h>

#include <string>
#include <vector>

class PdfDocument;

/// Lays out report markup on a document's pages at its current position: tables (column
/// groups, spans, padding, alignment, background colours, nested tables), fonts, bold, line
/// breaks, headings and pictures.
///
/// The rules where markup leaves room:
/// - columns take their declared widths; columns without one share what the table's width
///   leaves over; declared widths wider than the room are scaled down to fit;
/// - a cell is its content plus its padding on each side, so an empty cell is two paddings
///   high; whitespace-only text is no content; other text keeps its spaces and wraps at them
///   (a word wider than its cell breaks at its soft hyphens, U+00AD, shown as a hyphen where it
///   breaks and nowhere else, and failing those between characters);
/// - a line is 1.25 times its largest font high, but a cell holding a single line of text is
///   never higher than a line of the font the markup is written with: larger text reaches into
///   its padding and the rows around it;
/// - a table that a page can hold is never split: when it does not fit below the current
///   position it starts on the next page, with the text and headings written before it in the
///   same markup; a longer table breaks between rows (rows joined by a row span stay together)
///   and never inside one; a row taller than a page is placed whole;
/// - pictures stand on lines of their own, sized in points, keeping their aspect ratio when
///   one dimension is given; a picture wider than its room is scaled down;
/// - unknown elements are skipped with their content, unknown attributes and invalid values
///   are ignored, empty colours mean no colour.
class PdfMarkupWriter {
public:
    explicit PdfMarkupWriter(PdfDocument& document);

    /// Writes the markup (a sequence of elements and text); ill-formed markup writes nothing.
    void Write(const wxString& markup);

    /// A block of laid-out content: records relative to its top-left corner.
    struct Block {
        double width = 0;
        double height = 0;
        std::vector<PdfOp> ops;
    };

private:
    struct Style {
        bool bold = false;
        double size = 10;
        PdfColour colour;
    };
    // One inline item of a flow, in document order.
    struct Item {
        enum class Kind { Text, Break, HeadingStart, HeadingEnd, Image, Table };
        Kind kind = Kind::Text;
        std::string text;
        Style style;
        xmlNodePtr node = nullptr;
    };
    // A laid-out line of a flow; broken when a line break or the next item ended it.
    struct Line {
        Block block;
        bool broken = false;
    };
    // The rows of a laid-out table, each relative to its own top-left corner, and the last
    // row of the group that each row must stay with.
    struct TableLayout {
        double width = 0;
        double offset = 0;
        std::vector<Block> rows;
        std::vector<size_t> groupEnd;
    };

    void Collect(xmlNodePtr node, const Style& style, std::vector<Item>& items) const;
    std::vector<Line> LayoutFlow(const std::vector<Item>& items, double width, double indent, int align);
    Block LayoutCell(xmlNodePtr cell, const Style& style, double width, int align);
    TableLayout LayoutTable(xmlNodePtr table, const Style& style, double available);
    Block StackTable(const TableLayout& table) const;
    bool ImageSize(xmlNodePtr img, double room, double& w, double& h) const;
    std::string FontKey(const Style& style);
    void Place(const Block& block, double x, double y);
    void WriteFlow(const std::vector<Item>& items);
    void WriteTable(const TableLayout& layout, const Style& style);
    void KeepTogether(const std::vector<Item>& flow, const TableLayout& table);

    PdfDocument& doc_;
    std::string family_;
    // The height of a line of the font the markup is written with.
    double baseLine_ = 12.5;
};
