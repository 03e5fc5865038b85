#include "hands-executor/protocol/Accessibility.h"

#include "hands-executor/protocol/Failure.h"

#include <atomic>

namespace hands {

namespace {

bool untrusted() { return false; }

std::atomic<AccessibilityTrustTest> trustTest{untrusted};

} // namespace

void setAccessibilityTrustTest(AccessibilityTrustTest test) { trustTest.store(test ? test : untrusted); }

void requireAccessibility() {
    if (!trustTest.load()()) {
        throw Failure("permission_required", "Accessibility access is required", std::string("accessibility"));
    }
}

} // namespace hands
