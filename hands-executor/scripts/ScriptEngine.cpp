#include "hands-executor/scripts/ScriptEngine.h"

#include "hands-executor/scripts/ScriptSources.h"
#include "platform/desktop/SystemDesktop.h"

namespace hands::HandsScripts {

Engine::Engine(platform::desktop::Desktop& desktop) {
    instance_ = platform::desktop::openScriptLanguage(desktop, "AppleScript");
    if (!instance_) throw Failure{"unsupported_operation", "AppleScript is not available on this Mac", std::nullopt};
    gate_ = std::make_unique<Gate>(desktop);
    gate_->install(*instance_);
}

const platform::desktop::CompiledScript& Engine::script(App app) {
    auto found = scripts_.find(app);
    if (found != scripts_.end()) return found->second;
    platform::desktop::CompileResult compiled = instance_->compile(handlers(app));
    if (!compiled.script) {
        long long number = 0;
        if (compiled.error && compiled.error->is_object()) {
            auto value = compiled.error->find(platform::desktop::scriptErrorNumberKey);
            if (value != compiled.error->end() && value->is_number_integer()) number = value->get<long long>();
        }
        throw Failure{"action_failed",
                      "The " + std::string(name(app)) + " verbs did not compile on this Mac (" + std::to_string(number) + ")",
                      std::nullopt};
    }
    return scripts_.emplace(app, *compiled.script).first->second;
}

Engine& sharedEngine() {
    // Kept for the life of the process; a failed creation leaves it empty for the next try.
    static std::unique_ptr<Engine> engine;
    if (!engine) engine = std::make_unique<Engine>(platform::desktop::systemDesktop());
    return *engine;
}

} // namespace hands::HandsScripts
