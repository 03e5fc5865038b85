/*
 * Settles whether a verb may use calendar or reminders data, apart from the consent to control the
 * app. It reads the current access on a worker, returns or fails if that settles the matter, and
 * otherwise asks the person on another worker while the caller polls for the reply. The lock and
 * tables are the ones used for automation questions, with separate entries for data. All waits are
 * measured from the moment the caller passes in, so time spent before this step shortens them.
 */
#include "hands-executor/scripts/DataAccess.h"

#include "hands-executor/scripts/AutomationConsent.h"
#include "hands-executor/scripts/PermissionQuestions.h"
#include "platform/core/Text.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/SystemDesktop.h"
#include "platform/desktop/SystemVersion.h"

#include <algorithm>
#include <memory>

namespace hands::HandsScripts {

namespace {

// The longest part of the system's error text that a failure message quotes, counted in graphemes
// so that no visible character is cut in half.
constexpr std::size_t detailLength = 200;

std::string key(DataKind kind) { return std::string(rawValue(kind)); }
std::string paneText(DataKind kind) { return std::string(pane(kind)); }
DataKind other(DataKind kind) { return kind == DataKind::calendars ? DataKind::reminders : DataKind::calendars; }

// The kind's key doubles as the permission named in the failure.
Failure dataFailure(DataKind kind, std::string message) { return {"permission_required", std::move(message), key(kind)}; }

} // namespace

std::string_view rawValue(DataAccess access) {
    switch (access) {
    case DataAccess::full: return "full";
    case DataAccess::writeOnly: return "writeOnly";
    case DataAccess::denied: return "denied";
    case DataAccess::restricted: return "restricted";
    case DataAccess::notDetermined: return "notDetermined";
    }
    return "";
}

std::string_view rawValue(DataKind kind) { return kind == DataKind::calendars ? "calendars" : "reminders"; }
std::string_view pane(DataKind kind) { return kind == DataKind::calendars ? "Calendars" : "Reminders"; }
std::string_view appName(DataKind kind) { return kind == DataKind::calendars ? "Calendar" : "Reminders"; }
std::optional<DataKind> dataKind(Verb verb) { return data(app(verb)); }

// Status 4 depends on the system: write-only from macOS 14 on, denied before that. Unknown numbers
// also count as denied, so a new status never grants access by accident.
DataAccess dataAccess(long long raw, bool modern) {
    switch (raw) {
    case 0: return DataAccess::notDetermined;
    case 1: return DataAccess::restricted;
    case 2: return DataAccess::denied;
    case 3: return DataAccess::full;
    case 4: return modern ? DataAccess::writeOnly : DataAccess::denied;
    default: return DataAccess::denied;
    }
}

DataStatus& dataStatus() {
    // Never destroyed: workers copy it, and one may still be starting as the program ends.
    static DataStatus* status = new DataStatus([](DataKind kind) {
        auto& desktop = platform::desktop::systemDesktop();
        bool modern = platform::desktop::systemVersion(desktop).major >= 14;
        return dataAccess(desktop.privacy().authorizationStatus(key(kind)), modern);
    });
    return *status;
}

// The default blocks in requestAccess until there is an answer, so it has to run on a worker. If
// the desktop ends first, the completion is not called and a waiting caller leaves by its own
// limit or cancellation.
DataRequest& dataRequest() {
    static DataRequest* request = new DataRequest([](DataKind kind, DataCompletion completion) {
        auto answer = platform::desktop::systemDesktop().privacy().requestAccess(key(kind));
        // None: the desktop ended first, and with it the question.
        if (answer) completion(answer->granted, answer->error);
    });
    return *request;
}

bool dataQuestionPending(DataKind kind) {
    QuestionTables& tables = questionTables();
    std::lock_guard lock(tables.lock);
    return tables.dataQuestions.count(key(kind)) > 0;
}

// Takes no lock itself, so that dataConsent can make this check and add its own question under a
// single lock.
std::optional<std::string> otherDataQuestionLocked(DataKind kind) {
    if (questionTables().dataQuestions.count(key(other(kind)))) return "access to " + paneText(other(kind));
    return std::nullopt;
}

Failure dataStillAsking(DataKind kind) {
    return dataFailure(kind, "Waiting for the person to allow Vesk to access " + paneText(kind) +
                                 ": macOS is still asking (on screen, or queued behind another permission question there); "
                                 "nothing was done. Once they answer, the verb can be tried again");
}

Failure dataNobodyAnswered(DataKind kind) {
    return dataFailure(kind, "Waiting for the person to allow Vesk to access " + paneText(kind) +
                                 ": macOS is asking (on screen, or queued behind another permission question there) and "
                                 "nobody has answered yet; nothing was done, and the question stays there");
}

Failure dataOff(DataKind kind) {
    return dataFailure(kind, std::string(appName(kind)) +
                                 " access is off for Vesk: it can be turned on in System Settings, Privacy & Security, " +
                                 paneText(kind) + "; nothing was done");
}

Failure dataRestricted(DataKind kind) {
    return dataFailure(kind, std::string(appName(kind)) +
                                 " access is restricted for Vesk on this Mac, for example by Screen Time or a device "
                                 "management profile, so the person cannot change it in System Settings, Privacy & Security, " +
                                 paneText(kind) + "; nothing was done");
}

Failure dataAddOnly(DataKind kind) {
    return dataFailure(kind, "Vesk may only add events to " + std::string(appName(kind)) +
                                 ", not read them: full access can be turned on in System Settings, Privacy & Security, " +
                                 paneText(kind) + "; nothing was done");
}

Failure dataNotAsked(DataKind kind, const std::optional<std::string>& detail) {
    // Without a detail the whole parenthesis is dropped.
    std::string said = detail ? " (EventKit said: " + std::string(platform::graphemePrefix(*detail, detailLength)) + ")" : "";
    return dataFailure(kind, "macOS refused Vesk's request for access to " + paneText(kind) +
                                 " without asking the person, so nobody has decided it yet" + said + "; nothing was done");
}

// Names no permission, unlike the other failures here: a late decision does not show that access
// is lacking.
Failure dataHeld(DataKind kind) {
    return {"permission_required",
            "macOS did not say in time whether Vesk may access " + paneText(kind) +
                "; nothing was done. The verb can be tried again",
            std::nullopt};
}

// Works like decide for automation: one read per kind at a time, and an entry that only the worker
// removes, even after the caller has left.
DataAccess dataDecide(DataKind kind, double began, const std::function<bool()>& isCancelled) {
    QuestionTables& tables = questionTables();
    {
        std::lock_guard lock(tables.lock);
        if (!tables.dataDeciding.insert(key(kind)).second) throw dataHeld(kind);
    }
    auto answer = std::make_shared<Answer<DataAccess>>();
    dispatchWorker([status = dataStatus(), kind, answer, &tables] {
        DataAccess access = status(kind);
        {
            std::lock_guard lock(tables.lock);
            tables.dataDeciding.erase(key(kind));
        }
        answer->finish(access);
    });
    double start = uptime();
    // Takes the shorter of the decision limit and what is left of the whole wait: with a 30 s
    // wait, 27 s already used and a 5 s decision limit, 3 s remain. If nothing is left, one slice
    // is still waited, so an answer that is ready gets used.
    double limit = std::min(began + limits().consentWait - start, limits().decideLimit);
    while (true) {
        if (answer->waitFor(decisionSlice)) return answer->value().value_or(DataAccess::denied);
        if (isCancelled()) throw cancelledFailure();
        if (uptime() - start >= limit) throw dataHeld(kind);
    }
}

// Never asks the person: undecided access gives false just as denied does. It can still throw when
// the decision is late or the request is cancelled.
bool dataServesAdd(DataKind kind, double began, const std::function<bool()>& isCancelled) {
    DataAccess access = dataDecide(kind, began, isCancelled);
    return access == DataAccess::full || access == DataAccess::writeOnly;
}

void dataConsent(Verb verb, double began, const std::function<bool()>& isCancelled) {
    auto kind = dataKind(verb);
    // Verbs whose app has no data kind need no access and pass at once.
    if (!kind) return;
    bool adds = verb == Verb::calendarAddEvent;
    bool pending = dataQuestionPending(*kind);
    // A pending question stops a reading verb here, but adding goes on to the decision, because
    // write-only access may already be enough for it.
    if (pending && !adds) throw dataStillAsking(*kind);
    DataAccess access = dataDecide(*kind, began, isCancelled);
    // Undecided access goes on to the question, and so does write-only access when the verb has to
    // read.
    if (access == DataAccess::full || (access == DataAccess::writeOnly && adds)) return;
    // Reached only when adding: the access read does not serve it and a question is already open,
    // so no second one is asked.
    if (pending) throw dataStillAsking(*kind);
    if (access == DataAccess::denied) throw dataOff(*kind);
    if (access == DataAccess::restricted) throw dataRestricted(*kind);

    QuestionTables& tables = questionTables();
    auto question = std::make_shared<DataQuestion>();
    {
        std::lock_guard lock(tables.lock);
        // Checked again because the lock was released during the decision. Finding no question and
        // adding this one happen under the same lock, which keeps to one open data question across
        // both kinds.
        if (tables.dataQuestions.count(key(*kind))) throw dataStillAsking(*kind);
        if (auto first = otherDataQuestionLocked(*kind))
            throw askedFirst(*first, "access to " + paneText(*kind), key(*kind), "permission_required");
        tables.dataQuestions[key(*kind)] = question;
    }
    dispatchWorker([request = dataRequest(), kind = *kind, question, &tables] {
        // The completion may run after the caller has timed out, so it owns copies of the kind and
        // the shared question instead of referring to the caller's variables.
        request(kind, [kind, question, &tables](bool granted, std::optional<std::string> detail) {
            {
                std::lock_guard lock(tables.lock);
                auto open = tables.dataQuestions.find(key(kind));
                // Only this question's own entry is removed, and before finish, so a retry after
                // the reply does not find it still pending.
                if (open != tables.dataQuestions.end() && open->second == question) tables.dataQuestions.erase(open);
            }
            question->finish(DataReply{granted, std::move(detail)});
        });
    });
    while (true) {
        if (question->waitFor(questionSlice)) {
            DataReply reply = question->value().value_or(DataReply{});
            if (reply.granted) return;
            // A reply without a grant does not say why, so the access is read afresh and picks the
            // outcome. A reading verb that finds write-only access fails with dataAddOnly, while
            // full access returns in spite of the reply.
            DataAccess now = dataDecide(*kind, began, isCancelled);
            switch (now) {
            case DataAccess::full: return;
            case DataAccess::writeOnly:
                if (adds) return;
                throw dataAddOnly(*kind);
            case DataAccess::denied: throw dataOff(*kind);
            case DataAccess::restricted: throw dataRestricted(*kind);
            // Still undecided after a reply means that nobody was asked, so the failure carries
            // the request's own error text.
            case DataAccess::notDetermined: throw dataNotAsked(*kind, reply.detail);
            }
        }
        if (isCancelled()) throw cancelledFailure();
        // The question stays in the table after this, so the next reading verb of this kind gets
        // dataStillAsking until the completion runs.
        if (uptime() - began >= limits().consentWait) throw dataNobodyAnswered(*kind);
    }
}

} // namespace hands::HandsScripts
