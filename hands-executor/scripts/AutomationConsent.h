#pragma once

#include "hands-executor/scripts/ScriptFailure.h"
#include "hands-executor/scripts/ScriptVerb.h"
#include "platform/desktop/Descriptor.h"

#include <cstdint>
#include <functional>
#include <string>

// Automation consent: whether macOS lets the executor control an app, settled before
// the app's first Apple event. At most one consent question is open at a time across
// the four apps; one that outlives its request is remembered.
namespace hands::HandsScripts {

// The Apple Event Manager's answer for a target (an application address) and any
// event, asking the person when `askUserIfNeeded` and nobody has decided. Replaceable;
// it runs on a worker and may block for as long as the question stays open.
using PermissionRead = std::function<std::int32_t(const platform::desktop::Descriptor& target, bool askUserIfNeeded)>;
PermissionRead& permissionRead();

// The application address of an app, by bundle id.
platform::desktop::Descriptor targetOf(App app);

// Returns when control of the app is allowed; throws otherwise.
void consent(App app, const std::function<bool()>& isCancelled);
// True while a question about controlling the app, asked by an earlier request, is open.
bool questionPending(App app);
Failure stillAsking(App app);
// macOS's decision without asking the person, read on a worker within `decideLimit`.
std::int32_t decide(const platform::desktop::Descriptor& target, App app, const std::function<bool()>& isCancelled);
Failure decisionHeld(App app);
// The failure of a final status other than 0.
Failure consentFailure(std::int32_t status, App app);
Failure askedFirst(const std::string& first, const std::string& wanted, const std::string& permission, const std::string& code);
Failure cancelledFailure();

} // namespace hands::HandsScripts
