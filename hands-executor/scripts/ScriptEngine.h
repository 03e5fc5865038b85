#pragma once

#include "hands-executor/scripts/ScriptGate.h"
#include "hands-executor/scripts/ScriptVerb.h"
#include "platform/desktop/ScriptLanguage.h"

#include <map>
#include <memory>

namespace platform::desktop {
class Desktop;
}

namespace hands::HandsScripts {

// The script language instance with the gate installed on it, and the compiled script
// of each app, compiled on first use. Used on the executor's work queue only.
class Engine {
public:
    // Opens the language and installs the gate; throws "unsupported_operation" when
    // either is not available.
    explicit Engine(platform::desktop::Desktop& desktop);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The app's compiled script; throws "action_failed" when it does not compile, and
    // compiles again next time.
    const platform::desktop::CompiledScript& script(App app);

    platform::desktop::ScriptInstance& instance() { return *instance_; }
    Gate& gate() { return *gate_; }

private:
    std::unique_ptr<platform::desktop::ScriptInstance> instance_;
    std::unique_ptr<Gate> gate_;
    std::map<App, platform::desktop::CompiledScript> scripts_;
};

// The process's engine on the system desktop, made on first use and kept; a failed
// creation is thrown and tried again by the next call.
Engine& sharedEngine();

} // namespace hands::HandsScripts
