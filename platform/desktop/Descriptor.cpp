/*
 * Builds and reads back values that pair a four-byte type code with a variant payload. The
 * factories keep code and payload in step, but a descriptor can also be made with a bare code or
 * with raw bytes under any code. The typed readers therefore check both the code and the stored
 * alternative, and give null when either differs. Pointers they return point into the descriptor
 * itself, so they must not outlive it or a change to it.
 */
#include "platform/desktop/Descriptor.h"

namespace platform::desktop {

Descriptor Descriptor::text(std::string value) { return Descriptor(descriptorType::unicodeText, std::move(value)); }

Descriptor Descriptor::utf8Text(std::string value) { return Descriptor(descriptorType::utf8Text, std::move(value)); }

Descriptor Descriptor::date(double secondsSince1970) { return Descriptor(descriptorType::longDateTime, secondsSince1970); }

Descriptor Descriptor::boolean(bool value) { return Descriptor(descriptorType::boolean, value); }

Descriptor Descriptor::typeCode(std::string code) { return Descriptor(descriptorType::typeCode, std::move(code)); }

Descriptor Descriptor::missingValue() { return typeCode(std::string(missingValueCode)); }

Descriptor Descriptor::list(std::vector<Descriptor> items) { return Descriptor(descriptorType::list, std::move(items)); }

const std::string* Descriptor::stringValue() const {
    if (!is(descriptorType::unicodeText) && !is(descriptorType::utf8Text)) return nullptr;
    return std::get_if<std::string>(&data_);
}

const double* Descriptor::dateValue() const { return is(descriptorType::longDateTime) ? std::get_if<double>(&data_) : nullptr; }

const bool* Descriptor::booleanValue() const { return is(descriptorType::boolean) ? std::get_if<bool>(&data_) : nullptr; }

const std::string* Descriptor::typeCodeValue() const {
    return is(descriptorType::typeCode) ? std::get_if<std::string>(&data_) : nullptr;
}

Descriptor Descriptor::integer(std::int64_t value) { return Descriptor(descriptorType::integer, value); }

Descriptor Descriptor::bytes(std::string_view type, std::string data) { return Descriptor(type, std::move(data)); }

const std::int64_t* Descriptor::integerValue() const {
    return is(descriptorType::integer) ? std::get_if<std::int64_t>(&data_) : nullptr;
}

// Skips the type check on purpose of the raw reader: text, type codes and raw bytes all share the
// string alternative.
const std::string* Descriptor::data() const { return std::get_if<std::string>(&data_); }

// A text holding "msng" is not the missing value, because typeCodeValue() gives null for it.
bool Descriptor::isMissingValue() const {
    const std::string* code = typeCodeValue();
    return code && *code == missingValueCode;
}

std::size_t Descriptor::count() const {
    auto* items = is(descriptorType::list) ? std::get_if<std::vector<Descriptor>>(&data_) : nullptr;
    return items ? items->size() : 0;
}

// Callable only on an expiring descriptor, since the items are moved rather than copied.
std::vector<Descriptor> Descriptor::takeItems() && {
    auto* items = is(descriptorType::list) ? std::get_if<std::vector<Descriptor>>(&data_) : nullptr;
    return items ? std::move(*items) : std::vector<Descriptor>{};
}

const Descriptor* Descriptor::item(std::size_t index) const {
    auto* items = is(descriptorType::list) ? std::get_if<std::vector<Descriptor>>(&data_) : nullptr;
    // With three items, index 3 reads slot 2 and index 4 gives null. Zero is refused before the
    // subtraction could wrap round.
    if (!items || index < 1 || index > items->size()) return nullptr;
    return &(*items)[index - 1];
}

// The code counts too, so equal strings under "utxt" and "utf8" differ. Lists compare item by
// item.
bool Descriptor::operator==(const Descriptor& other) const { return type_ == other.type_ && data_ == other.data_; }

} // namespace platform::desktop
