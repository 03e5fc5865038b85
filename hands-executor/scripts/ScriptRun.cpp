/*
 * Takes one script request from raw params to its result object: it checks for open questions,
 * launches the app, obtains consent, calls the handler, then decodes the reply or picks the
 * failure to throw. The engine's gate is open only around the handler call, and the record it
 * hands back decides whether a refusal wins and whether a write may have happened. One deadline on
 * the uptime clock runs through the stages and is adjusted on the way.
 */
#include "hands-executor/scripts/ScriptRun.h"

#include "hands-executor/scripts/AppLaunch.h"
#include "hands-executor/scripts/AutomationConsent.h"
#include "hands-executor/scripts/DataAccess.h"
#include "hands-executor/scripts/PermissionQuestions.h"
#include "hands-executor/scripts/ScriptFailure.h"
#include "hands-executor/scripts/ScriptRequest.h"
#include "hands-executor/scripts/ScriptResults.h"

namespace hands::HandsScripts {

namespace {

// Refuses a request while an earlier question about its app or its data is open;
// "calendar.add_event" may still go on when the access it has serves adding.
void refuseWhileAsking(Verb verb, double start, const std::function<bool()>& isCancelled) {
    App target = app(verb);
    // The app's question is tested before the data's, so with both open the app's failure is the
    // one thrown.
    if (questionPending(target)) throw stillAsking(target);
    auto kind = data(target);
    // Notes and Messages have no data kind, so they pass here.
    if (!kind || !dataQuestionPending(*kind)) return;
    if (verb == Verb::calendarAddEvent && dataServesAdd(*kind, start, isCancelled)) return;
    throw dataStillAsking(*kind);
}

// Keeps the record's order and any repeats; codes reading abcd and efgh become "abcd/efgh".
platform::Json sentList(const Record& record) {
    platform::Json sent = platform::Json::array();
    for (const auto& [eventClass, eventID] : record.sent) sent.push_back(fourCharText(eventClass) + "/" + fourCharText(eventID));
    return sent;
}

// Where the handler call ended: its reply or script error, or the compile failure.
struct Outcome {
    std::optional<platform::desktop::Descriptor> reply;
    std::optional<platform::Json> error;
    // When this is set no handler ran, so reply and error are both empty.
    std::optional<Failure> compileFailure;
    Record record;
};

Outcome callHandler(Engine& engine, const Request& request, double deadline, const std::function<bool()>& isCancelled) {
    Outcome outcome;
    Gate& gate = engine.gate();
    gate.begin(deadline, isCancelled);
    try {
        const platform::desktop::CompiledScript* script = nullptr;
        try {
            script = &engine.script(app(request.verb));
        } catch (const Failure& failure) {
            // Kept instead of thrown, so that control still reaches gate.end() for the record; run
            // throws it after looking at the refusals.
            outcome.compileFailure = failure;
        }
        if (script) {
            platform::desktop::HandlerCall call = script->executeHandler(handler(request.verb), request.arguments);
            outcome.reply = std::move(call.answer);
            outcome.error = std::move(call.error);
        }
    } catch (...) {
        // Keeps begin and end paired when anything else escapes; the record is dropped on this
        // path.
        gate.end();
        throw;
    }
    outcome.record = gate.end();
    return outcome;
}

} // namespace

platform::Json run(const platform::Json& params, const std::function<bool()>& isCancelled,
                   const std::function<Engine&()>& engine) {
    // Taken before parsing, so parsing and the open-question check count against the budget and
    // show up in launchMs.
    double start = uptime();
    Request request = parse(params);
    Verb verb = request.verb;
    App target = app(verb);
    std::string verbName(rawValue(verb));
    std::string appName(name(target));

    refuseWhileAsking(verb, start, isCancelled);
    Engine& scripts = engine();
    double deadline = start + limits().verbBudget;
    bool sends = verb == Verb::messagesSend;

    // messages.send skips the launch and both consents, while the other two Messages verbs go
    // through them.
    if (!sends) launch(target, deadline, isCancelled);
    double launchEnd = uptime();
    if (!sends) {
        consent(target, isCancelled);
        dataConsent(verb, launchEnd, isCancelled);
    }
    double consentEnd = uptime();
    // Time spent waiting for the person's answer does not count against the budget.
    deadline += consentEnd - launchEnd;

    if (verb == Verb::messagesSend || verb == Verb::messagesLookup) {
        // Compiled before the time test, so compiling never eats into the send window.
        scripts.script(target);
        if (request.notAfterMs) {
            // The limit is wall-clock milliseconds: 5000 against a clock at 3 leaves 2 seconds.
            double remaining = *request.notAfterMs / 1000 - wallClock();
            if (remaining <= 0)
                throw Failure{"send_deadline_passed",
                              "Nothing was sent: the time for this send ran out before it reached Messages", std::nullopt};
            // The remaining time is added to uptime() because the deadline lives on that clock:
            // with 2 seconds left at uptime 100, a deadline of 130 becomes 102. Only the lookup is
            // shortened; a send that passed the test keeps its deadline.
            if (verb == Verb::messagesLookup) deadline = std::min(deadline, uptime() + remaining);
        }
    }

    Outcome outcome = callHandler(scripts, request, deadline, isCancelled);
    double runEnd = uptime();
    // Both parts are needed: a verb such as notes.find sends events without writing, and a writing
    // verb that sent none changed nothing.
    bool mayHaveWritten = writes(verb) && !outcome.record.sent.empty();

    // A refusal outranks everything, even a reply, since a handler may go on to answer after one
    // of its events was refused.
    if (!outcome.record.refusals.empty()) throw gateFailure(outcome.record.refusals.front());
    if (outcome.compileFailure) throw *outcome.compileFailure;
    // A reply is returned even when the request was cancelled meanwhile; cancellation is looked at
    // only when there is none.
    if (outcome.reply) {
        platform::Json result;
        try {
            result = decode(request, *outcome.reply);
        } catch (const Failure& failure) {
            if (mayHaveWritten)
                throw Failure{"action_failed",
                              appName + " answered " + verbName + " in an unexpected shape; it may have completed", std::nullopt};
            throw;
        }
        for (const char* key : {"verb", "sent", "timings"}) result.erase(key);
        result["verb"] = verbName;
        result["sent"] = sentList(outcome.record);
        // The three spans join end to end from start to runEnd. For the Messages verbs that
        // compile ahead, that compile falls in runMs.
        result["timings"] = {{"launchMs", milliseconds(launchEnd - start)},
                             {"consentMs", milliseconds(consentEnd - launchEnd)},
                             {"runMs", milliseconds(runEnd - consentEnd)}};
        return result;
    }
    if (!isCancelled()) throw scriptFailure(outcome.error, verb, runEnd >= deadline, mayHaveWritten);
    if (mayHaveWritten)
        throw Failure{"cancelled", "Computer action cancelled; " + verbName + " may have partially completed in " + appName,
                      std::nullopt};
    throw cancelledFailure();
}

} // namespace hands::HandsScripts
