/*
 * Runs script handlers that talk to applications through Apple events. openScriptLanguage gives an
 * instance, compile binds a source to it, and executeHandler calls one handler with a
 * ScriptContext. The context's methods build events and pass them through send to the instance,
 * which uses the host's send procedure or the simulated desktop. Failures travel as ScriptError up
 * to executeHandler, which turns them into an error dictionary.
 */
#include "platform/desktop/ScriptLanguage.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/ScriptedApplications.h"

namespace platform::desktop {

namespace {

// In ticks of a sixtieth of a second, so two minutes.
constexpr std::int32_t defaultTimeoutTicks = 7200;

Json errorDictionary(std::int32_t number) { return Json{{scriptErrorNumberKey, number}}; }

} // namespace

AppleEvent ScriptContext::event(std::string_view eventClass, std::string_view eventID) const {
    return AppleEvent(eventClass, eventID, Descriptor::bytes(std::string(addressType::bundleId), bundleId_));
}

// The active procedure is consulted before each event, so a host can stop a script between events.
// A failure to send takes precedence over the application's own error: status 0 with a reply error
// of -1728 throws -1728.
Descriptor ScriptContext::send(AppleEvent event) {
    statement();
    AppleReply reply;
    std::int32_t status = instance_.sendEvent(event, reply);
    if (status == 0 && reply.error != 0) status = reply.error;
    if (status != 0) throw ScriptError{status};
    return std::move(reply.value);
}

void ScriptContext::statement() {
    // Any status but 0 ends the handler with that number as its script error.
    if (std::int32_t status = instance_.active(); status != 0) throw ScriptError{status};
}

std::int64_t ScriptContext::count(const ObjectQuery& query) {
    AppleEvent e = event(eventCode::core, eventCode::count);
    e.subject = query;
    Descriptor answer = send(std::move(e));
    const std::int64_t* n = answer.integerValue();
    // The answer is not converted: anything but an integer is the type error -1700.
    if (!n) throw ScriptError{-1700};
    return *n;
}

bool ScriptContext::exists(const ObjectQuery& query) {
    AppleEvent e = event(eventCode::core, eventCode::exists);
    e.subject = query;
    Descriptor answer = send(std::move(e));
    const bool* b = answer.booleanValue();
    if (!b) throw ScriptError{-1700};
    return *b;
}

std::vector<Descriptor> ScriptContext::get(const ObjectQuery& query, const std::string& property) {
    AppleEvent e = event(eventCode::core, eventCode::get);
    e.subject = query;
    e.property = property;
    return send(std::move(e)).takeItems();
}

// No subject is set, so the property asked for is the application's own.
Descriptor ScriptContext::getApplication(const std::string& property) {
    AppleEvent e = event(eventCode::core, eventCode::get);
    e.property = property;
    return send(std::move(e));
}

void ScriptContext::set(const ObjectQuery& query, const std::string& property, Descriptor value) {
    AppleEvent e = event(eventCode::core, eventCode::set);
    e.subject = query;
    e.property = property;
    e.value = std::move(value);
    send(std::move(e));
}

std::string ScriptContext::make(const std::string& elementClass, std::optional<std::string> containerId,
                                std::vector<std::pair<std::string, Descriptor>> properties) {
    AppleEvent e = event(eventCode::core, eventCode::make);
    e.subject.elementClass = elementClass;
    e.subject.containerId = std::move(containerId);
    e.properties = std::move(properties);
    // The application must answer with the new element's id as a string, or the call fails even
    // though the event itself succeeded.
    Descriptor answer = send(std::move(e));
    const std::string* id = answer.stringValue();
    if (!id) throw ScriptError{-1700};
    return *id;
}

HandlerCall CompiledScript::executeHandler(std::string_view name, const std::vector<Descriptor>& arguments) const {
    auto found = source_->handlers.find(name);
    // -1708 is the Apple event error for an event nobody handles.
    if (found == source_->handlers.end()) return {std::nullopt, errorDictionary(-1708)};
    ScriptContext context(*instance_, source_->bundleId);
    try {
        // Consulted once before the handler, so even one that sends no event can be stopped.
        context.statement();
        return {found->second(context, arguments), std::nullopt};
    } catch (const ScriptError& error) {
        // Only ScriptError becomes a dictionary; other exceptions pass through to the caller.
        return {std::nullopt, errorDictionary(error.number)};
    }
}

// The refcon is handed back unchanged on each send. A null procedure restores the direct route to
// the desktop.
std::int32_t ScriptInstance::setSendProcedure(SendProcedure procedure, void* refcon) {
    send_ = procedure;
    sendRefcon_ = refcon;
    return 0;
}

std::int32_t ScriptInstance::setActiveProcedure(ActiveProcedure procedure, void* refcon) {
    active_ = procedure;
    activeRefcon_ = refcon;
    return 0;
}

// Nothing is parsed, as the source already carries its handlers; the only failure is a compile
// error set in the model for that application. The script calls back into this instance, which
// must therefore outlive it.
CompileResult ScriptInstance::compile(const ScriptSource& source) {
    std::optional<std::int32_t> injected = desktop_.read([&](const DesktopModel& m) -> std::optional<std::int32_t> {
        auto app = m.scripting.apps.find(source.bundleId);
        return app == m.scripting.apps.end() ? std::nullopt : app->second.compileError;
    });
    if (injected) return {std::nullopt, errorDictionary(*injected)};
    return {CompiledScript(*this, source), std::nullopt};
}

// An installed procedure replaces delivery entirely: its status is returned, and the desktop sees
// the event only if the procedure passes it on.
std::int32_t ScriptInstance::sendEvent(const AppleEvent& event, AppleReply& reply) {
    if (send_) return send_(&event, &reply, 0, 0, defaultTimeoutTicks, nullptr, nullptr, sendRefcon_);
    return sendAppleEvent(desktop_, event, reply, defaultTimeoutTicks);
}

// Without an active procedure the script simply goes on.
std::int32_t ScriptInstance::active() { return active_ ? active_(activeRefcon_) : 0; }

std::unique_ptr<ScriptInstance> openScriptLanguage(Desktop& desktop, std::string_view name) {
    // Null stands for both an unknown language name and scripting being unavailable in the model.
    if (name != "AppleScript") return nullptr;
    if (!desktop.read([](const DesktopModel& m) { return m.scripting.available; })) return nullptr;
    return std::make_unique<ScriptInstance>(desktop);
}

} // namespace platform::desktop
