/*
 * Builds a desktop with four running, controllable apps and calls script handlers on it directly,
 * without the request layer. A call goes from the engine's compiled script through an open gate
 * run to a HandlerCall, which answer() turns into text through shown(). The clock is manual, so
 * time limits do not depend on the machine's speed.
 */
#include "tests/hands-executor/scripts/ScriptedDesk.h"

#include "platform/desktop/ScriptedDates.h"

using namespace platform::desktop;
namespace scripts = hands::HandsScripts;

DesktopModel ScriptedDesk::base() {
    DesktopModel m;
    std::int32_t pid = 500;
    for (const char* bundle : {"com.apple.Notes", "com.apple.reminders", "com.apple.iCal", "com.apple.MobileSMS"}) {
        AppRecord app;
        app.pid = pid++;
        app.bundleId = bundle;
        // The name is what follows the last dot: "com.apple.iCal" gives "iCal" and the path
        // "/Applications/iCal.app". Process ids count up from 500.
        app.name = std::string(bundle).substr(std::string(bundle).rfind('.') + 1);
        app.path = "/Applications/" + *app.name + ".app";
        m.apps.push_back(app);
        m.permissions.automation[bundle] = automationStatus::granted;
    }
    m.installed.push_back(
        {"com.apple.Notes", "Notes", "/Applications/Notes.app", std::nullopt, ActivationPolicy::regular, 0, std::nullopt});
    return m;
}

ScriptedDesk::ScriptedDesk(DesktopModel model) {
    desktop = std::make_unique<Desktop>(std::move(model), DesktopTime::manual(clock));
    engine = std::make_unique<scripts::Engine>(*desktop);
}

HandlerCall ScriptedDesk::call(scripts::App app, const std::string& handler, const std::vector<Descriptor>& arguments) {
    // The script is fetched before the gate run begins, so only the handler runs inside it.
    const CompiledScript& script = engine->script(app);
    engine->gate().begin(clock.uptime() + 60, [] { return false; });
    HandlerCall result = script.executeHandler(handler, arguments);
    // Ends the run begun above; `record` holds the latest call's record and is overwritten by the
    // next.
    record = engine->gate().end();
    return result;
}

std::string ScriptedDesk::answer(scripts::App app, const std::string& handler, const std::vector<Descriptor>& arguments) {
    HandlerCall result = call(app, handler, arguments);
    if (!result.answer) return "error " + (result.error ? result.error->dump() : std::string("none"));
    return shown(*result.answer);
}

std::vector<std::string> ScriptedDesk::eventCodes() const {
    return desktop->read([](const DesktopModel& m) {
        std::vector<std::string> out;
        for (const auto& e : m.appleEvents) out.push_back(e.eventClass + "/" + e.eventID);
        return out;
    });
}

std::string shown(const Descriptor& value) {
    if (value.type() == descriptorType::list) {
        std::string out = "{";
        // Items count from 1, and nested lists recurse: a list of "a" and true becomes {"a",
        // true}.
        for (std::size_t i = 1; i <= value.count(); ++i) out += (i > 1 ? ", " : "") + shown(*value.item(i));
        return out + "}";
    }
    if (const std::string* text = value.stringValue()) return "\"" + *text + "\"";
    if (const double* date = value.dateValue()) return isoText(*date);
    if (const bool* flag = value.booleanValue()) return *flag ? "true" : "false";
    if (value.isMissingValue()) return "missing";
    if (const std::int64_t* n = value.integerValue()) return std::to_string(*n);
    return "<" + std::string(value.type()) + ">";
}
