#pragma once

#include "platform/core/Json.h"
#include "platform/desktop/AppleEvent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

class Desktop;
class ScriptInstance;

// The key of the error number in the error dictionary of a failed compile or call.
inline constexpr const char* scriptErrorNumberKey = "errorNumber";

// The procedure a language instance sends each Apple event through, and the one it
// consults while a script runs; a non-zero answer stops the script with that error.
using SendProcedure = std::int32_t (*)(const AppleEvent* event, AppleReply* reply, std::int32_t sendMode, std::int16_t priority,
                                       std::int32_t timeoutTicks, void* idle, void* filter, void* refcon);
using ActiveProcedure = std::int32_t (*)(void* refcon);

// An error raised inside a running handler, with its number.
struct ScriptError {
    std::int32_t number = 0;
};

// What a running handler reaches its applications through. Every access is one Apple
// event addressed to `bundleId`, preceded by a look at the active procedure; a non-zero
// answer of either is thrown as a ScriptError.
class ScriptContext {
public:
    ScriptContext(ScriptInstance& instance, std::string bundleId) : instance_(instance), bundleId_(std::move(bundleId)) {}

    std::int64_t count(const ObjectQuery& query);
    bool exists(const ObjectQuery& query);
    // The property of every element the query gives, in the application's order.
    std::vector<Descriptor> get(const ObjectQuery& query, const std::string& property);
    // An application property, such as its name.
    Descriptor getApplication(const std::string& property);
    void set(const ObjectQuery& query, const std::string& property, Descriptor value);
    // Makes an element of `elementClass` in the container (the default one when none);
    // gives the new element's id.
    std::string make(const std::string& elementClass, std::optional<std::string> containerId,
                     std::vector<std::pair<std::string, Descriptor>> properties);
    // Any event, as a script may send one; gives the answer.
    Descriptor send(AppleEvent event);
    // A statement that sends nothing: only the active procedure is consulted.
    void statement();

    AppleEvent event(std::string_view eventClass, std::string_view eventID) const;

private:
    ScriptInstance& instance_;
    std::string bundleId_;
};

// A built-in script: its application and handlers by name. Handlers get their
// arguments as descriptors and throw ScriptError to fail.
using ScriptHandler = std::function<Descriptor(ScriptContext&, const std::vector<Descriptor>&)>;
struct ScriptSource {
    std::string bundleId;
    std::map<std::string, ScriptHandler, std::less<>> handlers;
};

// The outcome of a handler call: its answer, or the error dictionary with the number.
struct HandlerCall {
    std::optional<Descriptor> answer;
    std::optional<Json> error;
};

class CompiledScript {
public:
    CompiledScript(ScriptInstance& instance, const ScriptSource& source) : instance_(&instance), source_(&source) {}
    // Runs the handler with the arguments; an unknown handler fails with -1708.
    HandlerCall executeHandler(std::string_view name, const std::vector<Descriptor>& arguments) const;

private:
    ScriptInstance* instance_;
    const ScriptSource* source_;
};

struct CompileResult {
    std::optional<CompiledScript> script;
    std::optional<Json> error; // with the number under scriptErrorNumberKey
};

// A language instance of the scripting component. Without procedures of its own it
// sends events straight to their applications with a 2-minute time-out.
class ScriptInstance {
public:
    explicit ScriptInstance(Desktop& desktop) : desktop_(desktop) {}
    ScriptInstance(const ScriptInstance&) = delete;
    ScriptInstance& operator=(const ScriptInstance&) = delete;

    // 0, or the component's status.
    std::int32_t setSendProcedure(SendProcedure procedure, void* refcon);
    std::int32_t setActiveProcedure(ActiveProcedure procedure, void* refcon);

    // Compiles a built-in source; the description's "compileError" of its application
    // makes it fail with that number. The source must outlive the script.
    CompileResult compile(const ScriptSource& source);

    Desktop& desktop() { return desktop_; }

    std::int32_t sendEvent(const AppleEvent& event, AppleReply& reply);
    std::int32_t active();

private:
    Desktop& desktop_;
    SendProcedure send_ = nullptr;
    void* sendRefcon_ = nullptr;
    ActiveProcedure active_ = nullptr;
    void* activeRefcon_ = nullptr;
};

// The installed script languages: "AppleScript", unless the description's "scripting"
// says it is not available.
std::unique_ptr<ScriptInstance> openScriptLanguage(Desktop& desktop, std::string_view name);

} // namespace platform::desktop
