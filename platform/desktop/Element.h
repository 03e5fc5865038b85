#pragma once

#include <cstdint>
#include <functional>

namespace platform::desktop {

// A reference to one accessibility element of the simulated desktop. Two references
// to the same element compare equal, however they were obtained. The reference stays
// valid as a value after its element is gone; messages to it then fail with the
// invalid-element code.
struct Element {
    std::int32_t pid = 0;   // owning process; 0 for the system-wide element
    std::uint64_t node = 0; // 0 is the application element of `pid`

    static Element systemWide() { return {0, 0}; }
    static Element application(std::int32_t pid) { return {pid, 0}; }

    bool isSystemWide() const { return pid == 0 && node == 0; }
    bool isApplication() const { return pid != 0 && node == 0; }
    bool operator==(const Element&) const = default;
};

struct ElementHash {
    std::size_t operator()(const Element& e) const {
        return std::hash<std::uint64_t>()(e.node * 1000003u ^ static_cast<std::uint32_t>(e.pid));
    }
};

} // namespace platform::desktop
