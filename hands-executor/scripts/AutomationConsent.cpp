/*
 * Settles whether the executor may control an app. The consent path first reads macOS's decision
 * without prompting, and only an undecided status leads to a question on screen. Both reads can
 * block, so they run on workers and report through shared answer objects that the caller polls in
 * short slices. Tables guarded by one lock are shared by all requests: an entry stays until its
 * worker's read returns, even if the request that made it has given up, so later requests fail at
 * once instead of stacking up prompts.
 */
#include "hands-executor/scripts/AutomationConsent.h"

#include "hands-executor/scripts/PermissionQuestions.h"
#include "platform/desktop/AppleEvent.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/SystemDesktop.h"

#include <cmath>
#include <memory>

namespace hands::HandsScripts {

namespace {

constexpr std::int32_t allowed = 0;
constexpr std::int32_t notPermitted = -1743;
constexpr std::int32_t wouldRequireConsent = -1744;
constexpr std::int32_t processNotFound = -600;

// The apps searched for an open question before a new one is asked; an app missing from this list
// would not hold back a second question.
constexpr App askingOrder[] = {App::notes, App::reminders, App::calendar, App::messages};

std::string bundle(App app) { return std::string(rawValue(app)); }
std::string appName(App app) { return std::string(name(app)); }

} // namespace

PermissionRead& permissionRead() {
    // Never destroyed: workers copy it, and one may still be starting as the program ends.
    static PermissionRead* read = new PermissionRead([](const platform::desktop::Descriptor& target, bool ask) {
        return platform::desktop::systemDesktop().privacy().automationPermission(target, ask);
    });
    return *read;
}

platform::desktop::Descriptor targetOf(App app) {
    return platform::desktop::Descriptor::bytes(std::string(platform::desktop::addressType::bundleId), bundle(app));
}

Failure cancelledFailure() { return {"cancelled", "Computer action cancelled", std::nullopt}; }

// The entry is removed when the worker's read returns, not when the asking request gives up, so
// this can stay true long after that request failed.
bool questionPending(App app) {
    QuestionTables& tables = questionTables();
    std::lock_guard lock(tables.lock);
    return tables.questions.count(bundle(app)) > 0;
}

Failure stillAsking(App app) {
    return {"automation_permission_required",
            "Waiting for the person to allow Vesk to control " + appName(app) +
                ": macOS is still asking (on screen, or queued behind another permission question there); nothing was done. "
                "Once they answer, the verb can be tried again",
            "automation"};
}

// The limit is rounded to whole seconds for the message only, so 2.5 would read as 3 while the
// wait itself still lasts 2.5.
Failure decisionHeld(App app) {
    std::string limit = std::to_string(static_cast<long long>(std::llround(limits().decideLimit)));
    return {"automation_permission_required",
            "Waiting for macOS to say whether Vesk may control " + appName(app) + ": it did not answer within " + limit +
                " s (macOS holds that answer while a question about controlling " + appName(app) +
                " is open on screen); nothing was done. The verb can be tried again, and macOS may then ask the person "
                "about Vesk",
            std::nullopt};
}

// Expects a status other than allowed: 0 would fall through to the last message and be reported as
// an unknown status.
Failure consentFailure(std::int32_t status, App app) {
    if (status == wouldRequireConsent)
        return {"automation_permission_required", "Vesk needs the person's permission to control " + appName(app), "automation"};
    if (status == notPermitted)
        return {"automation_permission_denied",
                "This Mac does not allow Vesk to control " + appName(app) +
                    "; it can be turned on in System Settings, Privacy & Security, Automation",
                "automation"};
    if (status == processNotFound) return {"action_failed", appName(app) + " is not running", std::nullopt};
    return {"action_failed", "macOS could not say whether Vesk may control " + appName(app) + " (" + std::to_string(status) + ")",
            std::nullopt};
}

Failure askedFirst(const std::string& first, const std::string& wanted, const std::string& permission, const std::string& code) {
    return {code,
            "Waiting for the person to answer macOS's question about " + first +
                " first: a second question would only wait behind it, where nobody sees it. Nothing was done; Vesk can ask "
                "about " +
                wanted + " once they answer",
            permission};
}

// Reads the decision without prompting. The set entry admits one read per app at a time, so a
// second caller gets decisionHeld immediately rather than tying up another worker behind a read
// that may be blocked. Giving up here does not remove the entry; only the worker does.
std::int32_t decide(const platform::desktop::Descriptor& target, App app, const std::function<bool()>& isCancelled) {
    QuestionTables& tables = questionTables();
    {
        std::lock_guard lock(tables.lock);
        if (!tables.deciding.insert(bundle(app)).second) throw decisionHeld(app);
    }
    auto answer = std::make_shared<DecideAnswer>();
    // Everything but the tables is captured by value, because the caller may have thrown long
    // before the read returns; the shared answer then simply goes unread.
    dispatchWorker([read = permissionRead(), target, id = bundle(app), answer, &tables] {
        std::int32_t status = read(target, false);
        // Out of the table before the answer shows, so the next request may decide again.
        {
            std::lock_guard lock(tables.lock);
            tables.deciding.erase(id);
        }
        answer->finish(status);
    });
    double start = uptime();
    while (true) {
        // The answer is tested before cancellation and the limit, so one that arrives in the last
        // slice still counts. An answer without a value is taken as a refusal.
        if (answer->waitFor(decisionSlice)) return answer->value().value_or(notPermitted);
        if (isCancelled()) throw cancelledFailure();
        if (uptime() - start >= limits().decideLimit) throw decisionHeld(app);
    }
}

void consent(App app, const std::function<bool()>& isCancelled) {
    // Checked before deciding, because macOS holds its decision while a question is open: the
    // caller would wait out the decision limit only to get a vaguer failure.
    if (questionPending(app)) throw stillAsking(app);
    // Taken before the decision, so deciding uses up part of the same wait: with a 30 s wait and a
    // decision that took 2 s, about 28 s remain for the question.
    double start = uptime();
    platform::desktop::Descriptor target = targetOf(app);
    std::int32_t status = decide(target, app, isCancelled);
    if (status == allowed) return;
    if (status != wouldRequireConsent) throw consentFailure(status, app);

    QuestionTables& tables = questionTables();
    auto question = std::make_shared<ConsentQuestion>();
    {
        std::lock_guard lock(tables.lock);
        // Looked up again because the lock was free during the decision and another request may
        // have asked meanwhile. The checks and the insertion share one lock, so two requests
        // cannot both open a question.
        if (tables.questions.count(bundle(app))) throw stillAsking(app);
        for (App other : askingOrder)
            if (other != app && tables.questions.count(bundle(other)))
                throw askedFirst("controlling " + appName(other), "controlling " + appName(app), "automation",
                                 "automation_permission_required");
        tables.questions[bundle(app)] = question;
    }
    dispatchWorker([read = permissionRead(), target, id = bundle(app), question, &tables] {
        std::int32_t answered = read(target, true);
        {
            std::lock_guard lock(tables.lock);
            auto open = tables.questions.find(id);
            // Erases the entry only if it is still this very question, so a late worker cannot
            // remove a newer one. It happens before finish, so a caller that sees the answer and
            // retries no longer finds the question pending.
            if (open != tables.questions.end() && open->second == question) tables.questions.erase(open);
        }
        question->finish(answered);
    });
    while (true) {
        if (question->waitFor(questionSlice)) {
            std::int32_t answered = question->value().value_or(notPermitted);
            if (answered == allowed) return;
            throw consentFailure(answered, app);
        }
        // Leaving by cancellation or timeout keeps the table entry: the prompt is still on screen,
        // and the next request is told so by stillAsking.
        if (isCancelled()) throw cancelledFailure();
        if (uptime() - start >= limits().consentWait)
            throw Failure{"automation_permission_required",
                          "Waiting for the person to allow Vesk to control " + appName(app) +
                              ": macOS is asking (on screen, or queued behind another permission question there) and nobody "
                              "has answered yet; nothing was done, and the question stays there",
                          "automation"};
    }
}

} // namespace hands::HandsScripts
