#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

// The vocabulary of the "script" method: the applications it drives and the verbs
// the host may ask of them.
namespace hands::HandsScripts {

// The personal data an app's verbs need leave to read or write.
enum class DataKind { calendars, reminders };

enum class App { notes, reminders, calendar, messages };

std::string_view rawValue(App app); // the application's bundle identifier
std::string_view name(App app);     // its display name
std::optional<DataKind> data(App app);

enum class Verb {
    notesCreate,
    notesAppend,
    notesFind,
    remindersAdd,
    remindersList,
    remindersComplete,
    calendarAddEvent,
    calendarListEvents,
    messagesSend,
    messagesPrepare,
    messagesLookup,
};

inline constexpr std::array<Verb, 11> allVerbs = {
    Verb::notesCreate,   Verb::notesAppend,       Verb::notesFind,        Verb::remindersAdd,
    Verb::remindersList, Verb::remindersComplete, Verb::calendarAddEvent, Verb::calendarListEvents,
    Verb::messagesSend,  Verb::messagesPrepare,   Verb::messagesLookup,
};

std::string_view rawValue(Verb verb); // the verb name the host sends, "notes.create"
App app(Verb verb);
std::string_view handler(Verb verb); // the handler that runs it in its app's script
// The keys a request's params may hold for this verb, "verb" among them.
const std::vector<std::string_view>& fields(Verb verb);
// Whether it changes the person's data.
bool writes(Verb verb);

// The verb a host name stands for, compared byte for byte.
std::optional<Verb> verbNamed(std::string_view raw);

} // namespace hands::HandsScripts
