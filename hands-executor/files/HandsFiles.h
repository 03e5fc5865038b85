#pragma once

#include "hands-executor/files/Sweeps.h"
#include "hands-executor/protocol/ExecutorEntry.h"
#include "hands-executor/protocol/Handlers.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

namespace hands {

// The file engine's one entrance, the hands operation "files": checks the params,
// reads the verb from "files"."op" and hands the "files" object to that verb's
// function. "trash" goes through `act`, as the low-level action does. `clock` is
// the time the verbs date things by.
platform::Json handsFiles(const platform::Json& params, HandsGeneration generation, const Handlers::Method& act,
                          const platform::Clock& clock);

// The hands operation "files" over the given "act": the trash goes through that act's
// own trash, so whatever it forgets (the kept observation) is forgotten here too.
Handlers::Method handsFilesOperation(Cancellation& cancellation, const platform::Clock& clock, Handlers::Method act);

// The executor's handlers on this system: "act" with its folder listing and trash,
// the hands operation "files" with the file verbs, every other method unavailable.
Handlers handsExecutorHandlers(const ExecutorContext& context);

} // namespace hands
