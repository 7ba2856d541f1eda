/*
 * Parses WQL SELECT text into a class name, a column list and AND-joined conditions, then tests
 * rows against them. Tokenize turns the text into tokens that end in an End token, or in a Bad
 * token followed by End. Cursor walks them without reading past the end, and Parse checks the
 * SELECT ... FROM ... shape before handing the WHERE part to ParseConditions. Matches then
 * compares each condition's property value through Equal or Like; Like works on code points
 * decoded from UTF-8 and folds ASCII case.
 */
#include "platform/WqlQuery.h"

#include "platform/WmiClass.h"

#include <charconv>

namespace platform {

namespace {

struct Token {
    enum class Kind { Ident, Text, Number, Star, Comma, Equal, End, Bad } kind = Kind::End;
    std::string text;
};

bool IsIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::vector<Token> Tokenize(std::string_view s)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (true) {
        // Only space, tab, CR and LF separate tokens; any other character that starts no token
        // makes a Bad token.
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
            ++i;
        Token t;
        if (i >= s.size()) {
            tokens.push_back(t);
            return tokens;
        }
        const char c = s[i];
        if (IsIdentStart(c)) {
            t.kind = Token::Kind::Ident;
            while (i < s.size() && IsIdentChar(s[i]))
                t.text += s[i++];
        } else if (c == '\'' || c == '"') {
            t.kind = Token::Kind::Text;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                if (s[i] == '\\' && i + 1 < s.size()) {
                    t.text += s[i + 1];
                    i += 2;
                } else if (s[i] == c) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    t.text += s[i++];
                }
            }
            // A missing closing quote, or a backslash as the very last character, leaves the text
            // unclosed, and it becomes Bad.
            if (!closed)
                t.kind = Token::Kind::Bad;
        } else if (IsDigit(c) ||
                   ((c == '-' || c == '+') && i + 1 < s.size() && IsDigit(s[i + 1]))) {
            t.kind = Token::Kind::Number;
            t.text += s[i++];
            while (i < s.size() && (IsDigit(s[i]) || s[i] == '.'))
                t.text += s[i++];
        } else if (c == '*') {
            t.kind = Token::Kind::Star;
            ++i;
        } else if (c == ',') {
            t.kind = Token::Kind::Comma;
            ++i;
        } else if (c == '=') {
            t.kind = Token::Kind::Equal;
            ++i;
        } else {
            t.kind = Token::Kind::Bad;
        }
        tokens.push_back(t);
        // Tokenizing stops at the first Bad token; the End appended after it lets readers still
        // find an end.
        if (t.kind == Token::Kind::Bad) {
            tokens.push_back(Token());
            return tokens;
        }
    }
}

// Reads tokens in order; past the last one it keeps giving the end token.
class Cursor {
public:
    explicit Cursor(const std::vector<Token>& tokens) : tokens_(tokens) { }
    const Token& Peek(size_t ahead = 0) const
    {
        // Any read past the list returns this shared End token, so Next never indexes out of
        // range.
        static const Token end;
        return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : end;
    }
    const Token& Next()
    {
        const Token& t = Peek();
        ++pos_;
        return t;
    }

private:
    const std::vector<Token>& tokens_;
    size_t pos_ = 0;
};

bool IsKeyword(const Token& t, std::string_view word)
{
    // Only an Ident can be a keyword, so a quoted 'AND' stays text.
    return t.kind == Token::Kind::Ident && WmiClass::SameName(t.text, word);
}

// A decimal number, read the same in every locale (GTK sets the user's, where "2,5" is a number).
std::optional<double> ParseNumber(std::string_view text)
{
    // from_chars does not accept a leading '+', so it is dropped first: "+2.5" reads 2.5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so "2,5" and "2.5x" fail, and so does a lone "+" once
    // stripped.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

// Parses "prop op literal {AND prop op literal}" up to the end of the tokens.
bool ParseConditions(Cursor& in, std::vector<WqlQuery::Condition>& out)
{
    while (true) {
        if (in.Peek().kind != Token::Kind::Ident)
            return false;
        WqlQuery::Condition cond;
        cond.property = in.Next().text;
        const Token& op = in.Next();
        if (op.kind == Token::Kind::Equal)
            cond.op = WqlQuery::Op::Equal;
        else if (IsKeyword(op, "LIKE"))
            cond.op = WqlQuery::Op::Like;
        else
            return false;
        // A condition ends after its property, operator and literal; a missing literal reads the
        // End token and fails.
        const Token& lit = in.Next();
        if (lit.kind == Token::Kind::Text) {
            cond.value.kind = WqlQuery::Literal::Kind::Text;
            cond.value.text = lit.text;
        } else if (lit.kind == Token::Kind::Number) {
            const std::optional<double> n = ParseNumber(lit.text);
            if (!n)
                return false;
            cond.value.kind = WqlQuery::Literal::Kind::Number;
            cond.value.text = lit.text;
            cond.value.number = *n;
        } else if (IsKeyword(lit, "TRUE") || IsKeyword(lit, "FALSE")) {
            cond.value.kind = WqlQuery::Literal::Kind::Bool;
            cond.value.boolean = IsKeyword(lit, "TRUE");
            cond.value.text = cond.value.boolean ? "true" : "false";
        } else {
            return false;
        }
        // LIKE takes only a quoted pattern, so "Name LIKE 5" fails the parse.
        if (cond.op == WqlQuery::Op::Like && cond.value.kind != WqlQuery::Literal::Kind::Text)
            return false;
        out.push_back(std::move(cond));
        // After each condition only End or AND may follow; OR or any other trailing token fails
        // the whole query.
        const Token& next = in.Next();
        if (next.kind == Token::Kind::End)
            return true;
        if (!IsKeyword(next, "AND"))
            return false;
    }
}

bool SameText(const std::string& a, const std::string& b)
{
    return WmiClass::SameName(a, b);
}

bool Equal(const WmiValue& value, const WqlQuery::Literal& lit)
{
    using Kind = WqlQuery::Literal::Kind;
    if (value.IsNull())
        return false;
    const std::optional<double> number = value.Number();
    const std::optional<bool> boolean = value.Boolean();
    switch (lit.kind) {
    case Kind::Text:
        // A numeric value against a text literal compares as numbers when the text parses, so 5
        // matches '5.0'; otherwise the two compare as text.
        if (number) {
            if (const auto n = ParseNumber(lit.text))
                return *number == *n;
        }
        return SameText(value.Text(), lit.text);
    case Kind::Number:
        if (number)
            return *number == lit.number;
        if (boolean)
            return *boolean == (lit.number != 0);
        // A String value holding digits, such as a UInt64 kept as decimal text, still compares
        // numerically: the value "16000000" equals the literal 16000000.
        if (const auto n = ParseNumber(value.Text()))
            return *n == lit.number;
        return false;
    case Kind::Bool:
        if (boolean)
            return *boolean == lit.boolean;
        if (number)
            return (*number != 0) == lit.boolean;
        // A Bool value against the text literal 'true' compares its Text() "true" with that
        // literal as text.
        return SameText(value.Text(), lit.text);
    }
    return false;
}

// UTF-8 to code points; a byte that starts no valid sequence stands for itself.
std::u32string Decode(std::string_view s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, 110xxxxx two, 1110xxxx
        // three, 11110xxx four. A continuation byte or 0xF8 upward gives 0 and stands alone.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // An invalid or truncated sequence emits only its first byte and resumes at the next one,
        // so later valid sequences are still decoded.
        if (!ok) {
            out.push_back(c);
            ++i;
        } else {
            out.push_back(cp);
            i += len;
        }
    }
    return out;
}

char32_t Fold(char32_t c)
{
    // Only ASCII letters fold, so non-ASCII letters must match case exactly.
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

}  // namespace

std::optional<WqlQuery> WqlQuery::Parse(std::string_view text)
{
    const std::vector<Token> tokens = Tokenize(text);
    Cursor in(tokens);
    WqlQuery q;
    // The query must start with SELECT; text before it fails.
    if (!IsKeyword(in.Next(), "SELECT"))
        return std::nullopt;
    if (in.Peek().kind == Token::Kind::Star) {
        in.Next();
    } else {
        while (true) {
            // A column list may not be empty or start with FROM, so "SELECT FROM x" fails.
            if (in.Peek().kind != Token::Kind::Ident || IsKeyword(in.Peek(), "FROM"))
                return std::nullopt;
            q.columns_.push_back(in.Next().text);
            if (in.Peek().kind != Token::Kind::Comma)
                break;
            in.Next();
        }
    }
    if (!IsKeyword(in.Next(), "FROM") || in.Peek().kind != Token::Kind::Ident)
        return std::nullopt;
    q.className_ = in.Next().text;
    // After the class name, only End or WHERE may follow.
    const Token& where = in.Next();
    if (where.kind == Token::Kind::End)
        return q;
    if (!IsKeyword(where, "WHERE"))
        return std::nullopt;
    // Only a single quoted text that makes up the whole WHERE clause is re-tokenized. The outer
    // escapes are already resolved, so WHERE "Name LIKE '%(COM%'" yields the condition Name LIKE
    // '%(COM%'. A quoted text inside it is not unwrapped again.
    if (in.Peek().kind == Token::Kind::Text && in.Peek(1).kind == Token::Kind::End) {
        // The whole condition in quotes: read what it quotes, once.
        const std::vector<Token> innerTokens = Tokenize(in.Peek().text);
        Cursor inner(innerTokens);
        if (!ParseConditions(inner, q.conditions_))
            return std::nullopt;
        return q;
    }
    if (!ParseConditions(in, q.conditions_))
        return std::nullopt;
    return q;
}

bool WqlQuery::Matches(const WmiObject& row) const
{
    // With no conditions every row matches; a property missing from the row, or null, fails the
    // row.
    for (const Condition& cond : conditions_) {
        const WmiValue* value = row.Get(cond.property);
        if (!value || value->IsNull())
            return false;
        const bool hit =
            cond.op == Op::Like ? Like(value->Text(), cond.value.text) : Equal(*value, cond.value);
        if (!hit)
            return false;
    }
    return true;
}

bool WqlQuery::Like(std::string_view text, std::string_view pattern)
{
    // This is a greedy match with backtracking. star remembers the latest %, and mark remembers
    // where its run began; on a mismatch the % takes one more character. For "COM3" against
    // "%OM_", 'O' first fails on 'C', the % takes 'C', then O, M and _ consume "OM3" and the match
    // succeeds.
    const std::u32string t = Decode(text);
    const std::u32string p = Decode(pattern);
    size_t ti = 0, pi = 0;
    size_t star = std::u32string::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] != U'%' && (p[pi] == U'_' || Fold(p[pi]) == Fold(t[ti]))) {
            ++ti;
            ++pi;
        } else if (pi < p.size() && p[pi] == U'%') {
            star = pi++;
            mark = ti;
        } else if (star != std::u32string::npos) {
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    // Trailing % signs can match nothing, so "COM" matches "COM%".
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

std::string WqlQuery::Quote(std::string_view value)
{
    // Only escapes are added, never the surrounding quotes: a'b becomes a\'b. The reserve is a
    // size hint only.
    std::string out;
    out.reserve(value.size() + 2);
    for (const char c : value) {
        if (c == '\\' || c == '\'' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace platform
