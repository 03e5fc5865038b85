#pragma once

#include "platform/desktop/Descriptor.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::desktop {

// The attribute keys of an Apple event.
namespace eventAttribute {
inline constexpr std::string_view eventClass = "evcl";
inline constexpr std::string_view eventID = "evid";
inline constexpr std::string_view address = "addr";
} // namespace eventAttribute

// The descriptor types an event's address may have.
namespace addressType {
inline constexpr std::string_view bundleId = "bund";       // UTF-8 bundle identifier
inline constexpr std::string_view applicationURL = "aprl"; // UTF-8 file URL of the application bundle
inline constexpr std::string_view processId = "kpid";      // 4 bytes, native order
inline constexpr std::string_view processSerial = "psn ";  // 8 bytes: 0 then the process id, native order
} // namespace addressType

// The object-model events the scriptable applications answer.
namespace eventCode {
inline constexpr std::string_view core = "core";
inline constexpr std::string_view count = "cnte";
inline constexpr std::string_view exists = "doex";
inline constexpr std::string_view get = "getd";
inline constexpr std::string_view set = "setd";
inline constexpr std::string_view make = "crel";
// Messages' own send command.
inline constexpr std::string_view messagesClass = "icht";
inline constexpr std::string_view messagesSend = "send";
} // namespace eventCode

// Apple Event Manager results the stand-in answers.
namespace eventError {
inline constexpr std::int32_t processNotFound = -600;
inline constexpr std::int32_t timedOut = -1712;
inline constexpr std::int32_t notPermitted = -1743;
inline constexpr std::int32_t wouldRequireConsent = -1744;
inline constexpr std::int32_t noSuchObject = -1728;
inline constexpr std::int32_t notHandled = -1708;
inline constexpr std::int32_t userCancelled = -128;
} // namespace eventError

// One test an element must pass: its property compared with a value. Texts compare
// ignoring case, as the script language does unless told otherwise.
struct ElementTest {
    enum class Op { is, contains, before, after };
    std::string property;
    Op op = Op::is;
    Descriptor value = Descriptor::missingValue();
};

// The elements an event acts on: the elements of one class, optionally only those of
// one container (folder, list or calendar, by id), that pass every test of `all` and,
// when `any` is not empty, at least one of `any`. An empty class is the application.
struct ObjectQuery {
    std::string elementClass;
    std::optional<std::string> containerId;
    std::vector<ElementTest> all;
    std::vector<ElementTest> any;
};

// An Apple event: its attributes, the elements it acts on and its parameters. Values
// travel as descriptors and are only ever compared or stored.
struct AppleEvent {
    std::map<std::string, Descriptor, std::less<>> attributes;
    ObjectQuery subject;
    std::string property;                                       // get and set
    std::vector<std::pair<std::string, Descriptor>> properties; // make: the new element's
    Descriptor value = Descriptor::missingValue();              // set: the new value; send: the text

    AppleEvent() = default;
    AppleEvent(std::string_view eventClass, std::string_view eventID, Descriptor address) {
        attributes.emplace(eventAttribute::eventClass, Descriptor::typeCode(std::string(eventClass)));
        attributes.emplace(eventAttribute::eventID, Descriptor::typeCode(std::string(eventID)));
        attributes.emplace(eventAttribute::address, std::move(address));
    }
    const Descriptor* attribute(std::string_view key) const {
        auto found = attributes.find(key);
        return found == attributes.end() ? nullptr : &found->second;
    }
};

// What the target answered: 0 and a value, or its error number.
struct AppleReply {
    std::int32_t error = 0;
    Descriptor value = Descriptor::missingValue();
};

} // namespace platform::desktop
