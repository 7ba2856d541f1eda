// sv-spreadsheet: the spreadsheet of the Productivity scenario. It opens a sales workbook (made
// up by "prepare": a table of monthly units with formula columns, a price list, a total row),
// parses every formula, recalculates the workbook in dependency order after a series of what-if
// edits (and their undo), and sorts the report in four orders (by region and revenue, product,
// units and spread), saving each as CSV.
//
//   sv-spreadsheet prepare|run|verify
#include "shared/Files.h"
#include "shared/Opids.h"
#include "shared/Random.h"
#include "shared/Workload.h"
#include "shared/WorkloadError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace workload;

namespace {

// Fixed seed, so prepare writes the same prices and month figures each time; WhatIf seeds its own
// generator with kSeed + 1.
constexpr uint64_t kSeed = 0x53484545ull;
const char* const kWorkbook = "sales.sheet";
const char* const kSorted = "sales-sorted.csv";
// Prepare picks a region with random.Below(8), so that count must stay equal to this array's
// length.
const char* const kRegions[] = {"North", "South", "East", "West", "Central", "Coast", "Highlands", "Islands"};

// Columns of the workbook (0-based): A region, B product, C..N the months, O..T formulas, and
// the price list in W:X.
constexpr int kRegion = 0, kProduct = 1, kFirstMonth = 2, kLastMonth = 13;
// The formula columns O..T; SortRows, Save and Verify read the computed results from these same
// indices.
constexpr int kUnits = 14, kRevenue = 15, kShare = 16, kRunning = 17, kSpread = 18, kGrowth = 19;
// kColumns is the width of every written line: 24 fields, A through X, with U and V always empty.
constexpr int kPriceKey = 22, kPrice = 23, kColumns = 24;

// Converts a 0-based column index to letters in bijective base 26, which has no zero digit: 0
// gives "A" and 22 gives "W"; 26 becomes 27, which yields 'A' from (27-1)%26, then col=(27-1)/26=1
// yields another 'A', so "AA".
std::string ColumnName(int col)
{
    std::string name;
    for (++col; col > 0; col = (col - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (col - 1) % 26));
    return name;
}

// Builds an A1-style reference, so Ref(kProduct, 1) gives "B2".
std::string Ref(int col, int row)  // row 0-based
{
    return ColumnName(col) + std::to_string(row + 1);
}

// ---- prepare -------------------------------------------------------------------------------

void Prepare(Workload& w)
{
    w.Fresh();
    Random random(kSeed);
    const int rows = static_cast<int>(w.Count(25000, 60));
    const int products = static_cast<int>(w.Count(400, 20));
    const int totalRow = rows + 1;  // row 0 is the header, rows 1..rows the data

    // The grid holds rows+2 lines: the header, the data rows and the total row; the price list
    // shares the first data lines, in columns W:X only.
    std::vector<std::vector<std::string>> sheet(totalRow + 1, std::vector<std::string>(kColumns));
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    sheet[0][kRegion] = "Region";
    sheet[0][kProduct] = "Product";
    for (int m = 0; m < 12; ++m)
        sheet[0][kFirstMonth + m] = months[m];
    const char* const heads[] = {"Units", "Revenue", "Share", "Running", "Spread", "Growth"};
    for (int c = kUnits; c <= kGrowth; ++c)
        sheet[0][c] = heads[c - kUnits];
    sheet[0][kPriceKey] = "Product";
    sheet[0][kPrice] = "Price";

    char text[64];
    for (int p = 1; p <= products; ++p) {
        std::snprintf(text, sizeof text, "P%05d", p);
        sheet[p][kPriceKey] = text;
        // Prices such as "37.05": a whole part from Between(1, 499) and zero-padded cents, so Open
        // and Verify both read them as plain decimals.
        std::snprintf(text, sizeof text, "%d.%02d", random.Between(1, 499), random.Between(0, 99));
        sheet[p][kPrice] = text;
    }
    // Absolute range of the price table, e.g. "$W$2:$X$401" for 400 products; CellRef accepts and
    // ignores the $ signs.
    const std::string prices = "$" + ColumnName(kPriceKey) + "$2:$" + ColumnName(kPrice) + "$" +
                               std::to_string(products + 1);
    const std::string first = ColumnName(kFirstMonth), last = ColumnName(kLastMonth);
    for (int r = 1; r <= rows; ++r) {
        auto& row = sheet[r];
        // n is the 1-based row number written into formula text, one more than the 0-based index
        // r.
        const std::string n = std::to_string(r + 1);
        row[kRegion] = kRegions[random.Below(8)];
        std::snprintf(text, sizeof text, "P%05d", 1 + random.Below(static_cast<uint32_t>(products)));
        row[kProduct] = text;
        for (int m = kFirstMonth; m <= kLastMonth; ++m)
            row[m] = std::to_string(random.Between(0, 2500));
        const std::string months = first + n + ":" + last + n;
        row[kUnits] = "=SUM(" + months + ")";
        row[kRevenue] = "=ROUND(VLOOKUP(" + Ref(kProduct, r) + "," + prices + ",2)*" + Ref(kUnits, r) + ",2)";
        // Share divides by the revenue in the total row, whose 0-based index totalRow is written
        // as totalRow+1; with rows=3 that is "$P$5". Every Share therefore waits for the total in
        // Order.
        row[kShare] = "=" + Ref(kRevenue, r) + "/$" + ColumnName(kRevenue) + "$" + std::to_string(totalRow + 1);
        // Running links each row to the row above (R3 = R2 + P3), which makes a dependency chain
        // as long as the data.
        row[kRunning] = r == 1 ? "=" + Ref(kRevenue, r) : "=" + Ref(kRunning, r - 1) + "+" + Ref(kRevenue, r);
        row[kSpread] = "=MAX(" + months + ")-MIN(" + months + ")";
        // Growth is 1 when the last month exceeds the year's average, else 0.
        row[kGrowth] = "=IF(" + Ref(kLastMonth, r) + ">AVERAGE(" + months + "),1,0)";
    }
    sheet[totalRow][kRegion] = "Total";
    // Only Units and Revenue get totals, over O2:O<rows+1> and P2:P<rows+1>.
    for (int c : {kUnits, kRevenue})
        sheet[totalRow][c] = "=SUM(" + Ref(c, 1) + ":" + Ref(c, rows) + ")";

    std::string out;
    // Each line gets exactly kColumns tab-separated fields and ends in a newline, so Open sees no
    // trailing empty line.
    for (const auto& row : sheet) {
        for (int c = 0; c < kColumns; ++c)
            out += row[c] + (c + 1 < kColumns ? "\t" : "\n");
    }
    Files::Write(w.Path(kWorkbook), out);
}

// ---- the workbook --------------------------------------------------------------------------

struct Value {
    double number = 0;
    // A non-null text marks a text value; it points at a Cell's string inside the Sheet, so a
    // Value must not be kept past a resize of Sheet::cells.
    const std::string* text = nullptr;
};

struct Node {
    // Cell nodes use row and col, Range nodes row..row2 and col..col2, Number uses number, and
    // Call uses function and args; the Parser builds nodes by aggregate order: kind, number, row,
    // col, row2, col2, function, args.
    enum Kind { Number, Cell, Range, Add, Sub, Mul, Div, Neg, Greater, Less, Equal, Call } kind;
    double number = 0;
    int row = 0, col = 0, row2 = 0, col2 = 0;
    std::string function;
    // Indices into the same Formula::nodes; an operand is always added before the node that uses
    // it.
    std::vector<int> args;  // operand nodes
};

struct Cell {
    // For a formula cell this is the last computed result, which stays 0 until Recalculate runs.
    double number = 0;
    std::string text;
    bool isText = false;
    int formula = -1;  // index into Sheet::formulas
};

struct Formula {
    int row, col;
    // Node arena for one formula; root indexes the top node, and children always have lower
    // indices than their parent.
    std::vector<Node> nodes;
    int root = -1;
};

struct Sheet {
    int rows = 0, cols = 0;
    std::vector<Cell> cells;
    std::vector<Formula> formulas;
    std::vector<int> order;  // formulas in dependency order

    // Row-major and unchecked: callers must keep row < rows and col < cols.
    Cell& At(int row, int col) { return cells[static_cast<size_t>(row) * cols + col]; }
    const Cell& At(int row, int col) const { return cells[static_cast<size_t>(row) * cols + col]; }
};

// Recursive descent over the formula grammar:
//   compare := sum [(">" | "<" | "=") sum];  sum := product {("+" | "-") product};
//   product := unary {("*" | "/") unary};  unary := "-" unary | primary;
//   primary := number | ref [":" ref] | NAME "(" [compare {"," compare}] ")" | "(" compare ")"
class Parser {
public:
    // Takes the formula text without its leading '=' and appends nodes to formula; only uppercase
    // names and references are read, and no whitespace is skipped.
    Parser(std::string_view text, Formula& formula) : text_(text), f_(formula) {}

    // Any leftover text fails, such as a space or a second comparison in "1>2>3", because compare
    // allows only one operator.
    int Parse()
    {
        const int root = Compare();
        if (pos_ != text_.size())
            Fail("unexpected text");
        return root;
    }

private:
    [[noreturn]] void Fail(const char* what) const
    {
        // Error messages name the formula and its cell, e.g. "at P2".
        throw WorkloadError("formula \"" + std::string(text_) + "\" at " + Ref(f_.col, f_.row) + ": " + what);
    }

    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    // Returns the new node's index, which parents store in args.
    int Add(Node node)
    {
        f_.nodes.push_back(std::move(node));
        return static_cast<int>(f_.nodes.size()) - 1;
    }

    int Binary(Node::Kind kind, int a, int b) { return Add({kind, 0, 0, 0, 0, 0, {}, {a, b}}); }

    int Compare()
    {
        const int a = Sum();
        const char c = Peek();
        if (c == '>' || c == '<' || c == '=') {
            ++pos_;
            const int b = Sum();
            return Binary(c == '>' ? Node::Greater : c == '<' ? Node::Less : Node::Equal, a, b);
        }
        return a;
    }

    int Sum()
    {
        int a = Product();
        while (Peek() == '+' || Peek() == '-') {
            const char c = text_[pos_++];
            a = Binary(c == '+' ? Node::Add : Node::Sub, a, Product());
        }
        return a;
    }

    int Product()
    {
        int a = Unary();
        while (Peek() == '*' || Peek() == '/') {
            const char c = text_[pos_++];
            a = Binary(c == '*' ? Node::Mul : Node::Div, a, Unary());
        }
        return a;
    }

    int Unary()
    {
        // Minus nests to the right, so "--1" parses to Neg(Neg(1)).
        if (Peek() == '-') {
            ++pos_;
            const int a = Unary();
            return Add({Node::Neg, 0, 0, 0, 0, 0, {}, {a}});
        }
        return Primary();
    }

    bool CellRef(int& row, int& col)
    {
        // start is kept so that a failed attempt rewinds and Primary can reread the letters as a
        // function name.
        const size_t start = pos_;
        if (Peek() == '$')
            ++pos_;
        col = 0;
        size_t letters = 0;
        // A reference has at most three letters (XFD) and seven digits; longer words are
        // function names, and longer numbers no row of a sheet.
        while (Peek() >= 'A' && Peek() <= 'Z' && letters <= 3) {
            // "AB" gives 1*26+2=28, then 27 after the final decrement. The loop takes at most four
            // letters, and four are rejected, so "AVERAGE" rewinds; "SUM(" has three letters but
            // no digits and rewinds as well.
            col = col * 26 + (text_[pos_++] - 'A' + 1);
            ++letters;
        }
        if (Peek() == '$')
            ++pos_;
        row = 0;
        size_t digits = 0;
        while (Peek() >= '0' && Peek() <= '9' && digits <= 7) {
            row = row * 10 + (text_[pos_++] - '0');
            ++digits;
        }
        // Needs 1-3 letters and 1-7 digits; row < 1 rejects forms such as "A0".
        if (letters == 0 || letters > 3 || digits == 0 || digits > 7 || row < 1) {
            pos_ = start;
            return false;
        }
        // Converts to 0-based indices: "$B$2" gives row 1, col 1.
        --col;
        --row;
        return true;
    }

    int Primary()
    {
        const char c = Peek();
        if ((c >= '0' && c <= '9') || c == '.') {
            const char* begin = text_.data() + pos_;
            char* end = nullptr;
            // Takes what strtod accepts from this position and advances past exactly those
            // characters, so "2*O2" stops before '*'.
            const double value = std::strtod(begin, &end);
            pos_ += static_cast<size_t>(end - begin);
            return Add({Node::Number, value, 0, 0, 0, 0, {}, {}});
        }
        if (c == '(') {
            ++pos_;
            // Parentheses add no node of their own; the index of the inner expression is returned
            // directly.
            const int inner = Compare();
            if (Peek() != ')')
                Fail("missing )");
            ++pos_;
            return inner;
        }
        int row, col;
        if (CellRef(row, col)) {
            if (Peek() != ':')
                return Add({Node::Cell, 0, row, col, row, col, {}, {}});
            ++pos_;
            int row2, col2;
            if (!CellRef(row2, col2))
                Fail("bad range");
            // Corners are normalized, so "B5:A1" is stored as A1:B5; Order, Numbers and VLOOKUP
            // rely on row <= row2 and col <= col2.
            return Add({Node::Range, 0, std::min(row, row2), std::min(col, col2), std::max(row, row2),
                        std::max(col, col2), {}, {}});
        }
        std::string name;
        // Any run of uppercase letters is taken as a name; whether the function exists is only
        // checked when Call evaluates it.
        while (Peek() >= 'A' && Peek() <= 'Z')
            name += text_[pos_++];
        if (name.empty() || Peek() != '(')
            Fail("expected a number, a reference or a function");
        ++pos_;
        Node call{Node::Call, 0, 0, 0, 0, 0, name, {}};
        if (Peek() != ')') {
            // Each argument is a full comparison, so the condition in IF(N2>AVERAGE(C2:N2),1,0)
            // parses as one argument.
            call.args.push_back(Compare());
            while (Peek() == ',') {
                ++pos_;
                call.args.push_back(Compare());
            }
        }
        if (Peek() != ')')
            Fail("missing ) after the arguments");
        ++pos_;
        return Add(std::move(call));
    }

    // A view only: the parsed text must outlive the Parser.
    std::string_view text_;
    Formula& f_;
    size_t pos_ = 0;
};

// Reads the tab-separated workbook into a grid and parses every formula, but computes none of
// them; the results come from Order and Recalculate.
Sheet Open(const std::string& path)
{
    const std::string data = Files::Read(path);
    std::vector<std::vector<std::string_view>> lines;
    size_t start = 0;
    int cols = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        std::vector<std::string_view> fields;
        size_t f = start;
        while (true) {
            const size_t tab = data.find('\t', f);
            // find can reach a tab on a later line, so a tab past end closes the field at the line
            // end instead.
            if (tab == std::string::npos || tab > end) {
                fields.emplace_back(data.data() + f, end - f);
                break;
            }
            fields.emplace_back(data.data() + f, tab - f);
            f = tab + 1;
        }
        // cols is the widest line; cells beyond a shorter line keep their defaults: number 0, not
        // text, no formula.
        cols = std::max(cols, static_cast<int>(fields.size()));
        lines.push_back(std::move(fields));
        // After a final newline, start equals data.size(), so the loop ends without an empty row.
        start = end + 1;
    }

    Sheet sheet;
    sheet.rows = static_cast<int>(lines.size());
    sheet.cols = cols;
    sheet.cells.resize(static_cast<size_t>(sheet.rows) * cols);
    for (int r = 0; r < sheet.rows; ++r)
        for (int c = 0; c < static_cast<int>(lines[r].size()); ++c) {
            const std::string_view field = lines[r][c];
            Cell& cell = sheet.At(r, c);
            if (field.empty())
                continue;
            // A parse error throws WorkloadError out of Open; cell.number stays 0 until the
            // formula is calculated.
            if (field[0] == '=') {
                Formula formula{r, c, {}, -1};
                formula.root = Parser(field.substr(1), formula).Parse();
                cell.formula = static_cast<int>(sheet.formulas.size());
                sheet.formulas.push_back(std::move(formula));
                continue;
            }
            char* end = nullptr;
            // strtod needs a string that ends where the field ends, which the view into the whole
            // file does not give.
            const std::string copy(field);
            const double number = std::strtod(copy.c_str(), &end);
            // Only a field that strtod consumes completely is a number: "2500" and "37.05" are
            // numbers, while "P00001" and "North" are text.
            if (end && *end == '\0') {
                cell.number = number;
            } else {
                cell.text = copy;
                cell.isText = true;
            }
        }
    return sheet;
}

// The formulas in an order in which every formula comes after the formulas it reads
// (Kahn's algorithm over the cells that each formula's references and ranges cover).
void Order(Sheet& sheet)
{
    const size_t count = sheet.formulas.size();
    // readers[s] lists the formulas that read formula s's cell; pending[i] counts one edge for
    // each formula cell covered by each of i's references, so repeated references add matching
    // edges and matching decrements.
    std::vector<std::vector<int>> readers(count);
    std::vector<int> pending(count, 0);
    for (size_t i = 0; i < count; ++i)
        for (const Node& node : sheet.formulas[i].nodes) {
            if (node.kind != Node::Cell && node.kind != Node::Range)
                continue;
            for (int r = node.row; r <= node.row2 && r < sheet.rows; ++r)
                for (int c = node.col; c <= node.col2 && c < sheet.cols; ++c) {
                    const int source = sheet.At(r, c).formula;
                    if (source >= 0) {
                        readers[source].push_back(static_cast<int>(i));
                        ++pending[i];
                    }
                }
        }
    sheet.order.clear();
    for (size_t i = 0; i < count; ++i)
        if (pending[i] == 0)
            sheet.order.push_back(static_cast<int>(i));
    // order also serves as the queue: k walks it while readers that become ready are appended.
    for (size_t k = 0; k < sheet.order.size(); ++k)
        for (int reader : readers[sheet.order[k]])
            if (--pending[reader] == 0)
                sheet.order.push_back(reader);
    // A formula on a cycle, including one that reads its own cell, never reaches pending 0, so the
    // order comes up short.
    if (sheet.order.size() != count)
        throw WorkloadError("the workbook has a circular reference");
}

class Evaluator {
public:
    explicit Evaluator(const Sheet& sheet) : sheet_(sheet) {}

    // Evaluates node index recursively and reads the numbers currently stored in cells, so any
    // formula it references must already have been recalculated.
    Value Eval(const Formula& f, int index) const
    {
        const Node& n = f.nodes[index];
        switch (n.kind) {
        case Node::Number: return {n.number, nullptr};
        case Node::Cell: return CellValue(n.row, n.col);
        case Node::Range: return {std::nan(""), nullptr};  // only as a function argument
        case Node::Add: return {Num(f, n.args[0]) + Num(f, n.args[1]), nullptr};
        case Node::Sub: return {Num(f, n.args[0]) - Num(f, n.args[1]), nullptr};
        case Node::Mul: return {Num(f, n.args[0]) * Num(f, n.args[1]), nullptr};
        case Node::Div: {
            const double d = Num(f, n.args[1]);
            // Division by zero gives NaN rather than infinity; > and < with NaN give 0.
            return {d == 0 ? std::nan("") : Num(f, n.args[0]) / d, nullptr};
        }
        case Node::Neg: return {-Num(f, n.args[0]), nullptr};
        case Node::Greater: return {Num(f, n.args[0]) > Num(f, n.args[1]) ? 1.0 : 0.0, nullptr};
        case Node::Less: return {Num(f, n.args[0]) < Num(f, n.args[1]) ? 1.0 : 0.0, nullptr};
        // Equal compares text by content, while > and < see a text cell as 0.
        case Node::Equal: return {Same(Eval(f, n.args[0]), Eval(f, n.args[1])) ? 1.0 : 0.0, nullptr};
        case Node::Call: return Call(f, n);
        }
        return {std::nan(""), nullptr};
    }

private:
    // Cells outside the grid read as 0 and not text; a text cell reads as 0 together with a
    // pointer to its string.
    Value CellValue(int row, int col) const
    {
        if (row >= sheet_.rows || col >= sheet_.cols)
            return {};
        const Cell& cell = sheet_.At(row, col);
        return cell.isText ? Value{0, &cell.text} : Value{cell.number, nullptr};
    }

    double Num(const Formula& f, int index) const { return Eval(f, index).number; }

    static bool Same(const Value& a, const Value& b)
    {
        if (a.text || b.text)
            return a.text && b.text && *a.text == *b.text;
        return a.number == b.number;
    }

    // Visits the numbers of an argument: every number cell of a range, or the value itself.
    template <typename F>
    void Numbers(const Formula& f, int index, F&& visit) const
    {
        const Node& n = f.nodes[index];
        // A non-range argument is visited once, so a lone text cell counts as 0; within a range,
        // text is skipped but empty cells count as 0.
        if (n.kind != Node::Range) {
            visit(Num(f, index));
            return;
        }
        for (int r = n.row; r <= n.row2 && r < sheet_.rows; ++r)
            for (int c = n.col; c <= n.col2 && c < sheet_.cols; ++c) {
                const Cell& cell = sheet_.At(r, c);
                if (!cell.isText)
                    visit(cell.number);
            }
    }

    Value Call(const Formula& f, const Node& n) const
    {
        const std::string& name = n.function;
        if (name == "SUM" || name == "AVERAGE" || name == "MIN" || name == "MAX") {
            double sum = 0, low = INFINITY, high = -INFINITY;
            long count = 0;
            for (int arg : n.args)
                Numbers(f, arg, [&](double v) {
                    sum += v;
                    low = std::min(low, v);
                    high = std::max(high, v);
                    ++count;
                });
            // SUM of no numbers is 0, while the other three give NaN; AVERAGE of 100, 200 and 600
            // is 900/3 = 300.
            if (name == "SUM")
                return {sum, nullptr};
            if (count == 0)
                return {std::nan(""), nullptr};
            return {name == "AVERAGE" ? sum / count : name == "MIN" ? low : high, nullptr};
        }
        if (name == "IF" && n.args.size() == 3)
            return Eval(f, n.args[Num(f, n.args[0]) != 0 ? 1 : 2]);
        if (name == "ROUND" && n.args.size() == 2) {
            // ROUND(3.14159, 2): the scale is 100, 314.159 rounds to 314, which gives 3.14.
            const double scale = std::pow(10.0, Num(f, n.args[1]));
            return {std::round(Num(f, n.args[0]) * scale) / scale, nullptr};
        }
        if (name == "VLOOKUP" && n.args.size() == 3 && f.nodes[n.args[1]].kind == Node::Range) {
            // Exact match in the first column of the table, as spreadsheets do with FALSE.
            const Value key = Eval(f, n.args[0]);
            const Node& table = f.nodes[n.args[1]];
            // For $W$2:$X$401 with index 2, col = 22+2-1 = 23, column X; a column beyond the grid
            // reads as 0 through CellValue.
            const int col = table.col + static_cast<int>(Num(f, n.args[2])) - 1;
            for (int r = table.row; r <= table.row2 && r < sheet_.rows; ++r)
                if (Same(CellValue(r, table.col), key))
                    return CellValue(r, col);
            // A missing key gives NaN, which ROUND and the multiplication carry into the revenue.
            return {std::nan(""), nullptr};
        }
        // Reached by unknown names and by known names called with the wrong number of arguments.
        throw WorkloadError("unknown function " + name);
    }

    const Sheet& sheet_;
};

void Recalculate(Sheet& sheet)
{
    // The evaluator holds a const reference but sees the numbers this loop writes, so each formula
    // reads results stored earlier in the same pass.
    const Evaluator evaluator(sheet);
    for (int index : sheet.order) {
        const Formula& f = sheet.formulas[index];
        // Only the number is stored: a formula that yields a text value, such as VLOOKUP hitting a
        // text cell, stores 0, and isText stays false.
        sheet.At(f.row, f.col).number = evaluator.Eval(f, f.root).number;
    }
}

// What-if rounds: some month figures change and the workbook is recalculated; at the end every
// change is undone and the workbook recalculated once more.
void WhatIf(Sheet& sheet, int rounds)
{
    // Ordered once, because the edits change only constant month cells and never formulas, so the
    // order holds for every round.
    Order(sheet);
    Random random(kSeed + 1);
    std::vector<std::pair<Cell*, double>> undo;
    // The number of data rows, without the header and the total row.
    const int data = sheet.rows - 2;
    for (int round = 0; round < rounds; ++round) {
        // With 25,000 data rows, 250 cells change per round and 3,000 over 12 rounds; a small
        // sheet still changes one cell per round.
        for (int k = 0; k < std::max(1, data / 100); ++k) {
            Cell& cell = sheet.At(1 + static_cast<int>(random.Below(static_cast<uint32_t>(data))),
                                 kFirstMonth + static_cast<int>(random.Below(12)));
            // The pointer stays valid because cells is never resized here.
            undo.emplace_back(&cell, cell.number);
            cell.number += random.Between(-200, 400);
        }
        Recalculate(sheet);
    }
    // Undo runs newest first, so a cell changed twice ends at the value it had before its first
    // change.
    for (auto it = undo.rbegin(); it != undo.rend(); ++it)
        it->first->number = it->second;
    // After this recalculation the results match the unedited data again, which Verify recomputes
    // from the file.
    Recalculate(sheet);
}

// The orders in which the user looks at the report, each saved: by region, then by revenue from
// the highest (the report kept and checked), by product, by units and by spread from the highest.
// One order alone is sorted and saved in some thirty milliseconds, too short a time to tell one
// run from the next within 2 %; the four together take long enough.
enum class SortKey { Region, Product, Units, Spread };
// The first view writes kSorted, the report Verify checks for order and total; the other three are
// checked only for their row count.
const std::pair<SortKey, const char*> kViews[] = {{SortKey::Region, kSorted},
                                                   {SortKey::Product, "sales-by-product.csv"},
                                                   {SortKey::Units, "sales-by-units.csv"},
                                                   {SortKey::Spread, "sales-by-spread.csv"}};

// The data rows in the key's order; equal rows by revenue from the highest, then by product.
std::vector<int> SortRows(const Sheet& sheet, SortKey key)
{
    std::vector<int> rows;
    // Rows 1..rows-2, so the header and the last (total) row are excluded.
    for (int r = 1; r + 1 < sheet.rows; ++r)
        rows.push_back(r);
    // stable_sort keeps workbook order for rows that are equal on every key.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        if (key == SortKey::Region || key == SortKey::Product) {
            const int col = key == SortKey::Region ? kRegion : kProduct;
            const Cell& ta = sheet.At(a, col);
            const Cell& tb = sheet.At(b, col);
            // std::string compares byte by byte, so "Central" sorts before "Coast" because 'e' <
            // 'o'.
            if (ta.text != tb.text)
                return ta.text < tb.text;
        } else {
            const int col = key == SortKey::Units ? kUnits : kSpread;
            const double na = sheet.At(a, col).number, nb = sheet.At(b, col).number;
            if (na != nb)
                return na > nb;
        }
        const double va = sheet.At(a, kRevenue).number, vb = sheet.At(b, kRevenue).number;
        if (va != vb)
            return va > vb;
        return sheet.At(a, kProduct).text < sheet.At(b, kProduct).text;
    });
    return rows;
}

std::string Save(const Sheet& sheet, const std::vector<int>& rows)
{
    // Seven columns; Running and the month figures are not saved.
    std::string out = "Region,Product,Units,Revenue,Share,Spread,Growth\n";
    char line[256];
    for (int r : rows) {
        // Units, Spread and Growth print with no decimals, Revenue with two and Share with six;
        // Verify reads Revenue as the fourth field.
        std::snprintf(line, sizeof line, "%s,%s,%.0f,%.2f,%.6f,%.0f,%.0f\n", sheet.At(r, kRegion).text.c_str(),
                      sheet.At(r, kProduct).text.c_str(), sheet.At(r, kUnits).number,
                      sheet.At(r, kRevenue).number, sheet.At(r, kShare).number, sheet.At(r, kSpread).number,
                      sheet.At(r, kGrowth).number);
        out += line;
    }
    return out;
}

void Run(Workload& w)
{
    Sheet sheet;
    w.Think(1500);
    // Open's result is assigned to sheet, which the lambdas capture by reference and the later
    // phases use.
    w.Timed(op::SheetOpen, [&] { sheet = Open(w.Path(kWorkbook)); });
    w.Think(2000);
    w.Timed(op::SheetRecalc, [&] { WhatIf(sheet, 12); });
    w.Think(1500);
    // All four views are sorted and written inside one timed operation.
    w.Timed(op::SheetSort, [&] {
        for (const auto& [key, file] : kViews)
            Files::Write(w.Path(file), Save(sheet, SortRows(sheet, key)));
    });
}

// ---- verify --------------------------------------------------------------------------------

std::vector<std::string> Split(const std::string& line, char separator)
{
    // Empty fields are kept: "a,,b" gives three fields, "" gives one empty field, and a trailing
    // separator gives a trailing empty field.
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t at = line.find(separator, start);
        fields.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return fields;
        start = at + 1;
    }
}

// Checks the saved report against the workbook's own figures, computed here without formulas:
// one row per data row, in sort order, and the revenues summing to what units × price give.
void Verify(Workload& w)
{
    std::vector<std::vector<std::string>> input;
    {
        const std::string data = Files::Read(w.Path(kWorkbook));
        size_t start = 0;
        while (start < data.size()) {
            const size_t end = data.find('\n', start);
            input.push_back(Split(data.substr(start, end - start), '\t'));
            start = end == std::string::npos ? data.size() : end + 1;
        }
    }
    std::vector<std::pair<std::string, double>> prices;
    // Price rows are found by a non-empty W field; lines too short to reach X are skipped.
    for (size_t r = 1; r < input.size(); ++r)
        if (input[r].size() > kPrice && !input[r][kPriceKey].empty())
            prices.emplace_back(input[r][kPriceKey], std::strtod(input[r][kPrice].c_str(), nullptr));
    double expected = 0;
    // The line count minus the header and the total row.
    const size_t dataRows = input.size() - 2;
    for (size_t r = 1; r <= dataRows; ++r) {
        double units = 0;
        for (int m = kFirstMonth; m <= kLastMonth; ++m)
            units += std::strtod(input[r][m].c_str(), nullptr);
        for (const auto& [key, price] : prices)
            if (key == input[r][kProduct])
                expected += std::round(price * units * 100) / 100;
    }

    for (const auto& [key, file] : kViews) {
        const std::string view = Files::Read(w.Path(file));
        // Each view needs a header line plus one line per data row, counted here by newlines.
        if (std::count(view.begin(), view.end(), '\n') != static_cast<long>(dataRows + 1))
            throw WorkloadError(std::string(file) + " does not hold every row of the workbook");
    }
    const std::string saved = Files::Read(w.Path(kSorted));
    std::vector<std::string> lines = Split(saved, '\n');
    // Save ends with a newline, so Split leaves a trailing empty field, which is dropped here.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.size() != dataRows + 1)
        throw WorkloadError(std::string(kSorted) + " has " + std::to_string(lines.size() - 1) +
                            " rows, the workbook " + std::to_string(dataRows));
    double total = 0;
    std::string lastRegion;
    double lastRevenue = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto fields = Split(lines[i], ',');
        if (fields.size() != 7)
            throw WorkloadError(std::string(kSorted) + " line " + std::to_string(i + 1) + " is malformed");
        const double revenue = std::strtod(fields[3].c_str(), nullptr);
        // Regions must ascend, and revenue must not rise within a region; ties are allowed.
        if (i > 1 && (fields[0] < lastRegion || (fields[0] == lastRegion && revenue > lastRevenue)))
            throw WorkloadError(std::string(kSorted) + " is not sorted at line " + std::to_string(i + 1));
        lastRegion = fields[0];
        lastRevenue = revenue;
        total += revenue;
    }
    // The tolerance is a cent per row plus one cent: with 25,000 rows, 250.01.
    if (std::fabs(total - expected) > 0.01 * static_cast<double>(dataRows) + 0.01)
        throw WorkloadError("the saved revenues sum to " + std::to_string(total) + ", the workbook's to " +
                            std::to_string(expected));
}

}  // namespace

int main(int argc, char** argv)
{
    // Hands the three phases, prepare, run and verify, to Workload::Main along with the scenario
    // name.
    return Workload::Main(argc, argv, "Productivity/Spreadsheet", Prepare, Run, Verify);
}
