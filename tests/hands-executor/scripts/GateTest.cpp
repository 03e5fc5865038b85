/*
 * Checks which Apple events the script gate lets through to a fake desktop, how long it lets them
 * wait for a reply, and what it records. Most tests go through runProbe, which opens the gate with
 * a deadline and a cancel check, runs a small script that sends the named event, and closes the
 * gate to get its record. The others call the gate directly to reach states a script can't
 * produce, such as a null event or a gate that was never opened. A refusal therefore shows in two
 * places: as an error number in the script and as an entry in the record.
 */
#include "platform/core/Process.h"
#include "tests/hands-executor/scripts/ScriptedDesk.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform::desktop;
namespace scripts = hands::HandsScripts;

namespace {

Descriptor bundle(const char* id) { return Descriptor::bytes(std::string(addressType::bundleId), id); }

// The address carries the number as its four raw bytes in the machine's own order, not as text.
Descriptor pidAddress(std::int32_t pid) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &pid, 4);
    return Descriptor::bytes(std::string(addressType::processId), bytes);
}

// A handler set that only tests use: it sends the event its arguments name to Notes.
const ScriptSource& probe() {
    // "send" takes the event class and the event ID as two text arguments and reads both without a
    // check, so callers must pass exactly those.
    static const ScriptSource source{"com.apple.Notes",
                                     {{"send",
                                       [](ScriptContext& c, const std::vector<Descriptor>& a) {
                                           AppleEvent event(*a[0].stringValue(), *a[1].stringValue(), bundle("com.apple.Notes"));
                                           event.property = "name";
                                           return c.send(std::move(event));
                                       }},
                                      {"send_without_id", [](ScriptContext& c, const std::vector<Descriptor>&) {
                                           AppleEvent event("core", "getd", bundle("com.apple.Notes"));
                                           // The event is built complete and then loses its ID,
                                           // which leaves a class with nothing beside it for the
                                           // gate to judge.
                                           event.attributes.erase("evid");
                                           return c.send(std::move(event));
                                       }}}};
    return source;
}

// Both views of one run: what the script got back, and what the gate noted meanwhile.
struct ProbeRun {
    HandlerCall call;
    scripts::Record record;
};

// Compiles before the gate opens, so the record covers just the handler's own run. `left` is the
// number of seconds on the desk's clock until the deadline.
ProbeRun runProbe(
    ScriptedDesk& desk, const char* handler, std::vector<Descriptor> arguments, double left = 60,
    std::function<bool()> cancelled = [] { return false; }) {
    CompileResult compiled = desk.engine->instance().compile(probe());
    // The gate takes a point in time, not a duration, so the seconds left are added to the desk's
    // current time.
    desk.engine->gate().begin(desk.clock.uptime() + left, std::move(cancelled));
    HandlerCall call = compiled.script->executeHandler(handler, arguments);
    return {call, desk.engine->gate().end()};
}

// Gives 0 for a call without an error, so a test that expects a real number also fails when the
// call went through.
std::int64_t errorOf(const HandlerCall& call) { return call.error ? (*call.error)[scriptErrorNumberKey].get<std::int64_t>() : 0; }

} // namespace

// Tries five of the denied events. In each case the script gets an error, the record holds one
// refusal and no sent event, and nothing reaches the desktop.
TEST(Gate, RefusesTheDeniedEvents) {
    struct Case {
        const char* eventClass;
        const char* eventID;
        const char* code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"aevt", "quit", "force_quit_refused",
         "The script gate refused an event that ends an app or every app (aevt/quit); Vesk never force-quits apps or kills "
         "processes"},
        {"fndr", "shut", "force_quit_refused",
         "The script gate refused an event that ends an app or every app (fndr/shut); Vesk never force-quits apps or kills "
         "processes"},
        {"syso", "exec", "shell_refused",
         "The script gate refused an event that runs a shell command (syso/exec); Vesk never force-quits apps or kills "
         "processes"},
        {"core", "dosc", "shell_refused",
         "The script gate refused an event that runs a shell command (core/dosc); Vesk never force-quits apps or kills "
         "processes"},
        {"misc", "dosc", "shell_refused",
         "The script gate refused an event that runs a shell command (misc/dosc); Vesk never force-quits apps or kills "
         "processes"},
    };
    for (const auto& c : cases) {
        ScriptedDesk desk;
        ProbeRun run = runProbe(desk, "send", {Descriptor::text(c.eventClass), Descriptor::text(c.eventID)});
        // -1743 is the system's number for an event that is not permitted, so a script sees a
        // refusal as it would see macOS denying automation.
        EXPECT_EQ(errorOf(run.call), -1743) << c.eventClass << "/" << c.eventID;
        // Must stop the test on failure, since the lines below read the first refusal.
        ASSERT_EQ(run.record.refusals.size(), 1u);
        EXPECT_TRUE(run.record.sent.empty());
        EXPECT_EQ(run.record.refusals[0].target, scripts::Target::app("com.apple.Notes"));
        EXPECT_EQ(scripts::gateFailure(run.record.refusals[0]), (scripts::Failure{c.code, c.message, std::nullopt}));
        EXPECT_TRUE(desk.eventCodes().empty());
    }
    // Pins the size of the whole list, of which the table tries only five: an entry added or
    // dropped has to be matched here.
    EXPECT_EQ(scripts::deniedEvents().size(), 13u);
}

// An event whose codes can't be read is refused, not let through for want of a match in the denied
// list.
TEST(Gate, RefusesAnEventWithoutAnID) {
    ScriptedDesk desk;
    ProbeRun run = runProbe(desk, "send_without_id", {});
    EXPECT_EQ(errorOf(run.call), -1743);
    ASSERT_EQ(run.record.refusals.size(), 1u);
    EXPECT_EQ(run.record.refusals[0].code, "unreadable_event");
    EXPECT_FALSE(run.record.refusals[0].eventID);
    EXPECT_EQ(scripts::gateFailure(run.record.refusals[0]),
              (scripts::Failure{"action_failed", "The script gate could not read an Apple event's codes and refused it",
                                std::nullopt}));
    // Noted as attempted although it was refused, so attempted and sent can differ.
    EXPECT_EQ(run.record.attempted.size(), 1u);
}

// The reply time-out is the time left in ticks, 60 to the second, capped at 600: 2 s gives 120 and
// 0.5 s gives 30, while 40 s and 10.01 s both stop at 600.
TEST(Gate, BoundsTheReplyWaitByTheTimeLeft) {
    const std::vector<std::pair<double, std::int64_t>> cases = {{2, 120}, {40, 600}, {0.5, 30}, {10.01, 600}};
    for (auto [left, ticks] : cases) {
        ScriptedDesk desk;
        ProbeRun run = runProbe(desk, "send", {Descriptor::text("core"), Descriptor::text("getd")}, left);
        EXPECT_TRUE(run.call.answer) << left;
        ASSERT_EQ(run.record.sent.size(), 1u);
        EXPECT_EQ(scripts::fourCharText(run.record.sent[0].first) + "/" + scripts::fourCharText(run.record.sent[0].second),
                  "core/getd");
        // Read from the desktop, so this is the time-out the event really went out with.
        EXPECT_EQ(desk.desktop->snapshot().appleEvents.back().timeoutTicks, ticks) << left;
    }
}

// Once a run is late or cancelled, both the check before an event and the check while a script
// runs give the same number, and the event appears neither as sent nor as refused.
TEST(Gate, StopsLateAndCancelledRunsWithoutRecordingThem) {
    AppleEvent event("core", "getd", bundle("com.apple.Notes"));
    AppleReply reply;
    {
        ScriptedDesk desk;
        scripts::Gate& gate = desk.engine->gate();
        // The deadline is the present moment: no time left already counts as late.
        gate.begin(desk.clock.uptime(), [] { return false; });
        // -1712 is the system's number for an Apple event that timed out.
        EXPECT_EQ(gate.send(&event, &reply, 0), -1712);
        EXPECT_EQ(gate.active(), -1712);
        scripts::Record record = gate.end();
        EXPECT_TRUE(record.sent.empty());
        EXPECT_TRUE(record.refusals.empty());
        // The try itself is still noted, which tells a run stopped at an event from one that never
        // got that far.
        EXPECT_EQ(record.attempted.size(), 1u);
        EXPECT_TRUE(desk.eventCodes().empty());
    }
    {
        ScriptedDesk desk;
        scripts::Gate& gate = desk.engine->gate();
        // With 30 s left, the cancel check is the only reason to stop.
        gate.begin(desk.clock.uptime() + 30, [] { return true; });
        // -128 is the system's number for a cancel by the user.
        EXPECT_EQ(gate.send(&event, &reply, 0), -128);
        EXPECT_EQ(gate.active(), -128);
        scripts::Record record = gate.end();
        EXPECT_TRUE(record.sent.empty());
        EXPECT_TRUE(record.refusals.empty());
    }
    {
        // Cancelled while the handler runs: the script stops before its event.
        ScriptedDesk desk;
        ProbeRun run = runProbe(desk, "send", {Descriptor::text("core"), Descriptor::text("getd")}, 60, [] { return true; });
        EXPECT_EQ(errorOf(run.call), -128);
        EXPECT_TRUE(run.record.sent.empty());
    }
}

// Without begin there is no run to send for, so an event is stopped, yet the check on a running
// script gives 0 and lets it go on.
TEST(Gate, IdleGateRefusesEventsButLetsScriptsRun) {
    ScriptedDesk desk;
    scripts::Gate& gate = desk.engine->gate();
    AppleEvent event("core", "getd", bundle("com.apple.Notes"));
    AppleReply reply;
    EXPECT_FALSE(gate.runOpen());
    EXPECT_EQ(gate.send(&event, &reply, 0), -128);
    EXPECT_EQ(gate.active(), 0);
    // With null as their last argument the static entry points have no gate to ask, and they
    // refuse the event and stop the script.
    EXPECT_EQ(scripts::Gate::sendProc(&event, &reply, 0, 0, 0, nullptr, nullptr, nullptr), -1743);
    EXPECT_EQ(scripts::Gate::activeProc(nullptr), -128);
    gate.begin(desk.clock.uptime() + 10, [] { return false; });
    // A null event is refused even in an open run. It shows up as a refusal with an unresolved
    // target, but not as attempted, unlike an event that merely lacks its ID.
    EXPECT_EQ(gate.send(nullptr, &reply, 0), -1743);
    scripts::Record record = gate.end();
    ASSERT_EQ(record.refusals.size(), 1u);
    EXPECT_EQ(record.refusals[0].target.label(), "unresolved:event");
    EXPECT_TRUE(record.attempted.empty());
}

// Each way of addressing an app must come out as its bundle ID, as the helper itself, or as a
// label that says what could not be resolved.
TEST(Gate, ReadsTargets) {
    ScriptedDesk desk;
    auto target = [&](std::optional<Descriptor> address) {
        AppleEvent event("core", "getd", Descriptor::missingValue());
        // Drops the placeholder the event was built with, so the last case truly has no address.
        event.attributes.erase("addr");
        if (address) event.attributes.emplace("addr", *address);
        return desk.engine->gate().target(event).label();
    };
    // Eight bytes with the first four zero and process 500 in the last four, which the desk
    // resolves to Notes.
    std::string psn(8, '\0');
    std::int32_t notesPid = 500;
    std::memcpy(psn.data() + 4, &notesPid, 4);
    // The URL is matched with its trailing slash. Two bytes are too short for a process number, so
    // they stay unresolved instead of being read in part. An unknown address type is named by its
    // code, or in hex when the code can't be printed.
    const std::vector<std::pair<std::optional<Descriptor>, std::string>> cases = {
        {bundle("com.apple.iCal"), "com.apple.iCal"},
        {bundle(""), "unresolved:bundle"},
        {Descriptor::bytes("aprl", "file:///Applications/Notes.app/"), "com.apple.Notes"},
        {Descriptor::bytes("aprl", "file:///Applications/Nothing.app"), "unresolved:url"},
        {pidAddress(platform::ownPid()), "helper"},
        {pidAddress(501), "com.apple.reminders"},
        {pidAddress(9999), "unresolved:process"},
        {Descriptor::bytes("kpid", "12"), "unresolved:process"},
        {Descriptor::bytes("psn ", psn), "com.apple.Notes"},
        {Descriptor::bytes("abcd", "x"), "unresolved:abcd"},
        {Descriptor::bytes(std::string("\x01\x02\x03\x04", 4), "x"), "unresolved:0x01020304"},
        {std::nullopt, "unresolved:none"},
    };
    for (const auto& [address, label] : cases) EXPECT_EQ(target(address), label);
}

// One unprintable byte turns the whole code into eight hex digits: 0x7f414243 ends in the letters
// ABC but starts with a control character. A space counts as printable, so "psn " keeps its last
// character.
TEST(Gate, CodesAsText) {
    EXPECT_EQ(scripts::fourCharText(scripts::fourCharCode("aevt")), "aevt");
    EXPECT_EQ(scripts::fourCharText(1), "0x00000001");
    EXPECT_EQ(scripts::fourCharText(0x7F414243), "0x7f414243");
    EXPECT_EQ(scripts::fourCharText(scripts::fourCharCode("psn ")), "psn ");
    scripts::Refusal refusal{1u, scripts::fourCharCode("quit"), scripts::Target::helper(), "force_quit_refused"};
    EXPECT_EQ(
        scripts::gateFailure(refusal).message,
        "The script gate refused an event that ends an app or every app (0x00000001/quit); Vesk never force-quits apps or kills "
        "processes");
    // A refusal can lack its ID, and the message then shows a question mark in that place.
    refusal.eventID.reset();
    EXPECT_NE(scripts::gateFailure(refusal).message.find("(0x00000001/?)"), std::string::npos);
}
