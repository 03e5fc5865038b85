#include "hands-executor/scripts/HandlerKit.h"
#include "hands-executor/scripts/ScriptSources.h"

namespace hands::HandsScripts {

using namespace kit;
using Op = ElementTest::Op;

namespace {

Descriptor first(const std::vector<Descriptor>& values) { return values.empty() ? Descriptor::missingValue() : values.front(); }

// {reminder id, name, list name, list id}
Descriptor reminderRow(ScriptContext& c, const std::string& reminderId) {
    ObjectQuery reminder = withId("reminder", reminderId);
    std::vector<Descriptor> row;
    for (const char* property : {"id", "name", "container name", "container id"}) row.push_back(first(c.get(reminder, property)));
    return list(std::move(row));
}

// {list id, list name, account name} of each exact-name list.
std::vector<Descriptor> listCandidates(ScriptContext& c, const std::vector<Named>& lists) {
    std::vector<Descriptor> out;
    for (const auto& l : lists)
        out.push_back(
            list({Descriptor::text(l.id), Descriptor::text(l.name), first(c.get(withId("list", l.id), "container name"))}));
    return out;
}

Descriptor listNotFound(ScriptContext& c) { return notFound("list", namesOf(all(c, "list"))); }

// (listName, listId, reminderTitle, dueDate, isAllDay, reminderNotes)
Descriptor remindersAdd(ScriptContext& c, const std::vector<Descriptor>& a) {
    std::vector<std::pair<std::string, Descriptor>> properties{{"name", argument(a, 2)}};
    if (!argument(a, 5).isMissingValue()) properties.emplace_back("body", argument(a, 5));
    if (!argument(a, 3).isMissingValue()) {
        if (isTrue(a, 4)) {
            properties.emplace_back("allday due date", argument(a, 3));
        } else {
            properties.emplace_back("due date", argument(a, 3));
            properties.emplace_back("remind me date", argument(a, 3));
        }
    }
    std::optional<std::string> listId;
    if (auto id = text(a, 1)) {
        if (!c.exists(withId("list", *id))) return listNotFound(c);
        listId = id;
    } else if (auto name = text(a, 0)) {
        auto lists = exact(c, "list", *name);
        if (lists.empty()) return listNotFound(c);
        if (lists.size() > 1) return ambiguous("list", listCandidates(c, lists));
        listId = lists.front().id;
    }
    std::string id = c.make("reminder", listId, std::move(properties));
    Descriptor row = markedRow("created", reminderRow(c, id));
    ObjectQuery reminder = withId("reminder", id);
    std::vector<Descriptor> items;
    for (std::size_t i = 1; i <= row.count(); ++i) items.push_back(*row.item(i));
    items.push_back(first(c.get(reminder, "due date")));
    items.push_back(first(c.get(reminder, "allday due date")));
    return list(std::move(items));
}

// The lists a request names: every list, or the exact-name ones (none: empty).
std::vector<Named> listsFor(ScriptContext& c, const std::optional<std::string>& name) {
    return name ? exact(c, "list", *name) : all(c, "list");
}

// (listName, includeCompleted)
Descriptor remindersList(ScriptContext& c, const std::vector<Descriptor>& a) {
    auto name = text(a, 0);
    auto lists = listsFor(c, name);
    if (name && lists.empty()) return listNotFound(c);
    bool includeCompleted = isTrue(a, 1);
    std::vector<Descriptor> rows;
    for (const auto& l : lists) {
        ObjectQuery reminders =
            includeCompleted ? every("reminder", l.id) : whose("reminder", "completed", Op::is, Descriptor::boolean(false), l.id);
        auto ids = c.get(reminders, "id");
        auto names = c.get(reminders, "name");
        auto completed = c.get(reminders, "completed");
        auto due = c.get(reminders, "due date");
        auto allDay = c.get(reminders, "allday due date");
        auto bodies = c.get(reminders, "body");
        Descriptor listName = Descriptor::text(l.name), listId = Descriptor::text(l.id);
        std::size_t n = ids.size();
        if (names.size() != n || completed.size() != n || due.size() != n || allDay.size() != n || bodies.size() != n)
            throw platform::desktop::ScriptError{-1700};
        rows.reserve(rows.size() + n);
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<Descriptor> row;
            row.reserve(8);
            for (auto* column : {&ids, &names}) row.push_back(std::move((*column)[i]));
            row.push_back(listName);
            row.push_back(listId);
            for (auto* column : {&completed, &due, &allDay, &bodies}) row.push_back(std::move((*column)[i]));
            rows.push_back(list(std::move(row)));
        }
    }
    return marked("listed", std::move(rows));
}

// (listName, reminderTitle, reminderId)
Descriptor remindersComplete(ScriptContext& c, const std::vector<Descriptor>& a) {
    std::vector<std::string> found;
    if (auto id = text(a, 2)) {
        if (!c.exists(withId("reminder", *id))) return notFound("reminder");
        found.push_back(*id);
    } else {
        std::string title = text(a, 1).value_or("");
        auto open = [&](std::optional<std::string> listId) {
            ObjectQuery q = whose("reminder", "name", Op::is, Descriptor::text(title), std::move(listId));
            q.all.push_back({"completed", Op::is, Descriptor::boolean(false)});
            auto ids = texts(c.get(q, "id"));
            auto names = texts(c.get(q, "name"));
            for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i)
                if (names[i] == title) found.push_back(ids[i]);
        };
        if (auto name = text(a, 0)) {
            auto lists = exact(c, "list", *name);
            if (lists.empty()) return listNotFound(c);
            for (const auto& l : lists) open(l.id);
        } else {
            open(std::nullopt);
        }
    }
    if (found.empty()) return notFound("reminder");
    if (found.size() > 1) {
        std::vector<Descriptor> rows;
        for (const auto& id : found) rows.push_back(reminderRow(c, id));
        return ambiguous("reminder", std::move(rows));
    }
    c.set(withId("reminder", found.front()), "completed", Descriptor::boolean(true));
    return markedRow("completed", reminderRow(c, found.front()));
}

} // namespace

const platform::desktop::ScriptSource& remindersHandlers() {
    static const platform::desktop::ScriptSource source{std::string(rawValue(App::reminders)),
                                                        {{"vesk_reminders_add", remindersAdd},
                                                         {"vesk_reminders_list", remindersList},
                                                         {"vesk_reminders_complete", remindersComplete}}};
    return source;
}

} // namespace hands::HandsScripts
