/*
 * Builds typed WMI property values and reads them back as text, number or boolean. Every factory
 * starts from the null default and sets the type tag plus one storage field: strings_ for texts,
 * int_ for every integer kind and for booleans, and real_ for both real kinds. The readers switch
 * on the tag, so a Bool is never reported as a number and a string never as one.
 */
#include "platform/WmiValue.h"

#include <charconv>

namespace platform {

WmiValue WmiValue::String(std::string text)
{
    WmiValue v;
    v.type_ = Type::String;
    v.strings_.push_back(std::move(text));
    return v;
}

WmiValue WmiValue::Strings(std::vector<std::string> texts)
{
    WmiValue v;
    v.type_ = Type::StringArray;
    v.strings_ = std::move(texts);
    return v;
}

WmiValue WmiValue::Int64(int64_t i)
{
    WmiValue v;
    v.type_ = Type::Int64;
    v.int_ = i;
    return v;
}

WmiValue WmiValue::Int32(int32_t i)
{
    // The narrower integer factories reuse Int64 for storage and only change the tag; the readers
    // treat all integer kinds alike.
    WmiValue v = Int64(i);
    v.type_ = Type::Int32;
    return v;
}

WmiValue WmiValue::Int16(int16_t i)
{
    WmiValue v = Int64(i);
    v.type_ = Type::Int16;
    return v;
}

WmiValue WmiValue::UInt8(uint8_t i)
{
    WmiValue v = Int64(i);
    v.type_ = Type::UInt8;
    return v;
}

WmiValue WmiValue::Real32(float r)
{
    WmiValue v;
    v.type_ = Type::Real32;
    v.real_ = r;
    return v;
}

WmiValue WmiValue::Real64(double r)
{
    WmiValue v;
    v.type_ = Type::Real64;
    v.real_ = r;
    return v;
}

WmiValue WmiValue::Bool(bool b)
{
    WmiValue v;
    v.type_ = Type::Bool;
    v.int_ = b ? 1 : 0;
    return v;
}

WmiValue WmiValue::UInt32(uint32_t i)
{
    // INT32_MAX itself still fits as Int32; 3000000000 exceeds it and becomes Int64, so its text
    // stays positive instead of wrapping negative.
    return i <= uint32_t(INT32_MAX) ? Int32(static_cast<int32_t>(i)) : Int64(i);
}

WmiValue WmiValue::UInt64(uint64_t i)
{
    // Because the result is a String, Number() gives nullopt for it; the query code compares such
    // values with number literals by parsing their text.
    return String(std::to_string(i));
}

WmiValue WmiValue::OptString(std::string text)
{
    return text.empty() ? WmiValue() : String(std::move(text));
}

std::string WmiValue::Text() const
{
    switch (type_) {
    case Type::String:
    case Type::StringArray:
        // An empty string array gives empty text.
        return strings_.empty() ? std::string() : strings_.front();
    case Type::Int64:
    case Type::Int32:
    case Type::Int16:
    case Type::UInt8:
        return std::to_string(int_);
    case Type::Real32:
    case Type::Real64: {
        char buf[512];
        // to_chars ignores the C locale, so 2.5 gives "2.500000" everywhere; the 512-byte buffer
        // holds the largest double in fixed form, and a failed conversion gives empty text.
        const auto r = std::to_chars(buf, buf + sizeof buf, real_, std::chars_format::fixed, 6);
        return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
    }
    case Type::Bool:
        return int_ ? "true" : "false";
    case Type::Null:
        break;
    }
    return std::string();
}

std::optional<double> WmiValue::Number() const
{
    switch (type_) {
    case Type::Int64:
    case Type::Int32:
    case Type::Int16:
    case Type::UInt8:
        return static_cast<double>(int_);
    case Type::Real32:
    case Type::Real64:
        return real_;
    default:
        return std::nullopt;
    }
}

std::optional<bool> WmiValue::Boolean() const
{
    if (type_ != Type::Bool)
        return std::nullopt;
    return int_ != 0;
}

}  // namespace platform
