#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tools {

// One person as the contacts store gives it.
struct StoreContact {
    std::string givenName;
    std::string familyName;
    std::string nickname;
    std::string organizationName;
    std::vector<std::string> phones;
    std::vector<std::string> emails;
};

// Where the contact book reads the user's contacts and the right to read them.
// Authorization values: 0 not determined, 1 restricted, 2 denied, 3 authorized,
// 4 limited (also authorized); anything else is unknown.
class ContactStore {
public:
    virtual ~ContactStore() = default;

    virtual int authorizationStatus() = 0;
    // Asks the person for access; false when refused, failed or not answered within `timeout`.
    virtual bool requestAccess(std::chrono::seconds timeout) = 0;
    // Calls `visit` for every contact in the store's order; false when the enumeration fails
    // (contacts already visited stay visited).
    virtual bool enumerateContacts(const std::function<void(const StoreContact&)>& visit) = 0;
};

} // namespace tools
