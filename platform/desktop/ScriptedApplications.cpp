/*
 * Answers Apple events on behalf of simulated notes, reminders, calendar and chat applications,
 * from lists held in the desktop model. An event is first resolved from its address to a bundle
 * id, recorded, and checked against the running applications and the automation permissions; then
 * the configured reply delay passes, and after that the event is answered. Reads and queries go
 * through per-class tables of property getters, so one matching loop serves listing, counting,
 * existence tests and the choice of elements to write. Elements are handled as indices into the
 * model's vectors, which hold good only while those vectors keep their size and order. Failures
 * travel as status numbers, and a failed event's reply carries its number and no value.
 */
#include "platform/desktop/ScriptedApplications.h"

#include "platform/core/Text.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/ScriptedDates.h"

#include <cstring>
#include <functional>

namespace platform::desktop {

namespace {

constexpr std::string_view notesId = "com.apple.Notes";
constexpr std::string_view remindersId = "com.apple.reminders";
constexpr std::string_view calendarId = "com.apple.iCal";
constexpr std::string_view messagesId = "com.apple.MobileSMS";

// Turns an empty stored text into the script's missing value, for properties an element may lack.
// A script testing such a property against an empty text therefore finds no match.
Descriptor textOrMissing(const std::string& text) { return text.empty() ? Descriptor::missingValue() : Descriptor::text(text); }

// A text that isoSeconds cannot read becomes the missing value rather than an error, so one bad
// date does not fail a whole listing.
Descriptor dateOf(const std::string& iso) {
    auto seconds = isoSeconds(iso);
    return seconds ? Descriptor::date(*seconds) : Descriptor::missingValue();
}

Descriptor dateOf(const std::optional<std::string>& iso) { return iso ? dateOf(*iso) : Descriptor::missingValue(); }

// Linear search giving the first item with the id, or null. The pointer leads into the vector and
// must not be kept across a change to it.
template <class T>
const T* byId(const std::vector<T>& items, const std::string& id) {
    for (const auto& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

// Stands in for the container id of classes that have no container. It is a named object because
// the containerId functions return references, which a temporary would leave dangling.
const std::string noContainer;

// How one property of one element is read.
using Getter = Descriptor (*)(const DesktopModel&, std::size_t);

// Pairs a property name, as a script spells it, with the function that reads it. The getters are
// plain function pointers, so the lambdas in the tables below cannot capture anything and get the
// model and index as arguments.
struct Field {
    std::string_view name;
    Getter get;
};

Descriptor missing(const DesktopModel&, std::size_t) { return Descriptor::missingValue(); }

// One class of elements of one application, read and written through property names.
// A property is looked up once per event, then read for every element.
struct ElementClass {
    std::size_t (*size)(const DesktopModel&);
    // Gives the id that a query's containerId is compared with. The reference leads into the
    // model, or to noContainer for top-level classes.
    const std::string& (*containerId)(const DesktopModel&, std::size_t);
    const std::vector<Field>* fields;

    // An unknown property is no error: it gets a getter that answers the missing value for each
    // element. Asking three notes for a property absent from the table thus gives a list of three
    // missing values.
    Getter getter(const std::string& property) const {
        for (const Field& field : *fields)
            if (field.name == property) return field.get;
        return missing;
    }
};

// Finds the display name of a container by searching the list that belongs to the application;
// anything but notes and reminders is looked up among the calendars. An id that no container has
// gives an empty text. The search runs again for each element read.
std::string containerName(const DesktopModel& m, std::string_view app, const std::string& id) {
    const ScriptedApps& d = m.scripted;
    if (app == notesId) {
        auto* f = byId(d.noteFolders, id);
        return f ? f->name : "";
    }
    if (app == remindersId) {
        auto* l = byId(d.reminderLists, id);
        return l ? l->name : "";
    }
    auto* c = byId(d.calendars, id);
    return c ? c->name : "";
}

using M = const DesktopModel&;
using I = std::size_t;

const std::string& noContainerOf(M, I) { return noContainer; }

// The accessors index without a bounds check, so the index must come from a loop over the same
// class's size, as in forEachMatch.
const NoteFolder& folderAt(M m, I i) { return m.scripted.noteFolders[i]; }
const Note& noteAt(M m, I i) { return m.scripted.notes[i]; }
const ReminderList& listAt(M m, I i) { return m.scripted.reminderLists[i]; }
const Reminder& reminderAt(M m, I i) { return m.scripted.reminders[i]; }
const Calendar& calendarAt(M m, I i) { return m.scripted.calendars[i]; }
const CalendarEvent& eventAt(M m, I i) { return m.scripted.events[i]; }
const Chat& chatAt(M m, I i) { return m.scripted.chats[i]; }

const std::vector<Field> folderFields = {
    {"id", [](M m, I i) { return Descriptor::text(folderAt(m, i).id); }},
    {"name", [](M m, I i) { return Descriptor::text(folderAt(m, i).name); }},
    {"container name", [](M m, I i) { return Descriptor::text(folderAt(m, i).account); }},
};
// The body is given as stored, even when empty, unlike a reminder's body, which then reads as the
// missing value. The plaintext is a stored copy derived from the body, so whoever changes the body
// must renew it.
const std::vector<Field> noteFields = {
    {"id", [](M m, I i) { return Descriptor::text(noteAt(m, i).id); }},
    {"name", [](M m, I i) { return Descriptor::text(noteAt(m, i).name); }},
    {"body", [](M m, I i) { return Descriptor::text(noteAt(m, i).body); }},
    {"plaintext", [](M m, I i) { return Descriptor::text(noteAt(m, i).plaintext); }},
    {"creation date", [](M m, I i) { return dateOf(noteAt(m, i).created); }},
    {"modification date", [](M m, I i) { return dateOf(noteAt(m, i).modified); }},
    {"container id", [](M m, I i) { return Descriptor::text(noteAt(m, i).folderId); }},
    {"container name", [](M m, I i) { return Descriptor::text(containerName(m, notesId, noteAt(m, i).folderId)); }},
};
const std::vector<Field> listFields = {
    {"id", [](M m, I i) { return Descriptor::text(listAt(m, i).id); }},
    {"name", [](M m, I i) { return Descriptor::text(listAt(m, i).name); }},
    {"container name", [](M m, I i) { return Descriptor::text(listAt(m, i).account); }},
};
const std::vector<Field> reminderFields = {
    {"id", [](M m, I i) { return Descriptor::text(reminderAt(m, i).id); }},
    {"name", [](M m, I i) { return Descriptor::text(reminderAt(m, i).name); }},
    {"body", [](M m, I i) { return textOrMissing(reminderAt(m, i).body); }},
    {"completed", [](M m, I i) { return Descriptor::boolean(reminderAt(m, i).completed); }},
    {"due date", [](M m, I i) { return dateOf(reminderAt(m, i).dueDate); }},
    {"allday due date", [](M m, I i) { return dateOf(reminderAt(m, i).allDayDueDate); }},
    {"remind me date", [](M m, I i) { return dateOf(reminderAt(m, i).remindMeDate); }},
    {"container id", [](M m, I i) { return Descriptor::text(reminderAt(m, i).listId); }},
    {"container name", [](M m, I i) { return Descriptor::text(containerName(m, remindersId, reminderAt(m, i).listId)); }},
};
const std::vector<Field> calendarFields = {
    {"id", [](M m, I i) { return Descriptor::text(calendarAt(m, i).id); }},
    {"name", [](M m, I i) { return Descriptor::text(calendarAt(m, i).name); }},
};
// An event answers to both "uid" and "id" with the same text, so a query may test either one.
const std::vector<Field> eventFields = {
    {"uid", [](M m, I i) { return Descriptor::text(eventAt(m, i).uid); }},
    {"id", [](M m, I i) { return Descriptor::text(eventAt(m, i).uid); }},
    {"summary", [](M m, I i) { return Descriptor::text(eventAt(m, i).summary); }},
    {"start date", [](M m, I i) { return dateOf(eventAt(m, i).start); }},
    {"end date", [](M m, I i) { return dateOf(eventAt(m, i).end); }},
    {"allday event", [](M m, I i) { return Descriptor::boolean(eventAt(m, i).allDay); }},
    {"location", [](M m, I i) { return textOrMissing(eventAt(m, i).location); }},
    {"description", [](M m, I i) { return textOrMissing(eventAt(m, i).description); }},
    {"recurrence", [](M m, I i) { return textOrMissing(eventAt(m, i).recurrence); }},
    {"container id", [](M m, I i) { return Descriptor::text(eventAt(m, i).calendarId); }},
    {"container name", [](M m, I i) { return Descriptor::text(containerName(m, calendarId, eventAt(m, i).calendarId)); }},
};
const std::vector<Field> chatFields = {
    {"id", [](M m, I i) { return Descriptor::text(chatAt(m, i).id); }},
    {"name", [](M m, I i) { return Descriptor::text(chatAt(m, i).name); }},
};

// Maps an application and a class name to its table, and to nothing when that application has no
// such class, which answer() reports as not handled. The size, container and field entries of one
// branch must all speak of the same vector, since they share one index.
std::optional<ElementClass> elementClass(std::string_view app, const std::string& name) {
    if (app == notesId && name == "folder")
        return ElementClass{[](M m) { return m.scripted.noteFolders.size(); }, noContainerOf, &folderFields};
    if (app == notesId && name == "note")
        return ElementClass{[](M m) { return m.scripted.notes.size(); },
                            [](M m, I i) -> const std::string& { return noteAt(m, i).folderId; }, &noteFields};
    if (app == remindersId && name == "list")
        return ElementClass{[](M m) { return m.scripted.reminderLists.size(); }, noContainerOf, &listFields};
    if (app == remindersId && name == "reminder")
        return ElementClass{[](M m) { return m.scripted.reminders.size(); },
                            [](M m, I i) -> const std::string& { return reminderAt(m, i).listId; }, &reminderFields};
    if (app == calendarId && name == "calendar")
        return ElementClass{[](M m) { return m.scripted.calendars.size(); }, noContainerOf, &calendarFields};
    if (app == calendarId && name == "event")
        return ElementClass{[](M m) { return m.scripted.events.size(); },
                            [](M m, I i) -> const std::string& { return eventAt(m, i).calendarId; }, &eventFields};
    if (app == messagesId && name == "chat")
        return ElementClass{[](M m) { return m.scripted.chats.size(); }, noContainerOf, &chatFields};
    return std::nullopt;
}

// Texts compare ignoring case, as the script language does by default.
// Ids are compared as they are.
bool passes(const Descriptor& actual, const ElementTest& test) {
    using Op = ElementTest::Op;
    // The type of the actual value picks the comparison. A text passes only against a text, and
    // only the tests "is" and "contains" apply to it.
    if (const std::string* a = actual.stringValue()) {
        const std::string* b = test.value.stringValue();
        if (!b) return false;
        if ((test.property == "id" || test.property == "uid") && test.op == Op::is) return *a == *b;
        std::string left = lowercased(*a), right = lowercased(*b);
        if (test.op == Op::is) return left == right;
        if (test.op == Op::contains) return left.find(right) != std::string::npos;
        return false;
    }
    // Dates compare as seconds and strictly: with a test value of 100, "before" lets 99 pass but
    // not 100. A missing date does not come here, so it fails both "before" and "after".
    if (const double* a = actual.dateValue()) {
        const double* b = test.value.dateValue();
        if (!b) return false;
        if (test.op == Op::before) return *a < *b;
        if (test.op == Op::after) return *a > *b;
        return test.op == Op::is && *a == *b;
    }
    // Booleans and missing values end here, where equality is the one test that can pass. This is
    // how a script finds reminders whose due date is the missing value.
    return test.op == Op::is && actual == test.value;
}

// Calls `visit` with the index of every element the query gives, in order.
template <class Visit>
void forEachMatch(const DesktopModel& m, const ElementClass& cls, const ObjectQuery& q, Visit&& visit) {
    // Getters are looked up once here, in the same order as the tests, so that index t names both
    // a test and its getter in the loops below.
    std::vector<Getter> all, any;
    for (const auto& test : q.all) all.push_back(cls.getter(test.property));
    for (const auto& test : q.any) any.push_back(cls.getter(test.property));
    std::size_t n = cls.size(m);
    for (std::size_t i = 0; i < n; ++i) {
        // The container check comes first because it is a plain id comparison, which spares
        // building descriptors for elements of other containers.
        if (q.containerId && cls.containerId(m, i) != *q.containerId) continue;
        bool ok = true;
        for (std::size_t t = 0; t < q.all.size(); ++t)
            if (!passes(all[t](m, i), q.all[t])) {
                ok = false;
                break;
            }
        // An empty "any" list sets no condition; otherwise one passing test is enough. For
        // example, with "completed is false" in all and "name contains milk" or "body contains
        // milk" in any, an open reminder named "Buy Milk" without a body passes through its name.
        if (ok && !q.any.empty()) {
            ok = false;
            for (std::size_t t = 0; t < q.any.size(); ++t)
                if (passes(any[t](m, i), q.any[t])) {
                    ok = true;
                    break;
                }
        }
        if (ok) visit(i);
    }
}

// Collects the indices before anything is done with them, so a caller may change the very property
// the query tests without altering which elements are chosen.
std::vector<std::size_t> matches(const DesktopModel& m, const ElementClass& cls, const ObjectQuery& q) {
    std::vector<std::size_t> out;
    out.reserve(cls.size(m));
    forEachMatch(m, cls, q, [&](std::size_t i) { out.push_back(i); });
    return out;
}

// The counter moves on with each attempt and is shared by all classes, so numbers are not reused
// between them. With the counter at 7 and "EV-7" already taken, the result is "EV-8" and the
// counter stands at 9.
std::string newId(DesktopModel& m, const std::string& prefix, const std::function<bool(const std::string&)>& taken) {
    for (;;) {
        std::string id = prefix + std::to_string(m.nextScriptedId++);
        if (!taken(id)) return id;
    }
}

// Gives the first property of that name, so a duplicate later in the event is ignored. The pointer
// leads into the event.
const Descriptor* propertyOf(const AppleEvent& event, std::string_view name) {
    for (const auto& [key, value] : event.properties)
        if (key == name) return &value;
    return nullptr;
}

// An absent property and one that is not a text both read as empty, so a new element is made
// without it instead of being refused.
std::string textProperty(const AppleEvent& event, std::string_view name) {
    const Descriptor* value = propertyOf(event, name);
    const std::string* text = value ? value->stringValue() : nullptr;
    return text ? *text : "";
}

// Converts the event's date back to the ISO text the model stores, the reverse of dateOf. An
// absent property or one of another type gives nothing.
std::optional<std::string> dateProperty(const AppleEvent& event, std::string_view name) {
    const Descriptor* value = propertyOf(event, name);
    const double* date = value ? value->dateValue() : nullptr;
    return date ? std::optional(isoText(*date)) : std::nullopt;
}

// The container a new element goes into: the one named, else the default one, else the first.
template <class T>
const T* containerFor(const std::vector<T>& containers, const std::optional<std::string>& named, const std::string& fallback) {
    // A container named by the script must exist: an unknown id gives null, and the caller fails
    // the event instead of quietly using the default.
    if (named) return byId(containers, *named);
    if (const T* found = byId(containers, fallback)) return found;
    return containers.empty() ? nullptr : &containers.front();
}

// Builds the element, puts its id in the reply and appends it to its list. The container pointer
// stays valid throughout, because only the list of elements grows, not the list of containers.
std::int32_t make(DesktopModel& m, std::string_view app, const AppleEvent& event, AppleReply& reply, double now) {
    ScriptedApps& d = m.scripted;
    const std::string& cls = event.subject.elementClass;
    if (app == notesId && cls == "note") {
        const NoteFolder* folder = containerFor(d.noteFolders, event.subject.containerId, d.defaultNoteFolder);
        if (!folder) return eventError::noSuchObject;
        Note note;
        note.id = newId(m, "x-coredata://note/p", [&](const std::string& id) { return byId(d.notes, id) != nullptr; });
        note.name = textProperty(event, "name");
        note.folderId = folder->id;
        note.body = textProperty(event, "body");
        note.plaintext = plainTextOfHTML(note.body);
        // Both dates come from the one value of now, so a new note reads as unmodified since its
        // creation.
        note.created = note.modified = isoText(now);
        reply.value = Descriptor::text(note.id);
        d.notes.push_back(note);
        return 0;
    }
    if (app == remindersId && cls == "reminder") {
        const ReminderList* list = containerFor(d.reminderLists, event.subject.containerId, d.defaultReminderList);
        if (!list) return eventError::noSuchObject;
        Reminder r;
        r.id = newId(m, "x-apple-reminder://", [&](const std::string& id) { return byId(d.reminders, id) != nullptr; });
        r.name = textProperty(event, "name");
        r.listId = list->id;
        r.body = textProperty(event, "body");
        r.dueDate = dateProperty(event, "due date");
        r.allDayDueDate = dateProperty(event, "allday due date");
        r.remindMeDate = dateProperty(event, "remind me date");
        reply.value = Descriptor::text(r.id);
        d.reminders.push_back(r);
        return 0;
    }
    if (app == calendarId && cls == "event") {
        // Unlike notes and reminders, an event has no default container: the script must name an
        // existing calendar.
        if (!event.subject.containerId || !byId(d.calendars, *event.subject.containerId)) return eventError::noSuchObject;
        CalendarEvent e;
        e.uid = newId(m, "EV-", [&](const std::string& id) {
            for (const auto& other : d.events)
                if (other.uid == id) return true;
            return false;
        });
        e.summary = textProperty(event, "summary");
        e.calendarId = *event.subject.containerId;
        e.start = dateProperty(event, "start date").value_or("");
        // An event without an end date ends when it starts, which makes it zero seconds long.
        e.end = dateProperty(event, "end date").value_or(e.start);
        const Descriptor* allDay = propertyOf(event, "allday event");
        // Takes the flag only when the property is there and really is a boolean; in any other
        // case the event is not all-day.
        e.allDay = allDay && allDay->booleanValue() && *allDay->booleanValue();
        e.location = textProperty(event, "location");
        e.description = textProperty(event, "description");
        reply.value = Descriptor::text(e.uid);
        d.events.push_back(e);
        return 0;
    }
    return eventError::notHandled;
}

std::int32_t set(DesktopModel& m, std::string_view app, const ElementClass& cls, const AppleEvent& event, AppleReply& reply,
                 double now) {
    // The elements are chosen before the first write, so renaming a note that was found by its
    // name cannot affect the rest of the loop.
    auto found = matches(m, cls, event.subject);
    if (found.empty()) return eventError::noSuchObject;
    const std::string& p = event.property;
    const std::string* text = event.value.stringValue();
    const bool* flag = event.value.booleanValue();
    // The conditions below depend on the event alone, not on the element. A property that cannot
    // be set is therefore refused at the first element, before anything has been written, and no
    // half-done change remains.
    for (std::size_t i : found) {
        if (app == notesId && event.subject.elementClass == "note" && (p == "body" || p == "name") && text) {
            Note& n = m.scripted.notes[i];
            (p == "body" ? n.body : n.name) = *text;
            // Renews the derived plaintext together with the body; otherwise a script reading
            // "plaintext" would still get the old content.
            n.plaintext = plainTextOfHTML(n.body);
            n.modified = isoText(now);
        } else if (app == remindersId && event.subject.elementClass == "reminder" && p == "completed" && flag) {
            m.scripted.reminders[i].completed = *flag;
        } else if (app == remindersId && event.subject.elementClass == "reminder" && p == "name" && text) {
            m.scripted.reminders[i].name = *text;
        } else {
            return -10006; // the property cannot be set
        }
    }
    reply.value = event.value;
    return 0;
}

// Appends the text to the first matching chat only, even if the query gives several. An unknown
// chat is reported ahead of an unreadable text.
std::int32_t sendMessage(DesktopModel& m, const ElementClass& cls, const AppleEvent& event, double now) {
    auto found = matches(m, cls, event.subject);
    const std::string* text = event.value.stringValue();
    if (found.empty()) return eventError::noSuchObject;
    if (!text) return -1700; // the text could not be read
    m.scripted.chats[found.front()].sent.push_back({*text, isoText(now)});
    return 0;
}

// Names the events whose answers change the model, which sendAppleEvent passes to Desktop::change.
// An event added to answer() that alters the model must be listed here too, or it would be treated
// as a read.
bool isWrite(std::string_view cls, std::string_view id) {
    return (cls == eventCode::core && (id == eventCode::set || id == eventCode::make)) ||
           (cls == eventCode::messagesClass && id == eventCode::messagesSend);
}

// Answers one event in an application known to run and allow it.
std::int32_t answer(DesktopModel& m, std::string_view app, std::string_view evcl, std::string_view evid, const AppleEvent& event,
                    AppleReply& reply, double now) {
    // Making comes ahead of the class lookup because make() checks the class itself and needs no
    // property table.
    if (evcl == eventCode::core && evid == eventCode::make) return make(m, app, event, reply, now);
    // A subject without a class is the application itself, and its name is the one property it
    // answers.
    if (event.subject.elementClass.empty()) {
        if (evcl == eventCode::core && evid == eventCode::get && event.property == "name") {
            for (const auto& a : m.apps)
                if (a.bundleId && *a.bundleId == app && !a.terminated) reply.value = Descriptor::text(a.name.value_or(""));
            return 0;
        }
        return eventError::notHandled;
    }
    auto cls = elementClass(app, event.subject.elementClass);
    if (!cls) return eventError::notHandled;
    if (evcl == eventCode::messagesClass && evid == eventCode::messagesSend && app == messagesId)
        return sendMessage(m, *cls, event, now);
    if (evcl != eventCode::core) return eventError::notHandled;
    if (evid == eventCode::set) return set(m, app, *cls, event, reply, now);
    if (evid == eventCode::get) {
        // Read as the elements are found: a listing reads thousands.
        std::vector<Descriptor> values;
        // Reserves for the whole class, the most a query can match, so the list does not
        // reallocate while it grows. No match gives an empty list with status 0, whereas setting a
        // property of nothing is an error.
        values.reserve(cls->size(m));
        Getter get = cls->getter(event.property);
        forEachMatch(m, *cls, event.subject, [&](std::size_t i) { values.push_back(get(m, i)); });
        reply.value = Descriptor::list(std::move(values));
        return 0;
    }
    auto found = matches(m, *cls, event.subject);
    if (evid == eventCode::count) {
        reply.value = Descriptor::integer(static_cast<std::int64_t>(found.size()));
        return 0;
    }
    if (evid == eventCode::exists) {
        reply.value = Descriptor::boolean(!found.empty());
        return 0;
    }
    return eventError::notHandled;
}

std::string codeOf(const AppleEvent& event, std::string_view key) {
    const Descriptor* d = event.attribute(key);
    const std::string* code = d ? d->typeCodeValue() : nullptr;
    return code ? *code : "";
}

// A terminated application may remain in the model's list, so its presence alone does not count as
// running.
bool runs(const DesktopModel& m, const std::string& bundle) {
    for (const auto& a : m.apps)
        if (a.bundleId && *a.bundleId == bundle && !a.terminated) return true;
    return false;
}

} // namespace

// Reads the process id from the raw bytes of an address, in the machine's own byte order. A
// process id must be 4 bytes; a serial number must be 8, of which the first half is zero and the
// second is a positive id: halves 0 and 512 give 512, while 1 and 512 give nothing.
std::optional<std::int32_t> addressedPid(const Descriptor& address) {
    const std::string* data = address.data();
    if (!data) return std::nullopt;
    std::int32_t pid = 0;
    if (address.type() == addressType::processId && data->size() == 4) {
        std::memcpy(&pid, data->data(), 4);
        return pid;
    }
    if (address.type() == addressType::processSerial && data->size() == 8) {
        std::int32_t high = 0;
        std::memcpy(&high, data->data(), 4);
        std::memcpy(&pid, data->data() + 4, 4);
        if (high == 0 && pid > 0) return pid;
    }
    return std::nullopt;
}

// Resolves an address to a bundle id without promising that the application runs. A bundle id is
// returned as given and a path may belong to an application that is merely installed, so the
// caller checks with runs() afterwards.
std::optional<std::string> addressedBundle(const DesktopModel& model, const Descriptor& address) {
    const std::string* data = address.data();
    if (address.type() == addressType::bundleId) {
        if (data && !data->empty()) return *data;
        return std::nullopt;
    }
    if (address.type() == addressType::applicationURL) {
        constexpr std::string_view scheme = "file://";
        if (!data || data->rfind(scheme, 0) != 0) return std::nullopt;
        std::string path = data->substr(scheme.size());
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        for (const auto& a : model.apps)
            if (a.path && *a.path == path && a.bundleId) return a.bundleId;
        for (const auto& i : model.installed)
            if (i.path == path) return i.bundleId;
        return std::nullopt;
    }
    // Process ids and serial numbers can only mean a live process, so a terminated record is
    // passed over here.
    if (auto pid = addressedPid(address)) {
        const AppRecord* a = model.app(*pid);
        if (a && a->bundleId && !a->terminated) return a->bundleId;
    }
    return std::nullopt;
}

// Reduces HTML to text in one pass: tags vanish, some of them leaving a line break, and a few
// entities are decoded. Line breaks at the end are trimmed, so "<div>a</div><div>b</div>" becomes
// "a", a line break and "b".
std::string plainTextOfHTML(const std::string& html) {
    std::string out;
    out.reserve(html.size());
    for (std::size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '<') {
            auto close = html.find('>', i);
            // A tag that is never closed ends the text there; what was gathered before it is kept.
            if (close == std::string::npos) break;
            std::string tag = lowercased(html.substr(i + 1, close - i - 1));
            if (tag == "br" || tag == "br/" || tag == "br /" || tag == "/div" || tag == "/p" || tag == "/h1" || tag == "/li")
                out += '\n';
            i = close + 1;
        } else if (c == '&') {
            // Decoded characters are not looked at again, so "&amp;lt;" gives the text "&lt;" and
            // not "<".
            static const std::pair<std::string_view, char> entities[] = {{"&lt;", '<'},   {"&gt;", '>'},   {"&amp;", '&'},
                                                                         {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''},
                                                                         {"&nbsp;", ' '}};
            bool decoded = false;
            for (const auto& [entity, ch] : entities)
                if (html.compare(i, entity.size(), entity) == 0) {
                    out += ch;
                    i += entity.size();
                    decoded = true;
                    break;
                }
            // An ampersand that starts none of these entities is kept as an ordinary character.
            // Stepping past it also keeps the loop moving.
            if (!decoded) out += html[i++];
        } else {
            out += c;
            ++i;
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::int32_t sendAppleEvent(Desktop& desktop, const AppleEvent& event, AppleReply& reply, std::int64_t timeoutTicks) {
    reply = AppleReply{};
    std::string evcl = codeOf(event, eventAttribute::eventClass), evid = codeOf(event, eventAttribute::eventID);
    const Descriptor* address = event.attribute(eventAttribute::address);
    struct Route {
        std::int32_t refusal = 0;
        std::string bundle;
        ScriptingApp behaviour;
    };
    // The decision is carried out of the model by value, because the wait below lies between this
    // callback and the answering one, and the model may have changed by then.
    Route route = desktop.note([&](DesktopModel& m) {
        Route r;
        auto bundle = address ? addressedBundle(m, *address) : std::nullopt;
        // Recorded ahead of the checks, so events that are refused, or whose address leads
        // nowhere, appear among the recent ones too.
        appendRecent(m.appleEvents, SentAppleEvent{evcl, evid, bundle.value_or(""), timeoutTicks});
        if (!bundle || !runs(m, *bundle)) {
            r.refusal = eventError::processNotFound;
            return r;
        }
        r.bundle = *bundle;
        // An application without an entry counts as not yet determined. The event then fails as
        // needing consent, which a script can tell apart from a denial.
        auto permission = m.permissions.automation.find(*bundle);
        std::int32_t status = permission == m.permissions.automation.end() ? automationStatus::notDetermined : permission->second;
        if (status == automationStatus::denied)
            r.refusal = eventError::notPermitted;
        else if (status != automationStatus::granted)
            r.refusal = eventError::wouldRequireConsent;
        auto behaviour = m.scripting.apps.find(*bundle);
        if (behaviour != m.scripting.apps.end()) r.behaviour = behaviour->second;
        return r;
    });
    if (route.refusal != 0) return reply.error = route.refusal;

    // A tick is a sixtieth of a second, so the usual 7200 ticks allow 120 seconds.
    double limit = static_cast<double>(timeoutTicks) / 60.0;
    double delay = static_cast<double>(route.behaviour.replyDelayMs) / 1000.0;
    // A late reply costs the caller the full time-out and the event is not carried out. With 60
    // ticks and a delay of 1500 ms, the wait is 1 second and the result is timedOut; a delay equal
    // to the limit is still answered.
    if (delay > limit) {
        desktop.time().wait(limit);
        return reply.error = eventError::timedOut;
    }
    desktop.time().wait(delay);

    // Read after the wait, so elements are stamped with the moment of the answer and not that of
    // the sending.
    double now = desktop.time().now();
    // Counts an answered event and ends the application once its quota is reached, passing the
    // result through. It looks the entry up again because route.behaviour is a copy, and the count
    // must be kept in the model. With a quota of 2, the second event still gets its answer and a
    // third finds no running process.
    auto finish = [&](DesktopModel& m, std::int32_t result) {
        auto behaviour = m.scripting.apps.find(route.bundle);
        if (behaviour != m.scripting.apps.end()) {
            ScriptingApp& b = behaviour->second;
            if (b.quitsAfterEvents && ++b.answered >= *b.quitsAfterEvents)
                for (auto& a : m.apps)
                    if (a.bundleId && *a.bundleId == route.bundle) a.terminated = true;
        }
        return result;
    };
    std::int32_t result;
    // A configured error replaces the answer but still counts towards the quota. The other two
    // branches check again that the application runs, since it may have quit during the wait.
    if (route.behaviour.error) {
        result = desktop.change([&](DesktopModel& m) { return finish(m, *route.behaviour.error); });
    } else if (isWrite(evcl, evid)) {
        result = desktop.change([&](DesktopModel& m) {
            if (!runs(m, route.bundle)) return eventError::processNotFound;
            return finish(m, answer(m, route.bundle, evcl, evid, event, reply, now));
        });
    } else {
        bool quits = route.behaviour.quitsAfterEvents.has_value();
        auto answerRead = [&](DesktopModel& m) {
            if (!runs(m, route.bundle)) return eventError::processNotFound;
            return finish(m, answer(m, route.bundle, evcl, evid, event, reply, now));
        };
        // A read changes nothing the state file holds unless it ends the app.
        result = quits ? desktop.change(answerRead) : desktop.note(answerRead);
    }
    // Discards any value set before the failure, so a caller does not find an error and an answer
    // in the same reply.
    if (result != 0) reply = AppleReply{result, Descriptor::missingValue()};
    return result;
}

} // namespace platform::desktop
