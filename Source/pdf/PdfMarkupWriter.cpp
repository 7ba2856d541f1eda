#include "pdf/PdfMarkupWriter.h"

#include "common/Xml2Document.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfFontSet.h"

#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <map>

namespace {

constexpr double kLineFactor = 1.25;

std::string Name(xmlNodePtr node)
{
    return node->name == nullptr ? std::string() : reinterpret_cast<const char*>(node->name);
}

std::string Attribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return std::string();
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// A number attribute; the default when it is absent or does not start with a number.
double Number(xmlNodePtr node, const char* name, double fallback)
{
    const std::string text = Attribute(node, name);
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() || !std::isfinite(value) ? fallback : value;
}

// A span attribute: 1 when absent, unreadable or below 1.
int Span(xmlNodePtr node, const char* name)
{
    const double value = Number(node, name, 1);
    return value < 1 ? 1 : static_cast<int>(std::min(value, 1000.0));
}

// "#rrggbb"; false for anything else (an empty colour is no colour).
bool ParseColour(const std::string& text, PdfColour& colour)
{
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    const unsigned long value = std::strtoul(text.c_str() + 1, nullptr, 16);
    colour = PdfColour{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return true;
}

int Align(const std::string& text, int fallback)
{
    if (text == "left")
        return PDF_ALIGN_LEFT;
    if (text == "center" || text == "centre")
        return PDF_ALIGN_CENTER;
    if (text == "right")
        return PDF_ALIGN_RIGHT;
    return fallback;
}

// U+00AD: where a long word may break, shown as a hyphen only there.
const std::string kSoftHyphen = "\xC2\xAD";

// The text without its soft hyphens.
std::string Visible(std::string text)
{
    for (size_t at = text.find(kSoftHyphen); at != std::string::npos; at = text.find(kSoftHyphen, at))
        text.erase(at, kSoftHyphen.size());
    return text;
}

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The length of the UTF-8 sequence that starts with the byte.
size_t SequenceLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

// The code point of the UTF-8 sequence at the position (its lead byte when it is not one).
uint32_t CodePointAt(const std::string& text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = std::min(SequenceLength(lead), text.size() - at);
    if (length == 1)
        return lead;
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return code;
}

// Chinese and Japanese text has no spaces between its words: a line may break before and after
// each ideograph, kana or full-width sign, except before closing punctuation and the signs that
// keep to the character before them, and after opening punctuation.
bool IsCjk(uint32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
           || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool NoBreakBefore(uint32_t c)
{
    static const std::u32string signs = U"、。，．：；！？）」』】〉》〕ー・…ぁぃぅぇぉっゃゅょァィゥェォッャュョ”’%";
    return signs.find(static_cast<char32_t>(c)) != std::u32string::npos;
}

bool NoBreakAfter(uint32_t c)
{
    static const std::u32string signs = U"（「『【〈《〔“‘";
    return signs.find(static_cast<char32_t>(c)) != std::u32string::npos;
}

// True when a line may break between the characters at the two positions of the text.
bool MayBreakBetween(const std::string& text, size_t before, size_t after)
{
    const uint32_t a = CodePointAt(text, before);
    const uint32_t b = CodePointAt(text, after);
    return (IsCjk(a) || IsCjk(b)) && !NoBreakAfter(a) && !NoBreakBefore(b);
}

// The pixel size of a PNG file from its header; false when it is not a readable PNG.
bool PngSize(const std::string& path, double& w, double& h)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char header[24];
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!read || std::memcmp(header, signature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&header](int at) {
        return (static_cast<uint32_t>(header[at]) << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    w = be32(16);
    h = be32(20);
    return w > 0 && h > 0;
}

void Translate(std::vector<PdfOp>& into, const std::vector<PdfOp>& ops, double dx, double dy)
{
    for (PdfOp op : ops) {
        op.x += dx;
        op.y += dy;
        if (op.kind == PdfOp::Kind::Line) {
            op.w += dx;
            op.h += dy;
        }
        into.push_back(std::move(op));
    }
}

// Whether a laid-out block shows something: text or a picture, not a background alone.
bool Shows(const PdfMarkupWriter::Block& block)
{
    return std::any_of(block.ops.begin(), block.ops.end(), [](const PdfOp& op) {
        return op.kind == PdfOp::Kind::Text || op.kind == PdfOp::Kind::Image;
    });
}

}  // namespace

PdfMarkupWriter::PdfMarkupWriter(PdfDocument& document) : doc_(document)
{
    family_ = PdfFontSet::Key(document.GetFontFamily(), wxString());
}

std::string PdfMarkupWriter::FontKey(const Style& style)
{
    if (style.bold) {
        const std::string bold = family_ + "B";
        if (doc_.Fonts().Has(bold))
            return bold;
        // A family registered without its bold face prints bold text in its regular one.
        static std::vector<std::string> told;
        if (std::find(told.begin(), told.end(), family_) == told.end()) {
            told.push_back(family_);
            wxLogVerbose("%s: The font %s has no bold face; bold text is set in its regular face",
                         "PdfMarkupWriter::FontKey", wxString::FromUTF8(family_.c_str()));
        }
    }
    return doc_.Fonts().Has(family_) ? family_ : doc_.GetFontKey();
}

void PdfMarkupWriter::Collect(xmlNodePtr node, const Style& style, std::vector<Item>& items) const
{
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            const std::string text = child->content == nullptr ? std::string()
                                                                : reinterpret_cast<const char*>(child->content);
            if (!IsBlank(text))
                items.push_back({Item::Kind::Text, text, style, nullptr});
            continue;
        }
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = Name(child);
        Style inner = style;
        if (name == "font") {
            const double size = Number(child, "size", 0);
            if (size > 0)
                inner.size = size;
            PdfColour colour;
            if (ParseColour(Attribute(child, "color"), colour))
                inner.colour = colour;
            Collect(child, inner, items);
        } else if (name == "b" || name == "strong") {
            inner.bold = true;
            Collect(child, inner, items);
        } else if (name == "h2") {
            inner.bold = true;
            inner.size = style.size + 4;
            items.push_back({Item::Kind::HeadingStart, std::string(), inner, child});
            Collect(child, inner, items);
            items.push_back({Item::Kind::HeadingEnd, std::string(), inner, child});
        } else if (name == "br") {
            items.push_back({Item::Kind::Break, std::string(), style, child});
        } else if (name == "img") {
            items.push_back({Item::Kind::Image, std::string(), style, child});
        } else if (name == "table") {
            items.push_back({Item::Kind::Table, std::string(), style, child});
        } else if (name == "html" || name == "body" || name == "xml") {
            Collect(child, style, items);
        }
        // Anything else is not part of the vocabulary and is skipped with its content.
    }
}

bool PdfMarkupWriter::ImageSize(xmlNodePtr img, double room, double& w, double& h) const
{
    const std::string src = Attribute(img, "src");
    double pw = 0;
    double ph = 0;
    if (src.empty())
        return false;
    if (!PngSize(src, pw, ph)) {
        wxLogError("%s: Cannot read the picture %s", "PdfMarkupWriter::Write", wxString::FromUTF8(src.c_str()));
        return false;
    }
    // Sizes are in points: one pixel of the picture is one point.
    const double scale = doc_.GetScaleFactor();
    w = Number(img, "width", 0) / scale;
    h = Number(img, "height", 0) / scale;
    if (w <= 0 && h <= 0) {
        w = pw / scale;
        h = ph / scale;
    } else if (w <= 0) {
        w = h * pw / ph;
    } else if (h <= 0) {
        h = w * ph / pw;
    }
    if (w > room && room > 0) {
        h = h * room / w;
        w = room;
    }
    return true;
}

std::vector<PdfMarkupWriter::Line> PdfMarkupWriter::LayoutFlow(const std::vector<Item>& items, double width,
                                                               double indent, int align)
{
    Flow flow;
    flow.width = width;
    flow.align = align;
    flow.x = indent;
    if (!items.empty())
        flow.lastStyle = items.front().style;
    for (const Item& item : items) {
        switch (item.kind) {
        case Item::Kind::Break:
            flow.lastStyle = item.style;
            EndLine(flow, true, true);
            break;
        case Item::Kind::HeadingStart:
        case Item::Kind::HeadingEnd:
            flow.lastStyle = item.style;
            EndLine(flow, true, false);
            break;
        case Item::Kind::Image:
            FlowImage(flow, item);
            break;
        case Item::Kind::Table:
            PlaceOnOwnLine(flow, StackTable(LayoutTable(item.node, item.style, width)), PDF_ALIGN_LEFT);
            break;
        case Item::Kind::Text:
            FlowText(flow, item);
            break;
        }
    }
    EndLine(flow, false, false);
    return std::move(flow.lines);
}

void PdfMarkupWriter::EndLine(Flow& flow, bool broken, bool keepEmpty) const
{
    // The line's height follows its largest font, its texts share one baseline, and the line
    // is aligned in the width.
    if (flow.line.block.ops.empty() && !keepEmpty) {
        flow.x = 0;
        return;
    }
    const double scale = doc_.GetScaleFactor();
    const double size = flow.maxSize > 0 ? flow.maxSize : flow.lastStyle.size;
    const double height = kLineFactor * size / scale;
    const double baseline = height / 2 + 0.3 * size / scale;
    const double used = flow.x;
    double shift = 0;
    if (flow.align == PDF_ALIGN_CENTER)
        shift = (flow.width - used) / 2;
    else if (flow.align == PDF_ALIGN_RIGHT)
        shift = flow.width - used;
    for (PdfOp& op : flow.line.block.ops) {
        op.x += shift;
        op.y = baseline;
    }
    flow.line.block.width = used;
    flow.line.block.height = height;
    flow.line.broken = broken;
    flow.lines.push_back(std::move(flow.line));
    flow.line = Line();
    flow.x = 0;
    flow.maxSize = 0;
}

void PdfMarkupWriter::AppendText(Flow& flow, const std::string& piece, const std::string& key, const Style& style,
                                 double pieceWidth)
{
    // A piece joins the text before it when they share their style.
    std::vector<PdfOp>& ops = flow.line.block.ops;
    if (!ops.empty() && ops.back().kind == PdfOp::Kind::Text && ops.back().font == key
        && ops.back().size == style.size && ops.back().colour == style.colour) {
        ops.back().text += piece;
        const double joined = doc_.Fonts().TextWidth(key, style.size, ops.back().text) / doc_.GetScaleFactor();
        flow.x = ops.back().x + joined;
        ops.back().w = joined;
    } else {
        ops.push_back(PdfOp::MakeText(flow.x, 0, pieceWidth, piece, key, style.size, style.colour));
        flow.x += pieceWidth;
    }
    flow.maxSize = std::max(flow.maxSize, style.size);
}

void PdfMarkupWriter::PlaceOnOwnLine(Flow& flow, const Block& content, int align) const
{
    EndLine(flow, true, false);
    double shift = 0;
    if (align == PDF_ALIGN_CENTER)
        shift = (flow.width - content.width) / 2;
    else if (align == PDF_ALIGN_RIGHT)
        shift = flow.width - content.width;
    Line own;
    Translate(own.block.ops, content.ops, std::max(0.0, shift), 0);
    own.block.width = content.width;
    own.block.height = content.height;
    own.broken = true;
    flow.lines.push_back(std::move(own));
    flow.x = 0;
}

void PdfMarkupWriter::FlowImage(Flow& flow, const Item& item) const
{
    double w = 0;
    double h = 0;
    if (!ImageSize(item.node, flow.width, w, h))
        return;
    Block picture;
    picture.width = w;
    picture.height = h;
    PdfOp op = PdfOp::Make(PdfOp::Kind::Image, 0, 0, w, h);
    op.text = Attribute(item.node, "src");
    picture.ops.push_back(op);
    PlaceOnOwnLine(flow, picture, Align(Attribute(item.node, "align"), flow.align));
}

void PdfMarkupWriter::FlowText(Flow& flow, const Item& item)
{
    flow.lastStyle = item.style;
    const std::string key = FontKey(item.style);
    const std::string& text = item.text;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '\n') {
            EndLine(flow, true, true);
            ++pos;
            continue;
        }
        std::string token = NextWord(text, pos);
        double tokenWidth = TextWidth(key, item.style, Visible(token));
        if (flow.x + tokenWidth > flow.width + 1e-6 && flow.x > 0) {
            // Wrap before the word; its spaces end the line.
            EndLine(flow, false, false);
            token.erase(0, token.find_first_not_of(' '));
            if (token.empty())
                continue;
            tokenWidth = TextWidth(key, item.style, Visible(token));
        }
        BreakAtSoftHyphens(flow, token, key, item.style, tokenWidth);
        token = Visible(token);
        if (flow.x + tokenWidth <= flow.width + 1e-6)
            AppendText(flow, token, key, item.style, tokenWidth);
        else
            BreakAnywhere(flow, token, key, item.style);
    }
}

std::string PdfMarkupWriter::NextWord(const std::string& text, size_t& pos)
{
    // The next word with the spaces before it; tabs count as spaces, carriage returns as
    // nothing.
    size_t end = pos;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t' || text[end] == '\r'))
        ++end;
    for (size_t last = std::string::npos;
         end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != '\n';) {
        if (last != std::string::npos && MayBreakBetween(text, last, end))
            break;
        last = end;
        end += SequenceLength(static_cast<unsigned char>(text[end]));
    }
    end = std::min(end, text.size());
    std::string token = text.substr(pos, end - pos);
    std::replace(token.begin(), token.end(), '\t', ' ');
    token.erase(std::remove(token.begin(), token.end(), '\r'), token.end());
    pos = end;
    return token;
}

double PdfMarkupWriter::TextWidth(const std::string& key, const Style& style, const std::string& piece) const
{
    return doc_.Fonts().TextWidth(key, style.size, piece) / doc_.GetScaleFactor();
}

void PdfMarkupWriter::BreakAtSoftHyphens(Flow& flow, std::string& token, const std::string& key, const Style& style,
                                         double& tokenWidth)
{
    // A word wider than the line breaks at its soft hyphens first, as far as fits on each
    // line, with a hyphen shown where it breaks.
    while (flow.x + tokenWidth > flow.width + 1e-6) {
        size_t best = std::string::npos;
        double bestWidth = 0;
        for (size_t at = token.find(kSoftHyphen); at != std::string::npos; at = token.find(kSoftHyphen, at + 1)) {
            const double w = TextWidth(key, style, Visible(token.substr(0, at)) + "-");
            if (flow.x + w <= flow.width + 1e-6) {
                best = at;
                bestWidth = w;
            }
        }
        if (best == std::string::npos)
            return;
        AppendText(flow, Visible(token.substr(0, best)) + "-", key, style, bestWidth);
        EndLine(flow, false, false);
        token.erase(0, best + kSoftHyphen.size());
        tokenWidth = TextWidth(key, style, Visible(token));
    }
}

void PdfMarkupWriter::BreakAnywhere(Flow& flow, const std::string& token, const std::string& key, const Style& style)
{
    // A word wider than the line without a soft hyphen to break at: as many characters as fit
    // on each line.
    size_t at = 0;
    while (at < token.size()) {
        size_t take = 0;
        double taken = 0;
        while (at + take < token.size()) {
            const size_t next = take + SequenceLength(static_cast<unsigned char>(token[at + take]));
            const double w = TextWidth(key, style, token.substr(at, next));
            if (flow.x + w > flow.width + 1e-6 && take > 0)
                break;
            take = next;
            taken = w;
            if (flow.x + w > flow.width + 1e-6)
                break;
        }
        AppendText(flow, token.substr(at, take), key, style, taken);
        at += take;
        if (at < token.size())
            EndLine(flow, false, false);
    }
}

PdfMarkupWriter::Block PdfMarkupWriter::LayoutCell(xmlNodePtr cell, const Style& style, double width, int align)
{
    std::vector<Item> items;
    Collect(cell, style, items);
    Block block;
    block.width = width;
    const std::vector<Line> lines = LayoutFlow(items, width, 0, align);
    for (const Line& line : lines) {
        Translate(block.ops, line.block.ops, 0, block.height);
        block.height += line.block.height;
    }
    // A cell of one line of large text is as high as a line of the base font: its text,
    // centred on that line, reaches into the padding and the rows around it, which the report
    // pages keep in the cell's colour or white for it. Otherwise the air that those rows give
    // large text is added twice, and a page no longer holds what it was made to hold.
    const bool textOnly = std::all_of(block.ops.begin(), block.ops.end(),
                                      [](const PdfOp& op) { return op.kind == PdfOp::Kind::Text; });
    if (lines.size() == 1 && textOnly && block.height > baseLine_) {
        const double excess = block.height - baseLine_;
        for (PdfOp& op : block.ops)
            op.y -= excess / 2;
        block.height = baseLine_;
    }
    return block;
}

PdfMarkupWriter::TableLayout PdfMarkupWriter::LayoutTable(xmlNodePtr table, const Style& style, double available)
{
    const double scale = doc_.GetScaleFactor();
    TableGrid grid;
    grid.pad = Number(table, "cellpadding", 1.5) / scale;
    grid.spacing = std::max(0.0, Number(table, "cellspacing", 0) / scale);
    CollectColumnsAndRows(table, grid);
    PlaceCells(grid);
    SizeColumns(table, available, grid);
    SizeRows(style, grid);
    TableLayout layout = DrawRows(table, available, grid);
    JoinRowGroups(layout);
    // Headings repeat only when no group of rows joins them to the rows around them.
    const bool apart = grid.headBegin < grid.headEnd
                       && (grid.headBegin == 0 || layout.groupEnd[grid.headBegin - 1] < grid.headBegin)
                       && layout.groupEnd[grid.headEnd - 1] < grid.headEnd;
    if (apart) {
        layout.headBegin = grid.headBegin;
        layout.headEnd = grid.headEnd;
    }
    PaintTableBackground(table, layout);
    return layout;
}

void PdfMarkupWriter::CollectColumnsAndRows(xmlNodePtr table, TableGrid& grid) const
{
    // Declared columns and the rows (of a table body, head or foot, or the table itself).
    const double scale = doc_.GetScaleFactor();
    auto addCol = [&grid, scale](xmlNodePtr col) {
        const int span = Span(col, "span");
        const double width = Number(col, "width", -1);
        for (int i = 0; i < span; ++i)
            grid.declared.push_back(width > 0 ? width / scale : -1);
    };
    for (xmlNodePtr child = table->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = Name(child);
        if (name == "colgroup") {
            for (xmlNodePtr col = child->children; col != nullptr; col = col->next)
                if (col->type == XML_ELEMENT_NODE && Name(col) == "col")
                    addCol(col);
        } else if (name == "col") {
            addCol(child);
        } else if (name == "tbody" || name == "thead" || name == "tfoot") {
            // The first head's rows are the column headings that a continued table repeats.
            const bool head = name == "thead" && grid.headBegin == grid.headEnd;
            if (head)
                grid.headBegin = grid.rows.size();
            for (xmlNodePtr row = child->children; row != nullptr; row = row->next)
                if (row->type == XML_ELEMENT_NODE && Name(row) == "tr")
                    grid.rows.push_back(row);
            if (head)
                grid.headEnd = grid.rows.size();
        } else if (name == "tr") {
            grid.rows.push_back(child);
        }
    }
}

void PdfMarkupWriter::PlaceCells(TableGrid& grid)
{
    // A cell takes the first free column of its row, and its spans keep their places free in
    // the rows below.
    const std::vector<xmlNodePtr>& rows = grid.rows;
    std::vector<std::vector<bool>> taken(rows.size());
    grid.columns = grid.declared.size();
    for (size_t r = 0; r < rows.size(); ++r) {
        size_t c = 0;
        for (xmlNodePtr td = rows[r]->children; td != nullptr; td = td->next) {
            if (td->type != XML_ELEMENT_NODE || (Name(td) != "td" && Name(td) != "th"))
                continue;
            while (c < taken[r].size() && taken[r][c])
                ++c;
            const size_t colspan = static_cast<size_t>(Span(td, "colspan"));
            const size_t rowspan = std::min(static_cast<size_t>(Span(td, "rowspan")), rows.size() - r);
            for (size_t rr = r; rr < r + rowspan; ++rr) {
                if (taken[rr].size() < c + colspan)
                    taken[rr].resize(c + colspan, false);
                for (size_t cc = c; cc < c + colspan; ++cc)
                    taken[rr][cc] = true;
            }
            grid.cells.push_back({td, r, c, colspan, rowspan});
            c += colspan;
            grid.columns = std::max(grid.columns, c);
        }
    }
}

void PdfMarkupWriter::SizeColumns(xmlNodePtr table, double available, TableGrid& grid) const
{
    // Declared widths as given, the other columns share what the table's width leaves after
    // the spacing around the cells; all are scaled down when they exceed the room.
    const size_t columns = grid.columns;
    const double spacing = grid.spacing;
    const double gaps = spacing * (columns + 1);
    const double room = std::max(0.0, available - gaps);
    const double tableWidth = Number(table, "width", 0) / doc_.GetScaleFactor();
    const double target = std::max(0.0, (tableWidth > 0 ? std::min(tableWidth, available) : available) - gaps);
    std::vector<double> widths(columns, -1);
    double sumDeclared = 0;
    size_t undeclared = 0;
    for (size_t c = 0; c < columns; ++c) {
        if (c < grid.declared.size() && grid.declared[c] > 0) {
            widths[c] = grid.declared[c];
            sumDeclared += grid.declared[c];
        } else {
            ++undeclared;
        }
    }
    const double share = undeclared > 0 ? std::max(0.0, target - sumDeclared) / undeclared : 0;
    double total = 0;
    for (double& w : widths) {
        if (w < 0)
            w = share;
        total += w;
    }
    if (total > room && total > 0) {
        for (double& w : widths)
            w *= room / total;
    }
    // Where each column starts; a cell ends one spacing before the column after its span.
    grid.left.assign(columns + 1, spacing);
    for (size_t c = 0; c < columns; ++c)
        grid.left[c + 1] = grid.left[c] + widths[c] + spacing;
}

void PdfMarkupWriter::SizeRows(const Style& style, TableGrid& grid)
{
    // Cell contents, then row heights: single-row cells first, then spanned cells spread
    // whatever they need beyond their rows evenly over them.
    const double pad = grid.pad;
    const double spacing = grid.spacing;
    grid.heights.assign(grid.rows.size(), 0);
    for (const GridCell& cell : grid.cells) {
        const double cellWidth = grid.left[cell.col + cell.colspan] - grid.left[cell.col] - spacing;
        const int align = Align(Attribute(cell.node, "align"), PDF_ALIGN_LEFT);
        grid.contents.push_back(LayoutCell(cell.node, style, std::max(cellWidth - 2 * pad, 0.0), align));
        if (cell.rowspan == 1)
            grid.heights[cell.row] = std::max(grid.heights[cell.row], grid.contents.back().height + 2 * pad);
    }
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const GridCell& cell = grid.cells[i];
        if (cell.rowspan == 1)
            continue;
        double spanned = spacing * (cell.rowspan - 1);
        for (size_t r = cell.row; r < cell.row + cell.rowspan; ++r)
            spanned += grid.heights[r];
        const double need = grid.contents[i].height + 2 * pad;
        if (need > spanned)
            for (size_t r = cell.row; r < cell.row + cell.rowspan; ++r)
                grid.heights[r] += (need - spanned) / cell.rowspan;
    }
}

PdfMarkupWriter::TableLayout PdfMarkupWriter::DrawRows(xmlNodePtr table, double available,
                                                       const TableGrid& grid) const
{
    // Each row with its cells' colours, borders and contents; a cell that spans rows is drawn
    // with its first row.
    const double scale = doc_.GetScaleFactor();
    const double spacing = grid.spacing;
    const double pad = grid.pad;
    const bool border = Number(table, "border", 0) > 0;
    const double total = grid.left[grid.columns];
    const size_t rowCount = grid.rows.size();
    TableLayout layout;
    layout.width = total;
    const int tableAlign = Align(Attribute(table, "align"), PDF_ALIGN_LEFT);
    if (tableAlign == PDF_ALIGN_CENTER)
        layout.offset = std::max(0.0, (available - total) / 2);
    else if (tableAlign == PDF_ALIGN_RIGHT)
        layout.offset = std::max(0.0, available - total);
    layout.rows.resize(rowCount);
    layout.groupEnd.resize(rowCount);
    // Each row is followed by one spacing, and the first also has one above it.
    auto rowTop = [spacing](size_t r) { return r == 0 ? spacing : 0.0; };
    for (size_t r = 0; r < rowCount; ++r) {
        layout.rows[r].width = total;
        layout.rows[r].height = rowTop(r) + grid.heights[r] + spacing;
        layout.groupEnd[r] = r;
    }
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const GridCell& cell = grid.cells[i];
        Block& row = layout.rows[cell.row];
        const double x = grid.left[cell.col];
        const double w = grid.left[cell.col + cell.colspan] - x - spacing;
        const double top = rowTop(cell.row);
        double h = spacing * (cell.rowspan - 1);
        for (size_t r = cell.row; r < cell.row + cell.rowspan; ++r)
            h += grid.heights[r];
        layout.groupEnd[cell.row] = std::max(layout.groupEnd[cell.row], cell.row + cell.rowspan - 1);

        PdfColour fill;
        if (ParseColour(Attribute(cell.node, "bgcolor"), fill) || ParseColour(Attribute(grid.rows[cell.row], "bgcolor"), fill)) {
            row.ops.push_back(PdfOp::Make(PdfOp::Kind::Rect, x, top, w, h, fill));
        }
        if (border) {
            const double lw = 0.567 / scale;
            const double b = top + h;
            const double corners[4][4] = {{x, top, x + w, top}, {x + w, top, x + w, b}, {x, b, x + w, b}, {x, top, x, b}};
            for (const auto& c : corners) {
                PdfOp line = PdfOp::Make(PdfOp::Kind::Line, c[0], c[1], c[2], c[3]);
                line.lineWidth = lw;
                row.ops.push_back(line);
            }
        }
        const std::string valign = Attribute(cell.node, "valign");
        double dy = top + pad;
        const double free = h - 2 * pad - grid.contents[i].height;
        if (valign == "center" || valign == "middle")
            dy += free / 2;
        else if (valign == "bottom")
            dy += free;
        Translate(row.ops, grid.contents[i].ops, x + pad, dy);
    }
    return layout;
}

void PdfMarkupWriter::JoinRowGroups(TableLayout& layout)
{
    // A group runs until no row in it reaches further down.
    const size_t rowCount = layout.rows.size();
    for (size_t r = rowCount; r-- > 0;) {
        size_t end = layout.groupEnd[r];
        for (size_t k = r + 1; k <= end && k < rowCount; ++k)
            end = std::max(end, layout.groupEnd[k]);
        layout.groupEnd[r] = end;
    }
}

void PdfMarkupWriter::PaintTableBackground(xmlNodePtr table, TableLayout& layout)
{
    // The table's own colour shows around and between its cells: one rectangle under each
    // group of rows, which never part across pages.
    PdfColour background;
    if (!ParseColour(Attribute(table, "bgcolor"), background))
        return;
    for (size_t r = 0; r < layout.rows.size(); r = layout.groupEnd[r] + 1) {
        double h = 0;
        for (size_t k = r; k <= layout.groupEnd[r]; ++k)
            h += layout.rows[k].height;
        std::vector<PdfOp>& ops = layout.rows[r].ops;
        ops.insert(ops.begin(), PdfOp::Make(PdfOp::Kind::Rect, 0, 0, layout.width, h, background));
    }
}

PdfMarkupWriter::Block PdfMarkupWriter::StackTable(const TableLayout& table) const
{
    Block block;
    block.width = table.offset + table.width;
    for (const Block& row : table.rows) {
        Translate(block.ops, row.ops, table.offset, block.height);
        block.height += row.height;
    }
    return block;
}

void PdfMarkupWriter::Place(const Block& block, double x, double y)
{
    std::vector<PdfOp> placed;
    Translate(placed, block.ops, x, y);
    for (const PdfOp& op : placed)
        doc_.AddOp(op);
}

void PdfMarkupWriter::WriteTable(const TableLayout& layout, const Style& style)
{
    if (doc_.GetX() > doc_.GetLeftMargin() + 1e-6)
        doc_.Ln();
    const double left = doc_.GetLeftMargin();
    // The table's part on a page is drawn backgrounds first: large text that reaches beyond
    // its row is not painted over by the rows below it.
    std::vector<PdfOp> part;
    auto draw = [this, &part] {
        std::stable_partition(part.begin(), part.end(), [](const PdfOp& op) { return op.kind == PdfOp::Kind::Rect; });
        for (const PdfOp& op : part)
            doc_.AddOp(op);
        part.clear();
    };
    auto place = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            Translate(part, layout.rows[k].ops, left + layout.offset, doc_.GetY());
            doc_.SetY(doc_.GetY() + layout.rows[k].height);
        }
    };
    auto height = [&layout](size_t from, size_t to) {
        double h = 0;
        for (size_t k = from; k < to; ++k)
            h += layout.rows[k].height;
        return h;
    };
    for (size_t r = 0; r < layout.rows.size();) {
        size_t end = layout.groupEnd[r] + 1;
        double need = height(r, end);
        // The column headings, with any title above them, go together and stay with the
        // first rows below them.
        if (r == 0 && layout.headBegin < layout.headEnd) {
            end = layout.headEnd;
            need = height(0, LeadEnd(layout));
        }
        // Rows move to the next page together, below the column headings when the table has
        // them; content taller than a whole page stays.
        if (doc_.NeedsPageBreak(need) && doc_.GetY() > doc_.GetPageTop() + 1e-6) {
            // Rows that end the table without showing anything (spacers below its last row)
            // would carry nothing to a new page but the column headings repeated above them:
            // the end of this page leaves the room they keep.
            const bool blankEnd = std::none_of(layout.rows.begin() + static_cast<std::ptrdiff_t>(r), layout.rows.end(),
                                               [](const Block& row) { return Shows(row); });
            if (blankEnd)
                break;
            draw();
            doc_.AddPage();
            if (r >= layout.headEnd)
                place(layout.headBegin, layout.headEnd);
        }
        place(r, end);
        r = end;
    }
    draw();
    doc_.SetXY(left, doc_.GetY());
    doc_.SetLastHeight(kLineFactor * style.size / doc_.GetScaleFactor());
}

void PdfMarkupWriter::WriteFlow(const std::vector<Item>& items)
{
    if (items.empty())
        return;
    const double left = doc_.GetLeftMargin();
    const double width = doc_.GetPageWidth() - doc_.GetRightMargin() - left;
    const double indent = std::max(0.0, doc_.GetX() - left);
    const std::vector<Line> lines = LayoutFlow(items, width, indent, PDF_ALIGN_LEFT);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (doc_.NeedsPageBreak(line.block.height) && doc_.GetY() > doc_.GetPageTop() + 1e-6)
            doc_.AddPage();
        const double y = doc_.GetY();
        Place(line.block, left, y);
        doc_.SetLastHeight(line.block.height);
        if (line.broken || i + 1 < lines.size()) {
            doc_.SetY(y + line.block.height);
        } else {
            // Text that ends without a break leaves the position after its last character.
            doc_.SetXY(left + line.block.width, y);
        }
    }
}

size_t PdfMarkupWriter::LeadEnd(const TableLayout& table)
{
    if (table.rows.empty())
        return 0;
    if (table.headBegin == table.headEnd)
        return table.groupEnd[0] + 1;
    return table.headEnd < table.rows.size() ? table.groupEnd[table.headEnd] + 1 : table.headEnd;
}

void PdfMarkupWriter::KeepTogether(const std::vector<Item>& flow, const TableLayout& table)
{
    const double top = doc_.GetPageTop();
    if (doc_.GetY() <= top + 1e-6)
        return;
    const double left = doc_.GetLeftMargin();
    const double width = doc_.GetPageWidth() - doc_.GetRightMargin() - left;
    double height = 0;
    for (const Line& line : LayoutFlow(flow, width, std::max(0.0, doc_.GetX() - left), PDF_ALIGN_LEFT))
        height += line.block.height;
    double whole = 0;
    for (const Block& row : table.rows)
        whole += row.height;
    // A table that a page can hold starts on the next page, with the heading and the lines
    // before it, rather than leaving its first rows apart from the rest; a longer one takes
    // them along with the rows it begins with.
    if (top + height + whole > doc_.GetBreakLine()) {
        whole = 0;
        for (size_t r = 0; r < LeadEnd(table); ++r)
            whole += table.rows[r].height;
    }
    height += whole;
    if (doc_.NeedsPageBreak(height) && top + height <= doc_.GetBreakLine())
        doc_.AddPage();
}

void PdfMarkupWriter::Write(const wxString& markup)
{
    Xml2Document document;
    if (!document.LoadFromString("<xml>" + markup + "</xml>") || !document.GetRootNode().IsOk()) {
        wxLogVerbose("%s: The markup is not well-formed; nothing written", "PdfMarkupWriter::Write");
        return;
    }
    if (doc_.PageNo() == 0)
        doc_.AddPage();
    Style style;
    style.size = doc_.GetFontSize() > 0 ? doc_.GetFontSize() : 10;
    style.colour = doc_.GetTextColour();
    baseLine_ = kLineFactor * style.size / doc_.GetScaleFactor();

    std::vector<Item> items;
    Collect(document.GetRootNode().GetXmlNode(), style, items);
    // Tables break between their rows on the page itself; everything between them flows.
    std::vector<Item> flow;
    for (const Item& item : items) {
        if (item.kind == Item::Kind::Table) {
            // Laid out at the full width below the text before it, where it will stand.
            const double left = doc_.GetLeftMargin();
            const TableLayout layout =
                LayoutTable(item.node, item.style, doc_.GetPageWidth() - doc_.GetRightMargin() - left);
            KeepTogether(flow, layout);
            WriteFlow(flow);
            flow.clear();
            WriteTable(layout, item.style);
        } else {
            flow.push_back(item);
        }
    }
    WriteFlow(flow);
}
