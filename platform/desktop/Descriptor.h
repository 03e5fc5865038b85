#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::desktop {

// The four-character type codes of the values scripts exchange.
namespace descriptorType {
inline constexpr std::string_view list = "list";
inline constexpr std::string_view unicodeText = "utxt";
inline constexpr std::string_view utf8Text = "utf8";
inline constexpr std::string_view longDateTime = "ldt ";
inline constexpr std::string_view boolean = "bool";
inline constexpr std::string_view trueValue = "true";  // carries no data
inline constexpr std::string_view falseValue = "fals"; // carries no data
inline constexpr std::string_view typeCode = "type";
inline constexpr std::string_view integer = "long";
} // namespace descriptorType

// The type code that, held by a type descriptor, stands for the missing value.
inline constexpr std::string_view missingValueCode = "msng";

// One value passed to or answered by a script handler: a type code and the data of
// that type. Every value reads back only as what it holds; asking a text for a date
// gives none, as does a descriptor whose type came without the data it needs.
class Descriptor {
public:
    // A descriptor of that type and no data (a "true", or a damaged answer).
    explicit Descriptor(std::string_view type) : type_(codeOf(type)) {}

    static Descriptor text(std::string value);       // "utxt"
    static Descriptor utf8Text(std::string value);   // "utf8"
    static Descriptor date(double secondsSince1970); // "ldt "
    static Descriptor boolean(bool value);           // "bool"
    static Descriptor typeCode(std::string code);    // "type"
    static Descriptor missingValue();                // "type" holding "msng"
    static Descriptor list(std::vector<Descriptor> items);
    static Descriptor integer(std::int64_t value); // "long"
    // A descriptor of any type holding raw bytes, as an address or an unknown value.
    static Descriptor bytes(std::string_view type, std::string data);

    // Four bytes, as every descriptor type is.
    std::string_view type() const { return {type_.data(), type_.size()}; }

    // The text of a "utxt" or "utf8" descriptor that holds one.
    const std::string* stringValue() const;
    // The instant of an "ldt " descriptor that holds one.
    const double* dateValue() const;
    // The value of a "bool" descriptor that holds one ("true" and "fals" hold none).
    const bool* booleanValue() const;
    // The code a "type" descriptor holds.
    const std::string* typeCodeValue() const;
    // The value of a "long" descriptor.
    const std::int64_t* integerValue() const;
    // The bytes any descriptor holds as text or raw data, whatever its type.
    const std::string* data() const;
    bool isMissingValue() const;

    // The item count of a list; 0 for any other descriptor.
    std::size_t count() const;
    // A list's items, moved out; empty for any other descriptor.
    std::vector<Descriptor> takeItems() &&;
    // A list's item at a 1-based index; null outside 1 to count().
    const Descriptor* item(std::size_t index) const;

    bool operator==(const Descriptor& other) const;

private:
    using Data = std::variant<std::monostate, std::string, double, bool, std::vector<Descriptor>, std::int64_t>;
    using Code = std::array<char, 4>;
    Descriptor(std::string_view type, Data data) : type_(codeOf(type)), data_(std::move(data)) {}

    // A type of other than four bytes is cut or filled with spaces, as a four-character
    // code is written.
    static Code codeOf(std::string_view type) {
        Code code{' ', ' ', ' ', ' '};
        for (std::size_t i = 0; i < code.size() && i < type.size(); ++i) code[i] = type[i];
        return code;
    }
    bool is(std::string_view type) const { return this->type() == type; }

    // Kept small: listings hold tens of thousands of descriptors.
    Code type_;
    Data data_;
};

} // namespace platform::desktop
