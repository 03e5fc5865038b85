#pragma once

#include "hands-executor/scripts/ScriptFailure.h"
#include "hands-executor/scripts/ScriptVerb.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Calendar and reminders access: the privacy permission of the Reminders and Calendar
// verbs, separate from Automation. At most one access question is open at a time
// across the two kinds; one that outlives its request is remembered.
namespace hands::HandsScripts {

enum class DataAccess { full, writeOnly, denied, restricted, notDetermined };

std::string_view rawValue(DataAccess access);
std::string_view rawValue(DataKind kind); // "calendars", "reminders": the tables' key and the permission
std::string_view pane(DataKind kind);     // "Calendars", "Reminders"
std::string_view appName(DataKind kind);  // "Calendar", "Reminders"
std::optional<DataKind> dataKind(Verb verb);

// The access an EventKit authorization status stands for; `modern` on macOS 14 or later.
DataAccess dataAccess(long long raw, bool modern);

// The current access of a kind; replaceable. It runs on a worker and may block.
using DataStatus = std::function<DataAccess(DataKind)>;
DataStatus& dataStatus();
// Asks for access to a kind; the completion gets the granted flag and the request's
// error description. Replaceable; started on a worker, it may never complete.
using DataCompletion = std::function<void(bool granted, std::optional<std::string> detail)>;
using DataRequest = std::function<void(DataKind, DataCompletion)>;
DataRequest& dataRequest();

// Returns when the verb may use its data (or needs none); throws otherwise. The 30 s
// wait counts from `began`.
void dataConsent(Verb verb, double began, const std::function<bool()>& isCancelled);
bool dataQuestionPending(DataKind kind);
Failure dataStillAsking(DataKind kind);
// The current access, read on a worker within the decision limit.
DataAccess dataDecide(DataKind kind, double began, const std::function<bool()>& isCancelled);
bool dataServesAdd(DataKind kind, double began, const std::function<bool()>& isCancelled);
// "access to <other pane>" when the other kind has an open question; call with the
// questions' lock held.
std::optional<std::string> otherDataQuestionLocked(DataKind kind);

Failure dataOff(DataKind kind);
Failure dataRestricted(DataKind kind);
Failure dataAddOnly(DataKind kind);
Failure dataNobodyAnswered(DataKind kind);
Failure dataHeld(DataKind kind);
Failure dataNotAsked(DataKind kind, const std::optional<std::string>& detail);

} // namespace hands::HandsScripts
