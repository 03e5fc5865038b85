#pragma once

#include "hands-executor/scripts/ScriptVerb.h"
#include "platform/desktop/ScriptLanguage.h"

// The four built-in scripts, one per app: handler sets named after the verbs. Each
// addresses its app by bundle id only; request values reach a handler only as its
// arguments and are only compared with or stored in the app's data.
namespace hands::HandsScripts {

const platform::desktop::ScriptSource& notesHandlers();
const platform::desktop::ScriptSource& remindersHandlers();
const platform::desktop::ScriptSource& calendarHandlers();
const platform::desktop::ScriptSource& messagesHandlers();
const platform::desktop::ScriptSource& handlers(App app);

} // namespace hands::HandsScripts
