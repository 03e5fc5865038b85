#include "tools/chat-reader/ContactBook.h"

#include "platform/core/Json.h"
#include "platform/core/NamedFile.h"
#include "platform/core/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdlib>

namespace tools {

namespace {

constexpr std::chrono::seconds accessAnswerWait{120};

// The code points of `text` that Unicode classes as numeric, kept as they are.
struct NumericRun {
    std::string bytes;
    std::size_t count = 0;
};

NumericRun numericCharacters(std::string_view text) {
    NumericRun run;
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(text.data(), offset, length, c);
        if (c < 0) continue;
        if (u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) == U_NT_NONE) continue;
        run.bytes.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
        ++run.count;
    }
    return run;
}

std::string international(std::string_view code, std::string_view number) {
    std::string result("+");
    result.append(code);
    result.append(number);
    return result;
}

std::string displayName(const StoreContact& contact) {
    std::string name = contact.givenName;
    if (!contact.familyName.empty()) {
        if (!name.empty()) name += ' ';
        name += contact.familyName;
    }
    if (name.empty()) name = contact.nickname;
    if (name.empty()) name = contact.organizationName;
    return name;
}

// An array whose elements are all strings; nullopt otherwise.
std::optional<std::vector<std::string>> stringArray(const platform::Json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return std::nullopt;
    std::vector<std::string> strings;
    for (const auto& element : *found) {
        if (!element.is_string()) return std::nullopt;
        strings.push_back(element.get<std::string>());
    }
    return strings;
}

std::optional<platform::Json> readJsonObject(const std::string& path) {
    // A FIFO, a device or a file past the cap is as unreadable as a missing one.
    platform::NamedFileText text = platform::readNamedFile(path);
    if (!text.ok()) return std::nullopt;
    auto value = platform::parseJsonLine(text.bytes);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

} // namespace

const std::map<std::string, std::string, std::less<>>& ContactBook::callingCodes() {
    static const std::map<std::string, std::string, std::less<>> codes{
        {"US", "1"},   {"CA", "1"},   {"BR", "55"}, {"GB", "44"},  {"PT", "351"}, {"ES", "34"},  {"FR", "33"},  {"DE", "49"},
        {"IT", "39"},  {"MX", "52"},  {"AR", "54"}, {"CL", "56"},  {"CO", "57"},  {"PE", "51"},  {"UY", "598"}, {"PY", "595"},
        {"BO", "591"}, {"EC", "593"}, {"VE", "58"}, {"CR", "506"}, {"PA", "507"}, {"IN", "91"},  {"AU", "61"},  {"NZ", "64"},
        {"IE", "353"}, {"NL", "31"},  {"BE", "32"}, {"CH", "41"},  {"AT", "43"},  {"SE", "46"},  {"NO", "47"},  {"DK", "45"},
        {"FI", "358"}, {"PL", "48"},  {"TR", "90"}, {"IL", "972"}, {"AE", "971"}, {"SA", "966"}, {"ZA", "27"},  {"NG", "234"},
        {"KE", "254"}, {"EG", "20"},  {"JP", "81"}, {"KR", "82"},  {"CN", "86"},  {"HK", "852"}, {"SG", "65"},  {"PH", "63"},
        {"ID", "62"},  {"TH", "66"},  {"VN", "84"}, {"MY", "60"},
    };
    return codes;
}

std::optional<std::string> ContactBook::e164(std::string_view raw, const std::optional<std::string>& region) {
    const std::string_view trimmed = platform::trimWhitespaceAndNewlines(raw);
    const NumericRun digits = numericCharacters(trimmed);
    if (digits.count < 6) return std::nullopt;
    const std::string_view kept = digits.bytes;
    if (trimmed.starts_with('+')) return international("", kept);
    if (kept.starts_with("00")) return international("", kept.substr(2));

    if (!region) return std::nullopt;
    const auto& codes = callingCodes();
    auto code = codes.find(*region);
    if (code == codes.end()) return std::nullopt;

    if (code->second == "1") {
        if (digits.count == 10) return international("1", kept);
        if (digits.count == 11 && kept.starts_with('1')) return international("", kept);
        return std::nullopt;
    }
    std::string_view national = kept;
    if (national.starts_with('0')) national.remove_prefix(1); // trunk prefix
    return international(code->second, national);
}

std::string ContactBook::statusName(int authorization) {
    switch (authorization) {
    case 0: return "notDetermined";
    case 1: return "restricted";
    case 2: return "denied";
    case 3:
    case 4: return "authorized";
    default: return "unavailable";
    }
}

void ContactBook::addPhone(std::string_view raw, const std::string& displayName) {
    if (auto number = e164(raw, region)) byPhone.try_emplace(*number, displayName);
}

void ContactBook::addEmail(std::string_view raw, const std::string& displayName) {
    byEmail.try_emplace(platform::lowercased(raw), displayName);
}

std::optional<std::string> ContactBook::name(std::string_view handle) const {
    const bool isEmail = handle.find('@') != std::string_view::npos;
    const auto key = isEmail ? std::optional<std::string>(platform::lowercased(handle)) : e164(handle, region);
    if (!key) return std::nullopt;
    const auto& table = isEmail ? byEmail : byPhone;
    auto found = table.find(*key);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

ContactBook ContactBook::load(std::string_view mode, const std::optional<std::string>& fixtureFile, ContactStore& store,
                              std::optional<std::string> region) {
    if (fixtureFile) return loadFixture(*fixtureFile, std::move(region));

    ContactBook book;
    book.region = std::move(region);
    if (mode == "off") return book;

    const int authorization = store.authorizationStatus();
    if (authorization == 0) {
        if (mode == "ask") {
            book.status = store.requestAccess(accessAnswerWait) ? "authorized" : statusName(store.authorizationStatus());
        } else {
            book.status = "notDetermined";
        }
    } else {
        book.status = statusName(authorization);
    }
    if (book.status != "authorized") return book;

    const bool complete = store.enumerateContacts([&book](const StoreContact& contact) {
        const std::string name = displayName(contact);
        if (name.empty()) return;
        for (const auto& phone : contact.phones) book.addPhone(phone, name);
        for (const auto& email : contact.emails) book.addEmail(email, name);
    });
    if (!complete) book.status = "unavailable";
    return book;
}

ContactBook ContactBook::loadFixture(const std::string& path, std::optional<std::string> region) {
    ContactBook book;
    book.region = std::move(region);
    auto document = readJsonObject(path);
    if (!document) return book;

    if (auto found = document->find("region"); found != document->end() && found->is_string()) {
        book.region = found->get<std::string>();
    }
    auto contacts = document->find("contacts");
    const bool usable = contacts != document->end() && contacts->is_array() &&
                        std::all_of(contacts->begin(), contacts->end(), [](const auto& c) { return c.is_object(); });
    if (usable) {
        for (const auto& contact : *contacts) {
            auto name = contact.find("name");
            if (name == contact.end() || !name->is_string() || name->template get_ref<const std::string&>().empty()) continue;
            const std::string displayName = name->get<std::string>();
            for (const auto& phone : stringArray(contact, "phones").value_or(std::vector<std::string>{})) {
                book.addPhone(phone, displayName);
            }
            for (const auto& email : stringArray(contact, "emails").value_or(std::vector<std::string>{})) {
                book.addEmail(email, displayName);
            }
        }
    }
    book.status = "authorized";
    return book;
}

std::optional<std::string> currentLocaleRegion() {
    std::string_view locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    locale = locale.substr(0, locale.find_first_of(".@"));
    const auto separator = locale.find('_');
    if (separator == std::string_view::npos) return std::nullopt;
    std::string region(locale.substr(separator + 1));
    if (region.empty()) return std::nullopt;
    for (char& c : region) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return region;
}

} // namespace tools
