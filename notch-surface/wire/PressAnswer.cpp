/*
 * Ties each kind of press answer to its raw name through one table searched in both directions,
 * and tells which kinds belong to a row.
 */
#include "notch-surface/wire/PressAnswer.h"

#include "notch-surface/wire/RawValues.h"

namespace notch {

namespace {
using Kind = PressAnswer::Kind;
// The size must equal the number of entries: more entries would not compile, while fewer would
// leave trailing pairs that hold Kind::send with no name. Add a new kind here and raise the size
// together.
constexpr RawNames<Kind, 17> names{{
    {Kind::send, "send"},
    {Kind::joinThread, "joinThread"},
    {Kind::notifCard, "notifCard"},
    {Kind::notifLink, "notifLink"},
    {Kind::notifItem, "notifItem"},
    {Kind::notifDismiss, "notifDismiss"},
    {Kind::clearAll, "clearAll"},
    {Kind::sliver, "sliver"},
    {Kind::retry, "retry"},
    {Kind::openSettings, "openSettings"},
    {Kind::dropRecord, "dropRecord"},
    {Kind::dropDismiss, "dropDismiss"},
    {Kind::dropType, "dropType"},
    {Kind::typeSubmit, "typeSubmit"},
    {Kind::queuedTypeSubmit, "queuedTypeSubmit"},
    {Kind::confirm, "confirm"},
    {Kind::cancel, "cancel"},
}};
} // namespace

std::optional<PressAnswer::Kind> pressAnswerKindFromRaw(std::string_view raw) { return fromRawName(names, raw); }
std::string_view rawValue(PressAnswer::Kind kind) { return rawNameOf(names, kind); }

bool PressAnswer::rowScoped(Kind kind) {
    return kind == Kind::notifDismiss || kind == Kind::notifItem || kind == Kind::joinThread;
}

} // namespace notch
