#pragma once

#include "platform/core/KeyedHash.h"
#include "tools/chat-reader/ContactStore.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tools {

// Names for the handles of the Messages database: phone numbers compared in one
// international form, e-mail addresses compared without case.
struct ContactBook {
    std::string status = "unavailable";
    std::unordered_map<std::string, std::string, platform::KeyedHash> byPhone;
    std::unordered_map<std::string, std::string, platform::KeyedHash> byEmail;
    std::optional<std::string> region;

    // Region code -> country calling code.
    static const std::map<std::string, std::string, std::less<>>& callingCodes();

    // `mode` is "use", "ask" or "off" (anything else acts like "use"). A fixture file,
    // when given, is loaded instead of the store whatever the mode. `region` is the
    // current locale's region.
    static ContactBook load(std::string_view mode, const std::optional<std::string>& fixtureFile, ContactStore& store,
                            std::optional<std::string> region);
    static ContactBook loadFixture(const std::string& path, std::optional<std::string> region);

    static std::optional<std::string> e164(std::string_view raw, const std::optional<std::string>& region);
    static std::string statusName(int authorization);

    std::optional<std::string> name(std::string_view handle) const;

private:
    void addPhone(std::string_view raw, const std::string& displayName);
    void addEmail(std::string_view raw, const std::string& displayName);
};

// The two-letter region of the current locale from the environment
// (LC_ALL, LC_MESSAGES, LANG); nullopt for "C", "POSIX" or a locale without one.
std::optional<std::string> currentLocaleRegion();

} // namespace tools
