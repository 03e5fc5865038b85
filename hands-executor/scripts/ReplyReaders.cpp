#include "hands-executor/scripts/ReplyReaders.h"

#include "hands-executor/scripts/ScriptFailure.h"

namespace hands::HandsScripts {

namespace type = platform::desktop::descriptorType;

bool isMissing(const Descriptor& value) {
    const std::string* code = value.typeCodeValue();
    return code && *code == platform::desktop::missingValueCode;
}

std::vector<const Descriptor*> items(const Descriptor& value) {
    if (value.type() != type::list) throw shape();
    std::vector<const Descriptor*> result;
    result.reserve(value.count());
    for (std::size_t index = 1; index <= value.count(); ++index) {
        const Descriptor* item = value.item(index);
        if (!item) throw shape();
        result.push_back(item);
    }
    return result;
}

std::vector<const Descriptor*> row(const Descriptor& value, std::size_t length) {
    auto result = items(value);
    if (result.size() != length) throw shape();
    return result;
}

const std::string& text(const Descriptor& value) {
    const std::string* string = value.stringValue();
    if (!string) throw shape();
    return *string;
}

std::optional<std::string> optionalText(const Descriptor& value) {
    if (isMissing(value)) return std::nullopt;
    return text(value);
}

std::optional<double> optionalDate(const Descriptor& value) {
    if (isMissing(value)) return std::nullopt;
    const double* date = value.dateValue();
    if (!date) throw shape();
    return *date;
}

bool flag(const Descriptor& value) {
    if (value.type() == type::trueValue) return true;
    if (value.type() == type::falseValue) return false;
    const bool* boolean = value.booleanValue();
    if (!boolean) throw shape();
    return *boolean;
}

std::optional<std::string> ambiguousKind(Verb verb) {
    switch (verb) {
    case Verb::notesCreate: return "folder";
    case Verb::notesAppend: return "note";
    case Verb::remindersAdd: return "list";
    case Verb::remindersComplete: return "reminder";
    case Verb::calendarAddEvent: return "calendar";
    default: return std::nullopt;
    }
}

} // namespace hands::HandsScripts
