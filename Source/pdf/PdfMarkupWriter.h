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
/// - the rows of a table's first thead are its column headings: they stay on a page with the
///   rows below them, and every further page that the table runs on to repeats them at its
///   top. A thead may follow rows of a tbody (a title above the headings): those rows are
///   written once, in document order;
/// - rows that end a table without showing anything (spacers: backgrounds alone) start no new
///   page: those that do not fit at the foot of the page are left out;
/// - a page whose content has not begun (the position is still at the page's top, where its
///   header left it or where the document says its own content begins) is never left for a
///   new one;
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
    // The rows of a laid-out table, each relative to its own top-left corner, the last row of
    // the group that each row must stay with, and the rows of its column headings (none when
    // both ends are equal).
    struct TableLayout {
        double width = 0;
        double offset = 0;
        std::vector<Block> rows;
        std::vector<size_t> groupEnd;
        size_t headBegin = 0;
        size_t headEnd = 0;
    };

    // The state of a flow while it is laid out: the finished lines, the line being filled,
    // the position on it, its largest font and the style of the last item.
    struct Flow {
        double width = 0;
        int align = 0;
        std::vector<Line> lines;
        Line line;
        double x = 0;
        double maxSize = 0;
        Style lastStyle;
    };
    // A cell on a table's grid.
    struct GridCell {
        xmlNodePtr node;
        size_t row;
        size_t col;
        size_t colspan;
        size_t rowspan;
    };
    // A table while it is laid out: its declared columns and rows, its cells on the grid, the
    // columns' left edges (one more than there are columns, the last the table's width), the
    // cells' contents and the rows' heights.
    struct TableGrid {
        double pad = 0;
        double spacing = 0;
        size_t headBegin = 0;
        size_t headEnd = 0;
        std::vector<double> declared;
        std::vector<xmlNodePtr> rows;
        std::vector<GridCell> cells;
        size_t columns = 0;
        std::vector<double> left;
        std::vector<Block> contents;
        std::vector<double> heights;
    };

    void Collect(xmlNodePtr node, const Style& style, std::vector<Item>& items) const;
    std::vector<Line> LayoutFlow(const std::vector<Item>& items, double width, double indent, int align);
    void EndLine(Flow& flow, bool broken, bool keepEmpty) const;
    void AppendText(Flow& flow, const std::string& piece, const std::string& key, const Style& style,
                    double pieceWidth);
    void PlaceOnOwnLine(Flow& flow, const Block& content, int align) const;
    void FlowImage(Flow& flow, const Item& item) const;
    void FlowText(Flow& flow, const Item& item);
    static std::string NextWord(const std::string& text, size_t& pos);
    double TextWidth(const std::string& key, const Style& style, const std::string& piece) const;
    void BreakAtSoftHyphens(Flow& flow, std::string& token, const std::string& key, const Style& style,
                            double& tokenWidth);
    void BreakAnywhere(Flow& flow, const std::string& token, const std::string& key, const Style& style);
    Block LayoutCell(xmlNodePtr cell, const Style& style, double width, int align);
    TableLayout LayoutTable(xmlNodePtr table, const Style& style, double available);
    void CollectColumnsAndRows(xmlNodePtr table, TableGrid& grid) const;
    static void PlaceCells(TableGrid& grid);
    void SizeColumns(xmlNodePtr table, double available, TableGrid& grid) const;
    void SizeRows(const Style& style, TableGrid& grid);
    TableLayout DrawRows(xmlNodePtr table, double available, const TableGrid& grid) const;
    static void JoinRowGroups(TableLayout& layout);
    static void PaintTableBackground(xmlNodePtr table, TableLayout& layout);
    Block StackTable(const TableLayout& table) const;
    bool ImageSize(xmlNodePtr img, double room, double& w, double& h) const;
    std::string FontKey(const Style& style);
    void Place(const Block& block, double x, double y);
    void WriteFlow(const std::vector<Item>& items);
    void WriteTable(const TableLayout& layout, const Style& style);
    void KeepTogether(const std::vector<Item>& flow, const TableLayout& table);
    // The end of the rows a table begins with on a page: its first group, or its column
    // headings, the rows above them and the group below them.
    static size_t LeadEnd(const TableLayout& table);

    PdfDocument& doc_;
    std::string family_;
    // The height of a line of the font the markup is written with.
    double baseLine_ = 12.5;
};
