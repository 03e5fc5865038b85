#pragma once

namespace hands {

// Whether the system trusts this process for accessibility, asked without prompting.
using AccessibilityTrustTest = bool (*)();

// The desktop layer installs its answer at start-up; until then the process counts
// as untrusted, as on a machine where the user granted nothing.
void setAccessibilityTrustTest(AccessibilityTrustTest test);

// Returns when the process is trusted; otherwise throws "permission_required",
// "Accessibility access is required" with the permission "accessibility".
void requireAccessibility();

} // namespace hands
