#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// One property value of a WMI row, typed as WMI delivers it to a client (the VARIANT types),
/// so that its text follows the client's conversion rules.
class WmiValue {
public:
    enum class Type { Null, String, StringArray, Int64, Int32, Int16, UInt8, Real32, Real64, Bool };

    /// An empty (null) value: a property whose value is unknown.
    WmiValue() = default;

    static WmiValue String(std::string text);
    static WmiValue Strings(std::vector<std::string> texts);
    static WmiValue Int64(int64_t v);
    static WmiValue Int32(int32_t v);
    static WmiValue Int16(int16_t v);
    static WmiValue UInt8(uint8_t v);
    static WmiValue Real32(float v);
    static WmiValue Real64(double v);
    static WmiValue Bool(bool v);
    /// A CIM uint32: Int32 when it fits, else Int64, so that its text is never negative.
    static WmiValue UInt32(uint32_t v);
    /// A CIM uint64: its decimal text, as WMI delivers 64-bit numbers.
    static WmiValue UInt64(uint64_t v);
    /// A text that may be unknown: Null when empty.
    static WmiValue OptString(std::string text);

    Type GetType() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }

    /// The value as text: strings unchanged (UTF-8), a string array's first element, integers
    /// in decimal, reals "%f" in the C locale, booleans "true"/"false", null empty.
    std::string Text() const;

    /// The value as a number, for numeric types only.
    std::optional<double> Number() const;

    /// The value of a Bool.
    std::optional<bool> Boolean() const;

    /// The elements of a string array (empty for other types).
    const std::vector<std::string>& Elements() const { return strings_; }

private:
    Type type_ = Type::Null;
    std::vector<std::string> strings_;  // String: one element; StringArray: all
    int64_t int_ = 0;
    double real_ = 0.0;
};

}  // namespace platform
