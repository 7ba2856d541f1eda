// sv-documents: the word processor of the Productivity scenario. It opens a long report (made
// up by "prepare"), lays it out in pages with pango, checks its spelling against a dictionary
// with suggestions for every unknown word, and exports it to PDF with cairo.
//
//   sv-documents prepare|run|verify
#include "shared/CairoPtr.h"
#include "shared/Files.h"
#include "shared/Opids.h"
#include "shared/TextGenerator.h"
#include "shared/Workload.h"
#include "shared/WorkloadError.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace workload;

namespace {

constexpr uint64_t kSeed = 0x444F4355ull;
// Prepare writes the document, dictionary and expected count; run writes the spelling report, the
// PDF and the page count; verify reads them all back.
const char* const kDocument = "document.txt";
const char* const kDictionary = "dictionary.txt";
const char* const kExpected = "document.expected";
const char* const kSpelling = "document.spelling.txt";
const char* const kPdf = "document.pdf";
const char* const kPages = "document.pages";
// The words of the table headings, which the dictionary knows like any other word.
const char* const kTableWords[] = {"item", "quarter", "units", "share"};

// A4 in points, with the margins of a plain report.
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kMarginX = 64.0;
constexpr double kMarginTop = 72.0;
constexpr double kMarginBottom = 80.0;
// The text area is 595 − 2·64 = 467 points wide and 842 − 72 − 80 = 690 points high, and Paginate
// fills at most 690 points of each page.
constexpr double kTextWidth = kPageWidth - 2 * kMarginX;
constexpr double kTextHeight = kPageHeight - kMarginTop - kMarginBottom;
// Each table row is split into equal columns of 467 / 4 = 116.75 points.
constexpr int kTableColumns = 4;

// Only ASCII letters count, so prepare, the typo pass and the spell check all cut words at the
// same places, and any other byte ends a word.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ---- prepare -------------------------------------------------------------------------------

// Misspells one lower-case word the way typing does: two letters swapped, one dropped or one
// doubled. Empty when the result is a word of the dictionary, which a checker could not notice.
std::string Misspell(const std::string& word, Random& random,
                     const std::unordered_set<std::string>& dictionary)
{
    std::string typo = word;
    // The caller passes words of three or more letters, and at is drawn below size − 1, so typo[at
    // + 1] exists for the swap.
    const size_t at = random.Below(static_cast<uint32_t>(word.size() - 1));
    switch (random.Below(3)) {
    case 0: std::swap(typo[at], typo[at + 1]); break;
    case 1: typo.erase(at, 1); break;
    default: typo.insert(at, 1, typo[at]); break;
    }
    // Swapping two equal letters, as in "seen" at index 1, gives the word back. Such a result is
    // dropped, and so is a typo that lands on another dictionary word, so only slips a checker can
    // flag are returned.
    return typo == word || dictionary.count(typo) ? std::string() : typo;
}

// Puts typos into a line of prose; counts them.
std::string WithTypos(const std::string& text, Random& random,
                      const std::unordered_set<std::string>& dictionary, int64_t& typos)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // Non-letters are copied unchanged, so spacing and punctuation stay. Each run of letters
        // is handled as one word.
        if (!IsLetter(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsLetter(text[end]))
            ++end;
        std::string word = text.substr(i, end - i);
        // Only all-lower-case words of three or more letters may change, at a chance of one in 240
        // each. Capitalized words are left alone.
        const bool lower = std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (lower && word.size() >= 3 && random.Below(240) == 0) {
            const std::string typo = Misspell(word, random, dictionary);
            // typos counts only the changes actually made, which is the number the spelling check
            // must later report.
            if (!typo.empty()) {
                word = typo;
                ++typos;
            }
        }
        out += word;
        i = end;
    }
    return out;
}

void Prepare(Workload& w)
{
    w.Fresh();
    TextGenerator text(static_cast<size_t>(w.Count(60000, 1500)), kSeed);
    // The dictionary is the generator's whole vocabulary plus the table heading words, so words
    // drawn from that vocabulary are known.
    std::unordered_set<std::string> dictionary(text.Words().begin(), text.Words().end());
    dictionary.insert(std::begin(kTableWords), std::end(kTableWords));

    // The words are sorted so the dictionary file lists one word a line in a fixed order, whatever
    // the hash set's iteration order is.
    std::vector<std::string> sorted(dictionary.begin(), dictionary.end());
    std::sort(sorted.begin(), sorted.end());
    std::string words;
    for (const auto& word : sorted)
        words += word + "\n";
    Files::Write(w.Path(kDictionary), words);

    // Blocks, one a line: "# heading", "| cell | cell |" table rows, and paragraphs.
    Random& random = text.Rng();
    int64_t typos = 0;
    std::string document;
    const int64_t sections = w.Count(70, 2);
    for (int64_t s = 1; s <= sections; ++s) {
        // A heading is the start of a sentence, cut after a whole word.
        std::string heading = text.Sentence();
        // For a 70-character sentence, the heading is cut at the last space at or before index 48.
        // Trailing punctuation is then stripped so the heading ends in a letter.
        if (heading.size() > 48)
            heading.resize(heading.rfind(' ', 48));
        while (!heading.empty() && !IsLetter(heading.back()))
            heading.pop_back();
        document += "# " + std::to_string(s) + " " + heading + "\n";
        const int paragraphs = random.Between(5, 9);
        for (int p = 0; p < paragraphs; ++p)
            document += WithTypos(text.Paragraph(), random, dictionary, typos) + "\n";
        // Sections 3, 6, 9 and so on end with a table: one header row and eight data rows, with
        // quarters cycling Q1 to Q4.
        if (s % 3 == 0) {
            document += "| Item | Quarter | Units | Share |\n";
            for (int r = 0; r < 8; ++r) {
                // Shares print with one decimal, as in "42.7%". Digits and signs are not letters,
                // so only the first-column word of a row is ever spell-checked.
                char row[160];
                std::snprintf(row, sizeof row, "| %s | Q%d | %d | %d.%d%% |\n", text.Word().c_str(),
                              1 + r % 4, random.Between(10, 99999), random.Between(0, 99),
                              random.Between(0, 9));
                document += row;
            }
        }
    }
    Files::Write(w.Path(kDocument), document);
    // Only this total is kept; verify compares it with the first line of the spelling report.
    Files::Write(w.Path(kExpected), "misspellings " + std::to_string(typos) + "\n");
}

// ---- layout --------------------------------------------------------------------------------

// A laid-out block: a heading or paragraph (one layout, split into lines across pages), or one
// table row (a layout per cell, kept on one page).
struct Block {
    // kind drives both pagination, where rows stay whole and headings want room after them, and
    // drawing.
    enum Kind { Heading, Paragraph, Row } kind = Paragraph;
    // A heading or paragraph has one layout; a row has one layout per non-blank cell.
    std::vector<LayoutPtr> layouts;
    // MeasureLines fills these from layouts[0] for text blocks only, measured from the layout's
    // top; rows leave them empty.
    std::vector<double> tops, heights, baselines;  // per line of a text block, in points
    // The tallest cell's height plus 6 points, so DrawRow has 3 points above the text and 3 below.
    double rowHeight = 0;
    // True for the first row after a non-row line; that row gets the bold font and the shaded
    // background.
    bool headerRow = false;
};

// The lines [first, last) of a block (all of a row) at y below the top margin of a page.
struct Placement {
    // Points into Document::blocks, so blocks must not change after Paginate. Moving the whole
    // Document keeps these pointers valid, because the vector's buffer moves with it.
    const Block* block;
    // Rows are always placed as 0 to 1; Export ignores these two fields for rows.
    int first;
    int last;
    // Measured from the top margin, so 0 is the first line of the text area.
    double y;
};

using Page = std::vector<Placement>;

// fontMap and context are declared first, so they are destroyed last, after the layouts in blocks
// that were made from them.
struct Document {
    FontMapPtr fontMap;
    ContextPtr context;
    std::vector<Block> blocks;
    std::vector<Page> pages;
};

LayoutPtr MakeLayout(PangoContext* context, const std::string& text, const PangoFontDescription* font,
                     double width, bool justify)
{
    // Width is in Pango units, PANGO_SCALE per point at the context's 72 dpi. WORD_CHAR wrapping
    // breaks inside a word only when that word alone is wider than the line.
    LayoutPtr layout(pango_layout_new(context));
    pango_layout_set_font_description(layout.get(), font);
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    // Paragraphs are justified; headings and cells are not.
    pango_layout_set_justify(layout.get(), justify);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

void MeasureLines(Block& block)
{
    // Walks every line of the first layout. A layout always has at least one line, so the do-while
    // records at least one entry and the three vectors stay the same length.
    PangoLayoutIter* iter = pango_layout_get_iter(block.layouts[0].get());
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        block.tops.push_back(logical.y / double(PANGO_SCALE));
        block.heights.push_back(logical.height / double(PANGO_SCALE));
        // The baseline is measured from the layout's top; Export turns it into a page position by
        // subtracting the top of the first placed line.
        block.baselines.push_back(pango_layout_iter_get_baseline(iter) / double(PANGO_SCALE));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

std::vector<std::string> SplitCells(const std::string& row)
{
    std::vector<std::string> cells;
    // The leading '|' is dropped first. For "| Item | Q1 |", getline then yields " Item " and " Q1
    // " and stops at the empty tail.
    std::stringstream in(row.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) {
        const size_t b = cell.find_first_not_of(' ');
        const size_t e = cell.find_last_not_of(' ');
        // A cell of spaces only is left out rather than kept as an empty cell.
        if (b != std::string::npos)
            cells.push_back(cell.substr(b, e - b + 1));
    }
    return cells;
}

// Places the blocks on pages: text blocks line by line, a heading only with room for three
// lines after it, a table row whole.
void Paginate(Document& doc)
{
    // Starts with one empty page; y is the height already used on the current page's text area.
    doc.pages.emplace_back();
    double y = 0;
    auto newPage = [&] {
        doc.pages.emplace_back();
        y = 0;
    };
    for (const Block& block : doc.blocks) {
        // A row that would pass 690 points starts a new page and is placed whole at its top.
        if (block.kind == Block::Row) {
            if (y + block.rowHeight > kTextHeight)
                newPage();
            doc.pages.back().push_back({&block, 0, 1, y});
            y += block.rowHeight;
            continue;
        }
        // The space above a block, 16 points for a heading and 7 for a paragraph, is skipped at
        // the top of a page.
        const double before = block.kind == Block::Heading ? 16.0 : 7.0;
        if (y > 0)
            y += before;
        // A heading with line height h moves to the next page unless 4h still fits below y.
        if (block.kind == Block::Heading && y + block.heights[0] * 4 > kTextHeight)
            newPage();
        const int lines = static_cast<int>(block.tops.size());
        int first = 0;
        double start = y;
        for (int i = 0; i < lines; ++i) {
            // When line i would overflow and the block already has lines on this page, lines
            // [first, i) are placed. The rest continue at the top of a new page.
            if (y + block.heights[i] > kTextHeight && i > first) {
                doc.pages.back().push_back({&block, first, i, start});
                newPage();
                first = i;
                start = 0;
            } else if (y + block.heights[i] > kTextHeight) {
                newPage();
                start = 0;
            }
            y += block.heights[i];
        }
        // The remaining lines always go on the current page, so each text block yields at least
        // one placement.
        doc.pages.back().push_back({&block, first, lines, start});
    }
}

Document Layout(const std::string& source)
{
    Document doc;
    // The returned Document owns the font map and context, so its layouts can still be drawn
    // during export.
    doc.fontMap.reset(pango_cairo_font_map_new());
    doc.context.reset(pango_font_map_create_context(doc.fontMap.get()));
    // Points as units, and metrics without hinting, so the layout is that of the printed page.
    pango_cairo_context_set_resolution(doc.context.get(), 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(doc.context.get(), options);
    cairo_font_options_destroy(options);

    const FontPtr body(pango_font_description_from_string("DejaVu Serif 10.5"));
    const FontPtr heading(pango_font_description_from_string("DejaVu Sans Bold 15"));
    const FontPtr cell(pango_font_description_from_string("DejaVu Sans 9"));
    const FontPtr headerCell(pango_font_description_from_string("DejaVu Sans Bold 9"));

    std::istringstream in(source);
    std::string line;
    bool lastWasRow = false;
    // Each non-empty source line becomes one block: '|' starts a table row, "# " a heading,
    // anything else a paragraph.
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        Block block;
        if (line[0] == '|') {
            block.kind = Block::Row;
            // A row is a header when the line before it was not a row, so each run of rows starts
            // with one header.
            block.headerRow = !lastWasRow;
            const double width = kTextWidth / kTableColumns;
            for (const auto& text : SplitCells(line)) {
                block.layouts.push_back(MakeLayout(doc.context.get(), text,
                                                   block.headerRow ? headerCell.get() : cell.get(),
                                                   width - 8, false));
                int w = 0, h = 0;
                pango_layout_get_size(block.layouts.back().get(), &w, &h);
                block.rowHeight = std::max(block.rowHeight, h / double(PANGO_SCALE) + 6);
            }
            lastWasRow = true;
        } else {
            // rfind at position 0 is a prefix test. The "# " is cut off before layout, leaving the
            // section number and the heading text.
            const bool isHeading = line.rfind("# ", 0) == 0;
            block.kind = isHeading ? Block::Heading : Block::Paragraph;
            block.layouts.push_back(MakeLayout(doc.context.get(), isHeading ? line.substr(2) : line,
                                               isHeading ? heading.get() : body.get(), kTextWidth,
                                               !isHeading));
            MeasureLines(block);
            lastWasRow = false;
        }
        doc.blocks.push_back(std::move(block));
    }
    // Pagination runs only after every block is stored, since placements keep pointers into
    // doc.blocks.
    Paginate(doc);
    return doc;
}

// ---- spelling ------------------------------------------------------------------------------

// How alike two words look: the share of letter pairs they have in common (0 to 1).
double Similarity(const std::string& a, const std::string& b)
{
    if (a.size() < 2 || b.size() < 2)
        return 0;
    int common = 0;
    // Each letter pair of a counts at most once, at its first match in b. The result is twice the
    // shared pairs over all pairs. Example: "night" and "nigth" share "ni" and "ig", giving 2·2 /
    // (5 + 5 − 2) = 0.5, just enough for Suggest.
    for (size_t i = 0; i + 1 < a.size(); ++i)
        for (size_t j = 0; j + 1 < b.size(); ++j)
            if (a[i] == b[j] && a[i + 1] == b[j + 1]) {
                ++common;
                break;
            }
    return 2.0 * common / double(a.size() + b.size() - 2);
}

class SpellChecker {
public:
    // Reads one word a line and skips blank lines. known_ answers membership, and byLength_[n]
    // lists the n-letter words in file order, resized so index n exists.
    explicit SpellChecker(const std::string& words)
    {
        std::istringstream in(words);
        std::string word;
        while (std::getline(in, word))
            if (!word.empty()) {
                known_.insert(word);
                if (byLength_.size() <= word.size())
                    byLength_.resize(word.size() + 1);
                byLength_[word.size()].push_back(word);
            }
    }

    bool Known(const std::string& word) const { return known_.count(word) != 0; }

    // Up to five corrections: the words one typing slip away first, then the words that look
    // most alike among those of nearly the same length.
    std::vector<std::string> Suggest(const std::string& word) const
    {
        std::vector<std::string> found;
        auto add = [&](const std::string& candidate) {
            if (Known(candidate) && std::find(found.begin(), found.end(), candidate) == found.end())
                found.push_back(candidate);
        };
        // Candidates one slip away are tried in this order: adjacent swaps, deletions, then
        // insertions and replacements at each position. add keeps only dictionary words and each
        // word only once.
        for (size_t i = 0; i + 1 < word.size(); ++i) {
            std::string t = word;
            std::swap(t[i], t[i + 1]);
            add(t);
        }
        for (size_t i = 0; i < word.size(); ++i)
            add(word.substr(0, i) + word.substr(i + 1));
        // i runs to word.size() inclusive so a letter can also be inserted at the end; a
        // replacement needs i to name an existing letter.
        for (size_t i = 0; i <= word.size(); ++i)
            for (char c = 'a'; c <= 'z'; ++c) {
                add(word.substr(0, i) + c + word.substr(i));
                if (i < word.size())
                    add(word.substr(0, i) + c + word.substr(i + 1));
            }

        std::vector<std::pair<double, const std::string*>> alike;
        // Lengths run from size − 2 to size + 2. The low end is clamped at 0 to avoid unsigned
        // wraparound, and the loop stops at the longest dictionary length.
        const size_t low = word.size() > 2 ? word.size() - 2 : 0;
        for (size_t length = low; length <= word.size() + 2 && length < byLength_.size(); ++length)
            for (const auto& candidate : byLength_[length]) {
                const double score = Similarity(word, candidate);
                if (score >= 0.5)
                    alike.emplace_back(-score, &candidate);
            }
        std::sort(alike.begin(), alike.end());
        for (const auto& [score, candidate] : alike) {
            // The limit is checked before each add, so alike words only top up the list while
            // fewer than five are found.
            if (found.size() >= 5)
                break;
            add(*candidate);
        }
        // The one-slip candidates alone can exceed five; this trims them.
        if (found.size() > 5)
            found.resize(5);
        return found;
    }

private:
    std::unordered_set<std::string> known_;
    std::vector<std::vector<std::string>> byLength_;
};

int64_t CheckSpelling(const std::string& document, const std::string& dictionary, std::string& report)
{
    // Every occurrence of an unknown word counts toward misspelled, but Suggest runs only once per
    // distinct word. order keeps first-seen order for the report.
    const SpellChecker checker(dictionary);
    std::unordered_map<std::string, std::vector<std::string>> suggestions;
    std::vector<std::string> order;
    int64_t misspelled = 0;
    size_t i = 0;
    while (i < document.size()) {
        if (!IsLetter(document[i])) {
            ++i;
            continue;
        }
        std::string word;
        while (i < document.size() && IsLetter(document[i]))
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(document[i++])));
        // The table's quarter labels ("Q1") are not words.
        if (word.size() < 2 || (i < document.size() && std::isdigit(static_cast<unsigned char>(document[i]))))
            continue;
        if (checker.Known(word))
            continue;
        ++misspelled;
        // emplace fails for a word already seen, so its suggestions are not computed again.
        if (suggestions.emplace(word, std::vector<std::string>()).second) {
            suggestions[word] = checker.Suggest(word);
            order.push_back(word);
        }
    }
    // The first line is the total that verify compares with prepare's count. One line per distinct
    // word with its suggestions follows.
    report = "misspellings " + std::to_string(misspelled) + "\n";
    for (const auto& word : order) {
        report += word + ":";
        for (const auto& s : suggestions[word])
            report += " " + s;
        report += "\n";
    }
    return misspelled;
}

// ---- export --------------------------------------------------------------------------------

void DrawRow(cairo_t* cr, const Block& row, double top)
{
    // Drawing goes fill, then rules, then text, so the shading lies under both.
    const double width = kTextWidth / kTableColumns;
    if (row.headerRow) {
        cairo_set_source_rgb(cr, 0.86, 0.90, 0.95);
        cairo_rectangle(cr, kMarginX, top, kTextWidth, row.rowHeight);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.45, 0.5, 0.55);
    cairo_set_line_width(cr, 0.5);
    // Draws five vertical rules, at both edges and between the four columns, plus the row's bottom
    // rule, all in one stroke.
    for (int c = 0; c <= kTableColumns; ++c) {
        cairo_move_to(cr, kMarginX + c * width, top);
        cairo_line_to(cr, kMarginX + c * width, top + row.rowHeight);
    }
    cairo_move_to(cr, kMarginX, top + row.rowHeight);
    cairo_line_to(cr, kMarginX + kTextWidth, top + row.rowHeight);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (size_t c = 0; c < row.layouts.size(); ++c) {
        // Each cell's text sits 4 points in from its column's left edge and 3 points below the
        // row's top.
        cairo_move_to(cr, kMarginX + c * width + 4, top + 3);
        pango_cairo_show_layout(cr, row.layouts[c].get());
    }
}

void Export(const Document& doc, const std::string& path)
{
    SurfacePtr surface(cairo_pdf_surface_create(path.c_str(), kPageWidth, kPageHeight));
    // Cairo reports a failed creation through the surface's status, so that status is checked
    // here.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw WorkloadError("cannot create " + path);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "Quarterly report");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "sv-documents");
    CairoPtr cr(cairo_create(surface.get()));
    const FontPtr small(pango_font_description_from_string("DejaVu Sans 8"));
    const int count = static_cast<int>(doc.pages.size());
    for (int n = 0; n < count; ++n) {
        for (const Placement& placed : doc.pages[n]) {
            // Placements store y from the top margin; adding kMarginTop gives the position on the
            // page.
            const double top = kMarginTop + placed.y;
            if (placed.block->kind == Block::Row) {
                DrawRow(cr.get(), *placed.block, top);
                continue;
            }
            cairo_set_source_rgb(cr.get(), placed.block->kind == Block::Heading ? 0.1 : 0.0,
                                 placed.block->kind == Block::Heading ? 0.2 : 0.0,
                                 placed.block->kind == Block::Heading ? 0.45 : 0.0);
            PangoLayout* layout = placed.block->layouts[0].get();
            const double origin = placed.block->tops[placed.first];
            for (int i = placed.first; i < placed.last; ++i) {
                // pango_cairo_show_layout_line puts the line's baseline at the current point, so
                // the move goes to the baseline.
                cairo_move_to(cr.get(), kMarginX, top + placed.block->baselines[i] - origin);
                pango_cairo_show_layout_line(cr.get(), pango_layout_get_line_readonly(layout, i));
            }
        }
        // Footer: a rule and the page number.
        cairo_set_source_rgb(cr.get(), 0.5, 0.5, 0.5);
        cairo_set_line_width(cr.get(), 0.5);
        // The rule lies 24 points below the text area, at 786 on an 842-point page, and the page
        // number starts 6 points lower.
        cairo_move_to(cr.get(), kMarginX, kPageHeight - kMarginBottom + 24);
        cairo_line_to(cr.get(), kPageWidth - kMarginX, kPageHeight - kMarginBottom + 24);
        cairo_stroke(cr.get());
        // Pagination is finished before drawing, so every footer can state the total page count.
        const std::string footer = "Page " + std::to_string(n + 1) + " of " + std::to_string(count);
        LayoutPtr layout(pango_cairo_create_layout(cr.get()));
        pango_layout_set_font_description(layout.get(), small.get());
        pango_layout_set_text(layout.get(), footer.c_str(), -1);
        cairo_move_to(cr.get(), kMarginX, kPageHeight - kMarginBottom + 30);
        pango_cairo_show_layout(cr.get(), layout.get());
        // Each page is ended here. Paginate always creates at least one page, so the PDF is never
        // empty of pages.
        cairo_show_page(cr.get());
    }
    // The context is released before cairo_surface_finish writes out the rest of the PDF. Write
    // errors show up only in the status checked afterward.
    cr.reset();
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw WorkloadError(std::string("cannot write ") + path + ": " +
                            cairo_status_to_string(cairo_surface_status(surface.get())));
}

// ---- sections ------------------------------------------------------------------------------

void Run(Workload& w)
{
    // doc lives across the three timed steps, so the export draws exactly the layouts the layout
    // step built.
    Document doc;
    w.Think(1500);
    w.Timed(op::DocLayout, [&] { doc = Layout(Files::Read(w.Path(kDocument))); });
    // The page count is saved for verify, which compares it with the PDF's own page tree.
    Files::Write(w.Path(kPages), std::to_string(doc.pages.size()) + "\n");

    w.Think(2000);
    w.Timed(op::DocSpellcheck, [&] {
        std::string report;
        // Both files are read inside the timed step. Only the report is kept; the returned count
        // is not used here.
        CheckSpelling(Files::Read(w.Path(kDocument)), Files::Read(w.Path(kDictionary)), report);
        Files::Write(w.Path(kSpelling), report);
    });

    // A new file, as Files::Write makes: the last run's document is not truncated in the timing.
    Files::Remove(w.Path(kPdf));
    w.Think(1500);
    w.Timed(op::DocExport, [&] { Export(doc, w.Path(kPdf)); });
}

std::string FirstLine(const std::string& text)
{
    // Without a newline, find returns npos and substr returns the whole text.
    return text.substr(0, text.find('\n'));
}

// The page count of the PDF's page tree ("/Count N" of the "/Type /Pages" object).
long PdfPageCount(const std::string& pdf)
{
    const size_t pages = pdf.find("/Type /Pages");
    // Looks for "/Count " only after the first "/Type /Pages" and returns −1 when either is
    // missing. The +7 steps over "/Count ", and strtol gives 0 if no digits follow.
    const size_t count = pages == std::string::npos ? pages : pdf.find("/Count ", pages);
    return count == std::string::npos ? -1 : std::strtol(pdf.c_str() + count + 7, nullptr, 10);
}

void Verify(Workload& w)
{
    const std::string expected = FirstLine(Files::Read(w.Path(kExpected)));
    const std::string found = FirstLine(Files::Read(w.Path(kSpelling)));
    // Only the first lines are compared, "misspellings N" on both sides, so the suggestions do not
    // affect the result.
    if (found != expected)
        throw WorkloadError("the spelling check found \"" + found + "\", the document has \"" + expected + "\"");

    const std::string pdf = Files::Read(w.Path(kPdf));
    const long pages = std::strtol(Files::Read(w.Path(kPages)).c_str(), nullptr, 10);
    // rfind at 0 tests the header prefix; an "%%EOF" anywhere is taken as a finished file.
    if (pdf.rfind("%PDF-", 0) != 0 || pdf.find("%%EOF") == std::string::npos)
        throw WorkloadError(std::string(kPdf) + " is not a complete PDF document");
    // pages < 1 also catches an empty or unreadable page file, for which strtol returns 0.
    if (pages < 1 || PdfPageCount(pdf) != pages)
        throw WorkloadError(std::string(kPdf) + " has " + std::to_string(PdfPageCount(pdf)) +
                            " pages, the layout " + std::to_string(pages));
}

}  // namespace

int main(int argc, char** argv)
{
    return Workload::Main(argc, argv, "Productivity/Documents", Prepare, Run, Verify);
}
