/*
 * Turns the problems of a script verb into Failure values with a code, a message for the person
 * and sometimes a permission. scriptFailure reads the error number through errorNumber and then
 * tests the causes in order, permission first, so the first match decides and the last return
 * takes what is left.
 */
#include "hands-executor/scripts/ScriptFailure.h"

#include <cmath>
#include <cstdint>

namespace hands::HandsScripts {

namespace {

// The Apple Event Manager's answers a handler call can end with.
constexpr std::int64_t eventWouldRequireUserConsent = -1744;
constexpr std::int64_t eventNotPermitted = -1743;
constexpr std::int64_t eventTimedOut = -1712;
constexpr std::int64_t processNotFound = -600;
constexpr std::int64_t connectionInvalid = -609;

// An unsigned value above INT64_MAX is capped before the signed read, because a plain conversion
// could wrap: 18446744073709549904 would turn into -1712 and pass for a timeout.
std::optional<std::int64_t> errorNumber(const std::optional<platform::Json>& error) {
    if (!error || !error->is_object()) return std::nullopt;
    auto found = error->find(scriptErrorNumberKey);
    if (found == error->end()) return std::nullopt;
    if (found->is_number_integer()) {
        if (found->is_number_unsigned() && found->get<std::uint64_t>() > INT64_MAX) return INT64_MAX;
        return found->get<std::int64_t>();
    }
    if (!found->is_number_float()) return std::nullopt;
    double value = found->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    // Saturated: an error number that large is no code of ours either way.
    if (value >= 9.2e18) return INT64_MAX;
    if (value <= -9.2e18) return INT64_MIN;
    // The cast drops the fraction, so -1712.0 becomes -1712; the bounds above keep it within the
    // range where casting a double to an integer is defined.
    return static_cast<std::int64_t>(value);
}

} // namespace

Failure invalid(std::string message) { return Failure{"invalid_request", std::move(message), std::nullopt}; }

const Failure& shape() {
    static const Failure failure{"action_failed", "A script verb answered in an unexpected shape", std::nullopt};
    return failure;
}

Failure scriptFailure(const std::optional<platform::Json>& error, Verb verb, bool timedOut, bool mayHaveWritten) {
    auto number = errorNumber(error);
    std::string appName(name(app(verb)));
    std::string verbName(rawValue(verb));
    std::string tail = mayHaveWritten ? "; it may have partially completed" : "";

    if (number == eventWouldRequireUserConsent)
        return Failure{"automation_permission_required", "macOS is asking whether Vesk may control " + appName, "automation"};
    if (number == eventNotPermitted)
        return Failure{"automation_permission_denied",
                       "This Mac does not allow Vesk to control " + appName +
                           "; it can be turned on in System Settings, Privacy & Security, Automation",
                       "automation"};
    // A run past its deadline counts as a timeout whatever other number came back, even -600; the
    // permission errors above still win over it.
    if (number == eventTimedOut || timedOut)
        return Failure{"timeout", appName + " did not finish " + verbName + " in time" + tail, std::nullopt};
    if (number == processNotFound || number == connectionInvalid)
        return Failure{"action_failed", appName + " quit while " + verbName + " was running" + tail, std::nullopt};
    // An error without a readable number shows as 0.
    return Failure{"action_failed", verbName + " failed in " + appName + " (" + std::to_string(number.value_or(0)) + ")" + tail,
                   std::nullopt};
}

} // namespace hands::HandsScripts
