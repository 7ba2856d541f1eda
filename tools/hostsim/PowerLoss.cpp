/*
 * Reads and writes the text form of a power-loss moment. Parse splits the text at its first colon
 * into a kind and the rest: "time" and "wal-after" take a bare decimal of seconds, "wal", "report"
 * and "start" take COUNT[+DELAY], and "action" takes WORD:COUNT[+DELAY]. Decimal, Count and
 * CountAndDelay check each number's characters strictly before converting it. Text writes the same
 * form back with the delay rounded to thousandths, so Parse reads the moment again.
 */
#include "PowerLoss.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace hostsim {

namespace {

// A plain decimal number in the C locale whatever the caller's: digits with at most one point,
// no sign, exponent or blank.
bool Decimal(const std::string& text, double& value)
{
    // Only digits and one point, at most 12 characters: "86400.5" passes, while "-1", "1e3", " 2"
    // and "1.2.3" fail before any conversion. A lone "." holds no digit.
    if (text.empty() || text.size() > 12 || text == "." || text.find_first_not_of("0123456789.") != std::string::npos ||
        std::count(text.begin(), text.end(), '.') > 1)
        return false;
    return std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ec == std::errc();
}

bool Count(const std::string& text, int& value)
{
    double number = 0;
    // A count is a whole number from 1 to 10 million: "3" gives 3, but "3.0" and "0" are refused.
    if (!Decimal(text, number) || text.find('.') != std::string::npos || number < 1 || number > 1e7)
        return false;
    // The range check above keeps the cast within int.
    value = static_cast<int>(number);
    return true;
}

// "COUNT" or "COUNT+DELAY".
bool CountAndDelay(const std::string& text, PowerLoss& moment)
{
    const size_t plus = text.find('+');
    // With no '+', plus is npos and substr takes the whole text as the count: "4+2.5" gives count
    // 4 and a delay of 2.5 s, "4" gives count 4.
    if (!Count(text.substr(0, plus), moment.count))
        return false;
    // Cleared so that a text without '+' means no delay rather than a value left from before.
    moment.seconds = 0;
    return plus == std::string::npos || (Decimal(text.substr(plus + 1), moment.seconds) && moment.seconds <= 86400);
}

}  // namespace

std::optional<PowerLoss> PowerLoss::Parse(const std::string& text)
{
    PowerLoss moment;
    // Only the first colon separates the kind, so an action moment keeps its second colon in rest.
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string kind = text.substr(0, colon);
    const std::string rest = text.substr(colon + 1);
    if (kind == "time" || kind == "wal-after") {
        moment.anchor = kind == "time" ? Anchor::Time : Anchor::WalAfter;
        if (!Decimal(rest, moment.seconds) || moment.seconds > 86400)
            return std::nullopt;
        return moment;
    }
    if (kind == "wal" || kind == "report" || kind == "start") {
        moment.anchor = kind == "wal" ? Anchor::Wal : kind == "report" ? Anchor::Report : Anchor::Start;
        if (!CountAndDelay(rest, moment))
            return std::nullopt;
        return moment;
    }
    if (kind == "action") {
        moment.anchor = Anchor::Action;
        const size_t second = rest.find(':');
        // The word must not be empty: "action::3" and "action:firewall" are refused.
        if (second == 0 || second == std::string::npos)
            return std::nullopt;
        moment.action = rest.substr(0, second);
        for (const char c : moment.action)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
                return std::nullopt;
        if (!CountAndDelay(rest.substr(second + 1), moment))
            return std::nullopt;
        return moment;
    }
    return std::nullopt;
}

std::string PowerLoss::Text() const
{
    // Three decimals in the C locale whatever the caller's locale: the delay is written by hand.
    char number[32];
    // Rounded to thousandths before splitting: 2.5 gives 2500, written "2.500" and trimmed to
    // "2.5"; 3.0 gives "3.000", trimmed to "3".
    const long long thousandths = std::llround(seconds * 1000);
    std::snprintf(number, sizeof number, "%lld.%03lld", thousandths / 1000, thousandths % 1000);
    std::string value = number;
    while (value.back() == '0')
        value.pop_back();
    if (value.back() == '.')
        value.pop_back();
    // The delay is written only when positive, so a moment without one reads "wal:2", not
    // "wal:2+0".
    const std::string counted = std::to_string(count) + (seconds > 0 ? "+" + value : "");
    switch (anchor) {
    case Anchor::Time:
        return "time:" + value;
    case Anchor::WalAfter:
        return "wal-after:" + value;
    case Anchor::Wal:
        return "wal:" + counted;
    case Anchor::Report:
        return "report:" + counted;
    case Anchor::Start:
        return "start:" + counted;
    case Anchor::Action:
        return "action:" + action + ":" + counted;
    }
    return {};
}

}  // namespace hostsim
