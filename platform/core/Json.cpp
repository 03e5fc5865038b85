/*
 * Reads JSON lines into values, estimates the memory they hold and writes them back as compact
 * text. Input is checked for NUL bytes and nesting depth before the reader sees it. Writing walks
 * the value recursively and appends to a single string; a part that can't be written makes the
 * whole write fail, and the partial text is thrown away. Binary nodes stand for JSON text that is
 * already written, and they are copied or parsed again depending on the key order.
 */
#include "platform/core/Json.h"

#include "platform/core/JsonReader.h"
#include "platform/core/Text.h"
#include "platform/core/WrittenJson.h"
#include "platform/core/WriteAll.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Counts open brackets in one pass without recursion, skipping those inside strings. It doesn't
// check that brackets match; that is left to the reader. With a limit of 2, "[[[" fails at the
// third bracket.
bool nestingWithin(std::string_view json, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : json) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote
            // doesn't end the string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

} // namespace

std::optional<Json> parseJsonLine(std::string_view line) {
    // No JSON text holds a raw NUL, and the parser would take one for the end
    // of its input and accept whatever follows it unread.
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    // heapBytes and append recurse once per level, so this limit also bounds their stack use for
    // values returned here.
    if (!nestingWithin(line, maxJsonDepth)) return std::nullopt;
    auto read = readJson(line);
    auto* value = std::get_if<Json>(&read);
    // Only an object or array is accepted at the top: a line holding just 42 gives none.
    if (!value || (!value->is_object() && !value->is_array())) return std::nullopt;
    return std::move(*value);
}

namespace {

// What the allocator keeps beside each block it hands out.
constexpr std::size_t perAllocation = 16;

// Counts the capacity plus the terminating NUL and the allocator's share. Where the inline
// capacity is 15, a capacity of 30 counts as 30 + 1 + 16 = 47.
std::size_t textBytes(const std::string& text) {
    // A short text lives inside the string object itself.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 + perAllocation : 0;
}

// The memory `value` owns beyond its own node.
std::size_t heapBytes(const Json& value) {
    switch (value.type()) {
    // The node holds only a pointer to its string, so the string object is a block of its own,
    // besides any text buffer it has.
    case Json::value_t::string: return sizeof(Json::string_t) + perAllocation + textBytes(value.get_ref<const Json::string_t&>());
    case Json::value_t::binary: return sizeof(Json::binary_t) + 2 * perAllocation + value.get_binary().capacity();
    case Json::value_t::array: {
        const auto& array = value.get_ref<const Json::array_t&>();
        // Two blocks: the array object and its buffer. Capacity is used because spare slots take
        // memory too. The elements' own nodes lie in that buffer, so the recursion adds only what
        // each owns beyond its node.
        std::size_t bytes = sizeof(Json::array_t) + 2 * perAllocation + array.capacity() * sizeof(Json);
        for (const Json& element : array) bytes += heapBytes(element);
        return bytes;
    }
    case Json::value_t::object: {
        const auto& object = value.get_ref<const Json::object_t&>();
        std::size_t bytes = sizeof(Json::object_t) + 2 * perAllocation + object.capacity() * sizeof(Json::object_t::value_type);
        for (const auto& [key, member] : object) bytes += textBytes(key) + heapBytes(member);
        return bytes;
    }
    // Numbers, booleans and null are stored in the node itself.
    default: return 0;
    }
}

} // namespace

// Adds the root node, which heapBytes leaves out; every nested node is already counted in its
// parent's buffer.
std::size_t residentBytes(const Json& value) { return sizeof(Json) + heapBytes(value); }

namespace {

// The bytes a JSON string holds as they are and that are whole characters by themselves.
constexpr std::array<bool, 256> plainBytes = [] {
    // Control characters and bytes from 0x80 up stay false: the first need escapes, the second a
    // UTF-8 check.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

} // namespace

bool appendJsonString(std::string& out, std::string_view text) {
    std::size_t plain = 0;
    while (plain < text.size() && plainBytes[static_cast<unsigned char>(text[plain])]) ++plain;
    if (plain == text.size()) {
        // Plain ASCII, the usual text, goes out in one piece: listings write thousands.
        out.push_back('"');
        out.append(text);
        out.push_back('"');
        return true;
    }
    // The prefix is plain ASCII, so checking can start after it without splitting a character.
    // Nothing has been appended yet, so a failure here leaves out unchanged.
    if (!isValidUtf8(text.substr(plain))) return false;
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    // Starts at 0 although the loop starts at plain, so the first copy brings the plain prefix
    // along.
    std::size_t run = 0;
    for (std::size_t i = plain; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Copies the untouched stretch before the character to escape. For a"b it appends a, then
        // the escaped quote, and the b follows after the loop.
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
    return true;
}

namespace {

bool appendDouble(std::string& out, double value) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value)) return false;
    char buffer[32];
    std::to_chars_result result;
    // Whole values print without a fraction or exponent: 3.0 becomes 3, and -0.0 becomes 0. Below
    // 1e15 the cast to long long is exact; other values get the shortest text that reads back as
    // the same double.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    out.append(buffer, result.ptr);
    return true;
}

// Declared ahead because append and appendWritten call each other.
bool appendWritten(std::string& out, const Json& value, KeyOrder order);

// On failure out may already hold part of the text, so the caller must discard it.
bool append(std::string& out, const Json& value, KeyOrder order) {
    switch (value.type()) {
    case Json::value_t::null: out += "null"; return true;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return true;
    case Json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return true;
    case Json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return true;
    case Json::value_t::number_float: return appendDouble(out, value.get<double>());
    case Json::value_t::string: return appendJsonString(out, value.get_ref<const std::string&>());
    case Json::value_t::array: {
        out.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first) out.push_back(',');
            first = false;
            if (!append(out, element, order)) return false;
        }
        out.push_back(']');
        return true;
    }
    case Json::value_t::object: {
        // Sorting pointers avoids copying members and leaves the value's own order as it was. Keys
        // compare byte by byte, so "B" comes before "a".
        std::vector<const Json::object_t::value_type*> members;
        members.reserve(value.size());
        for (const auto& member : value.get_ref<const Json::object_t&>()) members.push_back(&member);
        if (order == KeyOrder::sorted) {
            std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->first < b->first; });
        }
        out.push_back('{');
        bool first = true;
        for (const auto* member : members) {
            if (!first) out.push_back(',');
            first = false;
            if (!appendJsonString(out, member->first)) return false;
            out.push_back(':');
            if (!append(out, member->second, order)) return false;
        }
        out.push_back('}');
        return true;
    }
    case Json::value_t::binary: return appendWritten(out, value, order);
    case Json::value_t::discarded: return false;
    }
    return false;
}

bool appendWritten(std::string& out, const Json& value, KeyOrder order) {
    auto text = writtenText(value);
    if (!text) return false;
    // Text already written goes out as it stands, without being parsed.
    if (order == KeyOrder::insertion) {
        out.append(*text);
        return true;
    }
    // Sorted order must also hold inside the written text, so it is parsed and written anew; text
    // that can't be read fails the write.
    auto parsed = readJson(*text);
    auto* reread = std::get_if<Json>(&parsed);
    return reread && append(out, *reread, order);
}

} // namespace

std::optional<std::string> writeJson(const Json& value, KeyOrder order) {
    std::string out;
    if (!append(out, value, order)) return std::nullopt;
    return out;
}

bool writeJsonLine(int descriptor, const Json& value, KeyOrder order) {
    auto line = writeJson(value, order);
    if (!line) return false;
    // The newline joins the text first, so line and ending go out in one writeAll call. A value
    // that can't be written sends nothing to the descriptor.
    line->push_back('\n');
    return writeAll(descriptor, *line) == 0;
}

} // namespace platform
