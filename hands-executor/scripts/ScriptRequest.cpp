/*
 * Checks a JSON script request and turns it into a verb with the ordered descriptors its handler
 * takes. parse settles the verb, refuses fields foreign to it, and then calls the function for
 * that verb, which reads the fields through the shared readers at the end. Problems are thrown as
 * failures, so moving one read before another changes which message a request with several
 * problems gets. The returned lists are positional: an absent optional field still takes up its
 * place.
 */
#include "hands-executor/scripts/ScriptRequest.h"

#include "hands-executor/scripts/NoteHTML.h"
#include "hands-executor/scripts/ScriptDates.h"
#include "hands-executor/scripts/ScriptFailure.h"
#include "platform/core/TimeZone.h"

#include <algorithm>
#include <cmath>

namespace hands::HandsScripts {

using platform::Json;
using platform::desktop::Descriptor;

namespace {

// The pointer looks into params and holds only while params is alive and unchanged.
const Json* member(const Json& params, std::string_view key) {
    auto found = params.find(key);
    return found == params.end() ? nullptr : &*found;
}

std::string joined(std::string_view a, std::string_view b) { return std::string(a) + std::string(b); }

Descriptor textOrMissing(const std::optional<std::string>& text) {
    return text ? Descriptor::text(*text) : Descriptor::missingValue();
}

// A missing verb, one that is not a string and an unknown name all end in the same message.
Verb verbOf(const Json& params) {
    const Json* verb = member(params, "verb");
    auto known = verb && verb->is_string() ? verbNamed(verb->get_ref<const std::string&>()) : std::nullopt;
    if (!known) throw invalid("Unknown script verb");
    return *known;
}

// Runs before the other fields are read, so a misspelt optional field is refused instead of
// silently ignored. The list from fields has to hold "verb" itself, since the loop meets that key
// too.
void onlyFields(const Json& params, Verb verb) {
    const auto& allowed = fields(verb);
    for (const auto& item : params.items())
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            throw invalid(joined("Unknown field for ", rawValue(verb)));
}

// Booleans need a branch of their own because the JSON library does not count them as numbers:
// true is read as 1 and passes, false as 0 and is refused below.
std::optional<double> notAfterMs(const Json& params) {
    const Json* value = member(params, "notAfterMs");
    if (!value) return std::nullopt;
    double ms = 0;
    if (value->is_boolean())
        ms = value->get<bool>() ? 1 : 0;
    else if (value->is_number())
        ms = value->get<double>();
    else
        throw invalid("Invalid notAfterMs");
    // The negated comparison refuses NaN together with zero and negative values; isfinite is left
    // to catch infinity.
    if (!(ms > 0) || !std::isfinite(ms)) throw invalid("Invalid notAfterMs");
    return ms;
}

// Both keys of a range, or neither: a range with one end is refused before either is read.
std::pair<When, When> range(const Json& params, std::string_view firstKey, std::string_view lastKey, const std::string& missing) {
    const Json* first = member(params, firstKey);
    const Json* last = member(params, lastKey);
    if (!first || !last) throw invalid(missing);
    When from = when(*first, firstKey);
    When to = when(*last, lastKey);
    return {from, to};
}

// Fields are read in the order of the checks but returned in the handler's order, folder first.
// The body may be empty, and an absent one becomes the same empty text.
std::vector<Descriptor> notesCreate(const Json& params) {
    std::string title = required(params, "title");
    auto body = string(params, "body", true);
    auto [folder, folderId] = nameOrId(params, "folder", "folderId");
    return {textOrMissing(folder), textOrMissing(folderId), Descriptor::text(title),
            Descriptor::text(noteHTML(body.value_or("")))};
}

// The div makes the added text a block of its own in the note's HTML, so it does not run on from
// the text before it.
std::vector<Descriptor> notesAppend(const Json& params) {
    auto [title, id] = titleOrId(params);
    std::string text = required(params, "text");
    auto folder = string(params, "folder", false);
    return {textOrMissing(folder), textOrMissing(title), textOrMissing(id),
            Descriptor::text("<div>" + noteHTML(text) + "</div>")};
}

std::vector<Descriptor> notesFind(const Json& params) {
    auto folder = string(params, "folder", false);
    std::string query = required(params, "query");
    return {textOrMissing(folder), Descriptor::text(query)};
}

// The all-day flag travels beside the date so the handler can tell a whole day from a moment.
// Without a due value the two arguments are the missing value and false.
std::vector<Descriptor> remindersAdd(const Json& params) {
    std::optional<When> due;
    if (const Json* value = member(params, "due")) due = when(*value, "due");
    auto [list, listId] = nameOrId(params, "list", "listId");
    std::string title = required(params, "title");
    auto notes = string(params, "notes", false);
    return {textOrMissing(list),
            textOrMissing(listId),
            Descriptor::text(title),
            due ? Descriptor::date(due->start) : Descriptor::missingValue(),
            Descriptor::boolean(due && due->allDay),
            textOrMissing(notes)};
}

std::vector<Descriptor> remindersList(const Json& params) {
    auto includeCompleted = flag(params, "includeCompleted");
    auto list = string(params, "list", false);
    return {textOrMissing(list), Descriptor::boolean(includeCompleted.value_or(false))};
}

// titleOrId lets exactly one of the two through, so either the title or the id argument is the
// missing value.
std::vector<Descriptor> remindersComplete(const Json& params) {
    auto [title, id] = titleOrId(params);
    auto list = string(params, "list", false);
    return {textOrMissing(list), textOrMissing(title), textOrMissing(id)};
}

std::vector<Descriptor> calendarAddEvent(const Json& params) {
    auto [start, end] = range(params, "start", "end", "start and end are required");
    if (start.allDay != end.allDay) throw invalid("start and end must both be days or both be times");
    // A last day counts in full, so the end moves to the start of the day after: 5 March to 5
    // March becomes midnight on the 5th to midnight on the 6th. Adding 24 hours would miss that
    // midnight when the clocks change.
    double endDate = end.allDay ? end.nextDay : end.start;
    // A zero-length timed event is allowed; a day range always covers at least one day.
    bool ordered = start.allDay ? endDate > start.start : endDate >= start.start;
    if (!ordered) throw invalid("end is before start");
    std::string calendar = required(params, "calendar");
    std::string title = required(params, "title");
    auto location = string(params, "location", false);
    auto notes = string(params, "notes", false);
    return {Descriptor::text(calendar),        Descriptor::text(title), Descriptor::date(start.start), Descriptor::date(endDate),
            Descriptor::boolean(start.allDay), textOrMissing(location), textOrMissing(notes)};
}

std::vector<Descriptor> calendarListEvents(const Json& params) {
    auto [from, to] = range(params, "from", "to", "from and to are required");
    // A closing day is stretched to the next one here too, but a day and a time may be mixed. An
    // empty span is refused: 10:00 to 10:00 fails here, while calendarAddEvent takes it.
    double toDate = to.allDay ? to.nextDay : to.start;
    if (!(toDate > from.start)) throw invalid("to is before from");
    auto calendar = string(params, "calendar", false);
    return {textOrMissing(calendar), Descriptor::date(from.start), Descriptor::date(toDate)};
}

std::vector<Descriptor> messagesSend(const Json& params) {
    std::string chatId = required(params, "chatId");
    std::string text = required(params, "text");
    return {Descriptor::text(chatId), Descriptor::text(text)};
}

std::vector<Descriptor> messagesLookup(const Json& params) { return {Descriptor::text(required(params, "chatId"))}; }

} // namespace

// An absent key gives nullopt and is left to the caller; an empty text passes only when `empty` is
// true, as for the body in notesCreate.
std::optional<std::string> string(const Json& params, std::string_view key, bool empty) {
    const Json* value = member(params, key);
    if (!value) return std::nullopt;
    if (!value->is_string() || (!empty && value->get_ref<const std::string&>().empty())) throw invalid(joined("Invalid ", key));
    return value->get<std::string>();
}

// An empty text already fails in string as "Invalid title", so "title is required" means that the
// key is absent.
std::string required(const Json& params, std::string_view key) {
    auto text = string(params, key, false);
    if (!text) throw invalid(joined(key, " is required"));
    return *text;
}

// Giving neither is allowed and yields two empty optionals, unlike in titleOrId.
std::pair<std::optional<std::string>, std::optional<std::string>> nameOrId(const Json& params, std::string_view nameKey,
                                                                           std::string_view idKey) {
    auto name = string(params, nameKey, false);
    auto id = string(params, idKey, false);
    if (name && id) throw invalid(joined("Give at most one of ", nameKey) + " or " + std::string(idKey));
    return {name, id};
}

std::pair<std::optional<std::string>, std::optional<std::string>> titleOrId(const Json& params) {
    auto title = string(params, "title", false);
    auto id = string(params, "id", false);
    // Comparing the two answers refuses both cases at once: title and id together, and neither of
    // them.
    if (title.has_value() == id.has_value()) throw invalid("Give exactly one of title or id");
    return {title, id};
}

// Absent stays distinct from false, so the caller picks the default.
std::optional<bool> flag(const Json& params, std::string_view key) {
    const Json* value = member(params, key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) throw invalid(joined("Invalid ", key));
    return value->get<bool>();
}

Request parse(const Json& params) {
    // A change of the machine's time zone applies from the next request on.
    platform::TimeZone::resetCurrent();
    if (!params.is_object()) throw invalid("Unknown script verb");
    Request request;
    request.verb = verbOf(params);
    onlyFields(params, request.verb);
    switch (request.verb) {
    case Verb::notesCreate: request.arguments = notesCreate(params); break;
    case Verb::notesAppend: request.arguments = notesAppend(params); break;
    case Verb::notesFind: request.arguments = notesFind(params); break;
    case Verb::remindersAdd: request.arguments = remindersAdd(params); break;
    case Verb::remindersList: request.arguments = remindersList(params); break;
    case Verb::remindersComplete: request.arguments = remindersComplete(params); break;
    case Verb::calendarAddEvent: request.arguments = calendarAddEvent(params); break;
    case Verb::calendarListEvents: request.arguments = calendarListEvents(params); break;
    case Verb::messagesSend:
        // Only the form of the limit is checked here, not whether the moment has passed; it
        // travels in the request beside the arguments and is not one of them.
        request.notAfterMs = notAfterMs(params);
        request.arguments = messagesSend(params);
        break;
    // Takes no arguments, but its fields have been checked like those of the other verbs.
    case Verb::messagesPrepare: break;
    case Verb::messagesLookup:
        request.notAfterMs = notAfterMs(params);
        request.arguments = messagesLookup(params);
        break;
    }
    return request;
}

} // namespace hands::HandsScripts
