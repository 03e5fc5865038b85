/*
 * Turns the list a script handler answers with into the JSON result of the request. decode takes
 * the status from the first item and goes on to notFound, ambiguous or success, which check the
 * answer against what the verb may say and throw shape() when it does not fit. Objects are built
 * in two ways, as Json values or, for long reminder listings, as text through ObjectText; the
 * small templates for dates and optional texts serve both. due and event are used by the decoder
 * and can also be called directly.
 */
#include "hands-executor/scripts/ScriptResults.h"

#include "hands-executor/scripts/ReplyReaders.h"
#include "hands-executor/scripts/ScriptDates.h"
#include "hands-executor/scripts/ScriptFailure.h"
#include "platform/core/Utf8.h"
#include "platform/core/WrittenJson.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace hands::HandsScripts {

using platform::Json;

namespace {

using Items = std::vector<const Descriptor*>;

// Adds a key the object does not hold yet, without looking for it first: the decoders
// build each object from fresh keys, and a listing builds thousands of them.
void append(Json& object, const char* key, Json value) { object.get_ref<Json::object_t&>().emplace_back(key, std::move(value)); }

// One JSON object written straight as text, its keys in the order they come. Text
// that is not UTF-8 is repaired as the reply writer repairs the values it holds.
class ObjectText {
public:
    // Writes the opening brace at once, and no destructor writes the closing one, so close has to
    // be called once after the last key. The buffer is held by reference and must outlive this
    // object.
    explicit ObjectText(std::string& out) : out_(out) { out_.push_back('{'); }
    ObjectText(const ObjectText&) = delete;
    ObjectText& operator=(const ObjectText&) = delete;

    void close() { out_.push_back('}'); }

    void text(std::string_view key, std::string_view value) {
        name(key);
        put(value);
    }
    void flag(std::string_view key, bool value) {
        name(key);
        out_ += value ? "true" : "false";
    }
    void texts(std::string_view key, const std::vector<std::string>& values) {
        name(key);
        out_.push_back('[');
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out_.push_back(',');
            put(values[i]);
        }
        out_.push_back(']');
    }

private:
    // Keys are this program's own plain names: they go out as they are, in one piece.
    void name(std::string_view key) {
        // Comma, two quotes and colon take 4 of the 32 bytes, which leaves 28 for the key;
        // "unreadableDates" needs 15. The copy is bounded as well, so without asserts a longer key
        // would be cut short and not overrun the buffer. Keys are not escaped and must hold no
        // quote or backslash.
        char text[32];
        assert(key.size() <= sizeof text - 4);
        std::size_t length = 0;
        if (!empty_) text[length++] = ',';
        empty_ = false;
        text[length++] = '"';
        length += key.copy(text + length, sizeof text - length - 2);
        text[length++] = '"';
        text[length++] = ':';
        out_.append(text, length);
    }
    void put(std::string_view value) {
        // Repair is tried only after the text was refused, which spares valid text the extra pass.
        // It counts on a refused call leaving out_ as it was.
        if (!platform::appendJsonString(out_, value)) platform::appendJsonString(out_, platform::repairUtf8(value));
    }

    std::string& out_;
    bool empty_ = true;
};

// With these overloads append means the same for Json and ObjectText, which is what lets DateKeys,
// dueKeys and putNonEmpty be written once for both.
void append(ObjectText& object, const char* key, const std::string& value) { object.text(key, value); }
void append(Json& object, const char* key, const std::vector<std::string>& values) { append(object, key, Json(values)); }
void append(ObjectText& object, const char* key, const std::vector<std::string>& values) { object.texts(key, values); }

// Writes the date keys of one object, keeping the names of those it cannot write.
template <class Object>
class DateKeys {
public:
    explicit DateKeys(Object& object) : object_(object) {}

    void moment(const char* key, std::optional<double> date) { put(key, date, instant); }
    void day(const char* key, std::optional<double> date) { put(key, date, dayText); }

    // Adds "unreadableDates" when a date could not be written.
    void finish() {
        // To be called once, after the last date: append does not look whether the key is already
        // there.
        if (!unreadable_.empty()) append(object_, "unreadableDates", unreadable_);
    }

private:
    // There are three outcomes: no date adds nothing, a date that can be written adds its key, and
    // one that cannot leaves only its key's name in the list. One odd date therefore does not cost
    // the whole row.
    void put(const char* key, std::optional<double> date, std::optional<std::string> (*write)(double)) {
        if (!date) return;
        if (auto text = write(*date))
            append(object_, key, std::move(*text));
        else
            unreadable_.push_back(key);
    }

    Object& object_;
    std::vector<std::string> unreadable_; // a JSON array only when needed: listings write thousands of these
};

// The texts of an answer's items, under the given keys in order.
Json texts(const Descriptor* const* items, std::size_t first, std::initializer_list<const char*> keys) {
    // Reads as many items as there are keys, starting at `first`, without checking bounds; the
    // callers have checked the length. For a created note that is items 1 to 4 of an answer of 5,
    // item 0 being the status.
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(keys.size());
    std::size_t index = first;
    for (const char* key : keys) append(object, key, text(*items[index++]));
    return object;
}

Json noteObject(const Items& items, std::size_t first) {
    return texts(items.data(), first, {"id", "name", "folder", "folderId"});
}

Json reminderObject(const Descriptor* const* items, std::size_t first) {
    return texts(items, first, {"id", "name", "list", "listId"});
}

// A text item that gives a key only when it holds some text.
template <class Object>
void putNonEmpty(Object& object, const char* key, const Descriptor& item) {
    if (isMissing(item)) return;
    const std::string& value = text(item);
    if (!value.empty()) append(object, key, value);
}

// A timed and an all-day due date come in separate items and go under separate keys, so a reader
// can tell them apart by key alone. A reminder with neither gets no date key.
template <class Object>
void dueKeys(Object& object, const Descriptor& timed, const Descriptor& allDay) {
    auto timedDate = optionalDate(timed);
    auto allDayDate = optionalDate(allDay);
    DateKeys<Object> dates(object);
    dates.moment("dueDate", timedDate);
    dates.day("allDayDueDate", allDayDate);
    dates.finish();
}

// Moves the values out of `more`; a key both objects hold takes the value from `more`.
void join(Json& object, Json&& more) {
    for (auto& entry : more.items()) object[entry.key()] = std::move(entry.value());
}

// The row holds the four texts of noteObject, then the note's text and its two dates. "text" is
// present even when the note has none, as an empty string, while an absent date leaves its key
// out.
Json foundNote(const Descriptor& value) {
    Items items = row(value, 7);
    Json note = noteObject(items, 0);
    note["text"] = optionalText(*items[4]).value_or("");
    DateKeys<Json> dates(note);
    dates.moment("createdAt", optionalDate(*items[5]));
    dates.moment("modifiedAt", optionalDate(*items[6]));
    dates.finish();
    return note;
}

// The items of a row of exactly N, without a list of its own: listings read
// thousands of rows.
template <std::size_t N>
std::array<const Descriptor*, N> fixedRow(const Descriptor& value) {
    if (value.type() != platform::desktop::descriptorType::list || value.count() != N) throw shape();
    std::array<const Descriptor*, N> out;
    // Descriptor lists count from 1 and the array from 0. The array holds plain pointers to the
    // items, so it must not be used after the row is gone.
    for (std::size_t i = 0; i < N; ++i) out[i] = value.item(i + 1);
    return out;
}

// A reminder row, written as text: a listing holds thousands of them.
void writeReminderRow(std::string& out, const Descriptor& value) {
    // An item of the wrong kind throws halfway and leaves an unfinished object in `out`. That does
    // no harm because the buffer belongs to writtenList and goes away with the exception.
    auto items = fixedRow<8>(value);
    static constexpr std::string_view keys[] = {"id", "name", "list", "listId"};
    ObjectText reminder(out);
    for (std::size_t index = 0; index < std::size(keys); ++index) reminder.text(keys[index], text(*items[index]));
    reminder.flag("completed", flag(*items[4]));
    dueKeys(reminder, *items[5], *items[6]);
    putNonEmpty(reminder, "notes", *items[7]);
    reminder.close();
}

// The first seven items are in the order event expects; the last two are optional texts that
// follow them.
Json eventRow(const Descriptor& value) {
    Items items = row(value, 9);
    Json row = event({items[0], items[1], items[2], items[3], items[4], items[5], items[6]});
    putNonEmpty(row, "notes", *items[7]);
    putNonEmpty(row, "recurrence", *items[8]);
    return row;
}

// One row of the wrong form fails the whole listing, since the exception from `read` is not caught
// here. An empty list gives an empty array.
Json listOf(const Descriptor& value, Json (*read)(const Descriptor&)) {
    if (value.type() != platform::desktop::descriptorType::list) throw shape();
    Json array = Json::array();
    auto& elements = array.get_ref<Json::array_t&>();
    elements.reserve(value.count());
    for (std::size_t index = 1; index <= value.count(); ++index) elements.push_back(read(*value.item(index)));
    return array;
}

// The rows of a listing as one written JSON array.
Json writtenList(const Descriptor& value, void (*write)(std::string&, const Descriptor&)) {
    if (value.type() != platform::desktop::descriptorType::list) throw shape();
    std::string out = "[";
    // About a row's usual length each, so the text is seldom moved as it grows.
    out.reserve(value.count() * 160 + 2);
    // The comma goes before each row but the first, so no rows give "[]" and one row has no comma.
    for (std::size_t index = 1; index <= value.count(); ++index) {
        if (index > 1) out.push_back(',');
        write(out, *value.item(index));
    }
    out.push_back(']');
    return platform::writtenJson(out);
}

// Names what a verb may report as missing; notFound treats another kind as an unexpected reply.
// messagesPrepare has an empty list, so it cannot answer not_found at all. The vectors are static
// because the function returns references to them.
const std::vector<std::string>& notFoundKinds(Verb verb) {
    static const std::vector<std::string> folder{"folder"}, folderOrNote{"folder", "note"}, list{"list"},
        listOrReminder{"list", "reminder"}, calendar{"calendar"}, chat{"chat"}, none{};
    switch (verb) {
    case Verb::notesCreate:
    case Verb::notesFind: return folder;
    case Verb::notesAppend: return folderOrNote;
    case Verb::remindersAdd:
    case Verb::remindersList: return list;
    case Verb::remindersComplete: return listOrReminder;
    case Verb::calendarAddEvent:
    case Verb::calendarListEvents: return calendar;
    case Verb::messagesSend:
    case Verb::messagesLookup: return chat;
    case Verb::messagesPrepare: return none;
    }
    return none;
}

// The answer is the status, the kind that is missing and a list of names to offer instead. That
// list may be empty.
Json notFound(Verb verb, const Items& answer) {
    if (answer.size() != 3) throw shape();
    std::string kind = text(*answer[1]);
    const auto& kinds = notFoundKinds(verb);
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) throw shape();
    Json available = Json::array();
    for (const Descriptor* name : items(*answer[2])) available.push_back(text(*name));
    return Json{{"status", "not_found"}, {"missing", kind}, {"available", available}};
}

Json candidate(const std::string& kind, const Descriptor& value) {
    if (kind == "calendar") {
        Items items = row(value, 3);
        // A calendar row has the same three places as a folder or list row, but only the name may
        // be filled: the first and last must be the missing value.
        if (!isMissing(*items[0]) || !isMissing(*items[2])) throw shape();
        return Json{{"name", text(*items[1])}};
    }
    // The temporary row lives until the end of the full expression and texts copies the strings
    // into the object, so handing over its data() is enough.
    if (kind == "folder" || kind == "list") return texts(row(value, 3).data(), 0, {"id", "name", "container"});
    return texts(row(value, 4).data(), 0, {"id", "name", "container", "containerId"});
}

Json ambiguous(Verb verb, const Items& answer) {
    if (answer.size() != 3) throw shape();
    auto kind = ambiguousKind(verb);
    // A verb without an ambiguous kind may not give this answer, and one that has a kind must name
    // exactly that kind.
    if (!kind || text(*answer[1]) != *kind) throw shape();
    Json candidates = Json::array();
    for (const Descriptor* item : items(*answer[2])) candidates.push_back(candidate(*kind, *item));
    // One candidate is no choice: a handler that found one would have used it.
    if (candidates.size() < 2) throw shape();
    return Json{{"status", "ambiguous"}, {"kind", *kind}, {"candidates", candidates}};
}

struct Success {
    const char* status;
    std::size_t length;
};

// The length counts the status itself: a created note has 5 items, the status and four texts, and
// a created event has 8, the status and the seven that event takes.
Success successOf(Verb verb) {
    switch (verb) {
    case Verb::notesCreate: return {"created", 5};
    case Verb::notesAppend: return {"appended", 5};
    case Verb::notesFind: return {"found", 2};
    case Verb::remindersAdd: return {"created", 7};
    case Verb::remindersList: return {"listed", 2};
    case Verb::remindersComplete: return {"completed", 5};
    case Verb::calendarAddEvent: return {"created", 8};
    case Verb::calendarListEvents: return {"listed", 2};
    case Verb::messagesSend: return {"sent", 2};
    case Verb::messagesPrepare: return {"ready", 1};
    case Verb::messagesLookup: return {"found", 1};
    }
    // No answer can match this entry, because decode has already refused an empty one.
    return {"", 0};
}

Json success(Verb verb, const std::string& status, const Items& answer) {
    Success expected = successOf(verb);
    // The exact length is what allows the fixed indexes below, up to answer[7] for a new event, to
    // be used without further checks.
    if (status != expected.status || answer.size() != expected.length) throw shape();
    Json result{{"status", status}};
    switch (verb) {
    case Verb::notesCreate:
    case Verb::notesAppend: result["note"] = noteObject(answer, 1); break;
    case Verb::notesFind: result["notes"] = listOf(*answer[1], foundNote); break;
    case Verb::remindersAdd: {
        Json reminder = reminderObject(answer.data(), 1);
        // due builds an object of its own, so its date keys, if there are any, are added after the
        // id, name and list keys.
        join(reminder, due(*answer[5], *answer[6]));
        result["reminder"] = reminder;
        break;
    }
    case Verb::remindersList: result["reminders"] = writtenList(*answer[1], writeReminderRow); break;
    case Verb::remindersComplete: result["reminder"] = reminderObject(answer.data(), 1); break;
    case Verb::calendarAddEvent:
        result["event"] = event({answer[1], answer[2], answer[3], answer[4], answer[5], answer[6], answer[7]});
        break;
    case Verb::calendarListEvents: result["events"] = listOf(*answer[1], eventRow); break;
    case Verb::messagesSend: result["chat"] = Json{{"id", text(*answer[1])}}; break;
    // For these two the status is the whole result; messagesLookup does not repeat the chat it was
    // asked about.
    case Verb::messagesPrepare:
    case Verb::messagesLookup: break;
    }
    return result;
}

} // namespace

// The pointers in `answer` refer to descriptors held elsewhere, so `reply` has to stay alive until
// the result is built. The status is tested for the two answers shared by several verbs before the
// verb's own success word.
Json decode(const Request& request, const Descriptor& reply) {
    Items answer = items(reply);
    if (answer.empty()) throw shape();
    std::string status = text(*answer[0]);
    if (status == "not_found") return notFound(request.verb, answer);
    if (status == "ambiguous") return ambiguous(request.verb, answer);
    return success(request.verb, status, answer);
}

Json due(const Descriptor& timed, const Descriptor& allDay) {
    Json object = Json::object();
    dueKeys(object, timed, allDay);
    return object;
}

// The seven items are id, title, calendar, start, end, all-day flag and location. A missing title
// becomes an empty text, but a missing start or end fails the reply. A date that is there but
// cannot be written is milder: its key goes into "unreadableDates".
Json event(const std::array<const Descriptor*, 7>& items) {
    auto start = optionalDate(*items[3]);
    auto end = optionalDate(*items[4]);
    if (!start || !end) throw shape();
    bool allDay = flag(*items[5]);
    Json object{{"id", text(*items[0])},
                {"title", optionalText(*items[1]).value_or("")},
                {"calendar", text(*items[2])},
                {"allDay", allDay}};
    DateKeys<Json> dates(object);
    if (allDay) {
        // An all-day event ends at the midnight after its last day; written as days,
        // that midnight would name the day after.
        double lastMoment = *end > *start ? *end - 1 : *start;
        dates.day("start", start);
        dates.day("end", lastMoment);
    } else {
        dates.moment("start", start);
        dates.moment("end", end);
    }
    dates.finish();
    putNonEmpty(object, "location", *items[6]);
    return object;
}

// Negative values become 0 and the rest round to the nearest millisecond: 1.2346 gives 1235. The
// order of the arguments to std::max matters, as NaN compares false and leaves the first one, 0.
double milliseconds(double seconds) { return std::round(std::max(0.0, seconds) * 1000); }

} // namespace hands::HandsScripts
