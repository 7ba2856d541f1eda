#pragma once

#include "platform/WmiObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A parsed WQL query of the form the program sends:
///
///     SELECT * | prop [, prop ...] FROM class [WHERE cond [AND cond ...]]
///     cond := prop = literal | prop LIKE 'pattern'
///     literal := 'text' | "text" | number | TRUE | FALSE
///
/// Keywords, class and property names are read without regard to case; so are text comparisons,
/// as in WMI. Inside a quoted text a backslash takes the next character literally (\' \" \\).
/// In a LIKE pattern % matches any run of characters (so %% matches like %) and _ exactly one.
/// A WHERE clause written whole as one quoted text (WHERE "Name LIKE '%(COM%'", as one caller
/// sends it) is read as the condition it quotes. Quoted texts are data only: a value pasted
/// into a query through Quote() can never change the query's shape.
class WqlQuery {
public:
    enum class Op { Equal, Like };

    struct Literal {
        enum class Kind { Text, Number, Bool } kind = Kind::Text;
        std::string text;  ///< as written inside its quotes (escapes resolved), or the number
        double number = 0;
        bool boolean = false;
    };

    struct Condition {
        std::string property;
        Op op = Op::Equal;
        Literal value;
    };

    /// The query, or nullopt when the text is not a query of the form above.
    static std::optional<WqlQuery> Parse(std::string_view text);

    const std::string& ClassName() const { return className_; }

    /// The selected properties as written; empty for "*".
    const std::vector<std::string>& Columns() const { return columns_; }

    const std::vector<Condition>& Conditions() const { return conditions_; }

    /// True when the row satisfies every condition (a null property satisfies none).
    bool Matches(const WmiObject& row) const;

    /// The LIKE test of a text against a pattern, without regard to ASCII case.
    static bool Like(std::string_view text, std::string_view pattern);

    /// The value escaped for pasting between the quotes of a WQL text literal (either kind):
    /// backslashes and both quote characters get a backslash.
    static std::string Quote(std::string_view value);

private:
    std::string className_;
    std::vector<std::string> columns_;
    std::vector<Condition> conditions_;
};

}  // namespace platform
