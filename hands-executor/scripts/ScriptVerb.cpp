/*
 * Answers each question about a verb from one table, with a row per verb giving its host name,
 * app, handler, allowed keys and whether it writes. Lookups by verb index the table directly,
 * while the lookup by host name scans allVerbs and compares names. The enum, allVerbs and the
 * table must therefore be changed together. Facts about apps come from switches instead.
 */
#include "hands-executor/scripts/ScriptVerb.h"

#include <cstddef>

namespace hands::HandsScripts {

namespace {

struct VerbRow {
    std::string_view raw;
    App app;
    std::string_view handler;
    // The views point at string literals, so they stay valid for the whole process.
    std::vector<std::string_view> fields;
    bool writes;
};

// In the order of `Verb`.
const std::vector<VerbRow>& verbRows() {
    // Built on the first call and shared afterwards, which lets fields() hand out a reference into
    // it.
    static const std::vector<VerbRow> rows = {
        {"notes.create", App::notes, "vesk_notes_create", {"verb", "folder", "folderId", "title", "body"}, true},
        {"notes.append", App::notes, "vesk_notes_append", {"verb", "folder", "title", "id", "text"}, true},
        {"notes.find", App::notes, "vesk_notes_find", {"verb", "folder", "query"}, false},
        {"reminders.add", App::reminders, "vesk_reminders_add", {"verb", "list", "listId", "title", "due", "notes"}, true},
        {"reminders.list", App::reminders, "vesk_reminders_list", {"verb", "list", "includeCompleted"}, false},
        {"reminders.complete", App::reminders, "vesk_reminders_complete", {"verb", "list", "title", "id"}, true},
        {"calendar.add_event",
         App::calendar,
         "vesk_calendar_add_event",
         {"verb", "calendar", "title", "start", "end", "location", "notes"},
         true},
        {"calendar.list_events", App::calendar, "vesk_calendar_list_events", {"verb", "calendar", "from", "to"}, false},
        {"messages.send", App::messages, "vesk_messages_send", {"verb", "chatId", "text", "notAfterMs"}, true},
        {"messages.prepare", App::messages, "vesk_messages_prepare", {"verb"}, false},
        {"messages.lookup", App::messages, "vesk_messages_lookup", {"verb", "chatId", "notAfterMs"}, false},
    };
    return rows;
}

// The enum value is the row number, unchecked: Verb::notesFind is 2 and picks the third row. A
// verb inserted in the enum without a row at the same place would shift every later verb onto
// another's handler.
const VerbRow& row(Verb verb) { return verbRows()[static_cast<std::size_t>(verb)]; }

} // namespace

std::string_view rawValue(App app) {
    switch (app) {
    case App::notes: return "com.apple.Notes";
    case App::reminders: return "com.apple.reminders";
    case App::calendar: return "com.apple.iCal";
    case App::messages: return "com.apple.MobileSMS";
    }
    // Reached only by a value outside the enum; with no default case, compilers can warn when a
    // new app is left out.
    return "";
}

std::string_view name(App app) {
    switch (app) {
    case App::notes: return "Notes";
    case App::reminders: return "Reminders";
    case App::calendar: return "Calendar";
    case App::messages: return "Messages";
    }
    return "";
}

// An empty answer means the app has no separate data permission to ask about.
std::optional<DataKind> data(App app) {
    switch (app) {
    case App::reminders: return DataKind::reminders;
    case App::calendar: return DataKind::calendars;
    case App::notes:
    case App::messages: return std::nullopt;
    }
    return std::nullopt;
}

std::string_view rawValue(Verb verb) { return row(verb).raw; }
App app(Verb verb) { return row(verb).app; }
std::string_view handler(Verb verb) { return row(verb).handler; }
const std::vector<std::string_view>& fields(Verb verb) { return row(verb).fields; }
bool writes(Verb verb) { return row(verb).writes; }

// Gives nothing for an unknown name, and "Notes.create" is unknown because case counts. A verb
// left out of allVerbs could not be found here even with a row in the table.
std::optional<Verb> verbNamed(std::string_view raw) {
    for (Verb verb : allVerbs)
        if (rawValue(verb) == raw) return verb;
    return std::nullopt;
}

} // namespace hands::HandsScripts
