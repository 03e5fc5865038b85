#include "hands-executor/scripts/HandlerKit.h"
#include "hands-executor/scripts/ScriptSources.h"

namespace hands::HandsScripts {

using namespace kit;
using Op = ElementTest::Op;

namespace {

// {note id, name, folder name, folder id}
Descriptor noteRow(ScriptContext& c, const std::string& noteId) {
    ObjectQuery note = withId("note", noteId);
    std::vector<Descriptor> row;
    for (const char* property : {"id", "name", "container name", "container id"}) {
        auto values = c.get(note, property);
        row.push_back(values.empty() ? Descriptor::missingValue() : values.front());
    }
    return list(std::move(row));
}

// {folder id, folder name, account name} of each exact-name folder.
std::vector<Descriptor> folderCandidates(ScriptContext& c, const std::vector<Named>& folders) {
    std::vector<Descriptor> out;
    for (const auto& folder : folders) {
        auto account = c.get(withId("folder", folder.id), "container name");
        out.push_back(list({Descriptor::text(folder.id), Descriptor::text(folder.name),
                            account.empty() ? Descriptor::missingValue() : account.front()}));
    }
    return out;
}

Descriptor folderNotFound(ScriptContext& c) { return notFound("folder", namesOf(all(c, "folder"))); }

Descriptor created(ScriptContext& c, std::optional<std::string> folderId, const std::vector<Descriptor>& a) {
    std::string id = c.make("note", std::move(folderId), {{"name", argument(a, 2)}, {"body", argument(a, 3)}});
    return markedRow("created", noteRow(c, id));
}

// (folderName, folderId, noteTitle, noteHTML)
Descriptor notesCreate(ScriptContext& c, const std::vector<Descriptor>& a) {
    if (auto folderId = text(a, 1)) {
        if (!c.exists(withId("folder", *folderId))) return folderNotFound(c);
        return created(c, folderId, a);
    }
    if (auto folderName = text(a, 0)) {
        auto folders = exact(c, "folder", *folderName);
        if (folders.empty()) return folderNotFound(c);
        if (folders.size() > 1) return ambiguous("folder", folderCandidates(c, folders));
        return created(c, folders.front().id, a);
    }
    return created(c, std::nullopt, a);
}

// (folderName, noteTitle, noteId, additionHTML)
Descriptor notesAppend(ScriptContext& c, const std::vector<Descriptor>& a) {
    std::vector<std::string> found;
    if (auto noteId = text(a, 2)) {
        if (!c.exists(withId("note", *noteId))) return notFound("note");
        found.push_back(*noteId);
    } else {
        std::string title = text(a, 1).value_or("");
        if (auto folderName = text(a, 0)) {
            auto folders = exact(c, "folder", *folderName);
            if (folders.empty()) return folderNotFound(c);
            for (const auto& folder : folders)
                for (const auto& note : exact(c, "note", title, folder.id)) found.push_back(note.id);
        } else {
            for (const auto& note : exact(c, "note", title)) found.push_back(note.id);
        }
    }
    if (found.empty()) return notFound("note");
    if (found.size() > 1) {
        std::vector<Descriptor> rows;
        for (const auto& id : found) rows.push_back(noteRow(c, id));
        return ambiguous("note", std::move(rows));
    }
    ObjectQuery note = withId("note", found.front());
    auto bodies = c.get(note, "body");
    const std::string* body = bodies.empty() ? nullptr : bodies.front().stringValue();
    const std::string* addition = argument(a, 3).stringValue();
    c.set(note, "body", Descriptor::text((body ? *body : "") + (addition ? *addition : "")));
    return markedRow("appended", noteRow(c, found.front()));
}

// (folderName, query)
Descriptor notesFind(ScriptContext& c, const std::vector<Descriptor>& a) {
    std::vector<Named> folders;
    if (auto folderName = text(a, 0)) {
        folders = exact(c, "folder", *folderName);
        if (folders.empty()) return folderNotFound(c);
    } else {
        folders = all(c, "folder");
    }
    const Descriptor& query = argument(a, 1);
    std::vector<Descriptor> rows;
    for (const auto& folder : folders) {
        ObjectQuery notes = every("note", folder.id);
        notes.any = {{"name", Op::contains, query}, {"plaintext", Op::contains, query}};
        auto ids = c.get(notes, "id");
        auto names = c.get(notes, "name");
        auto texts = c.get(notes, "plaintext");
        auto created = c.get(notes, "creation date");
        auto modified = c.get(notes, "modification date");
        for (std::size_t i = 0;
             i < ids.size() && i < names.size() && i < texts.size() && i < created.size() && i < modified.size(); ++i)
            rows.push_back(list({ids[i], names[i], Descriptor::text(folder.name), Descriptor::text(folder.id), texts[i],
                                 created[i], modified[i]}));
    }
    return marked("found", std::move(rows));
}

} // namespace

const platform::desktop::ScriptSource& notesHandlers() {
    static const platform::desktop::ScriptSource source{
        std::string(rawValue(App::notes)),
        {{"vesk_notes_create", notesCreate}, {"vesk_notes_append", notesAppend}, {"vesk_notes_find", notesFind}}};
    return source;
}

const platform::desktop::ScriptSource& handlers(App app) {
    switch (app) {
    case App::notes: return notesHandlers();
    case App::reminders: return remindersHandlers();
    case App::calendar: return calendarHandlers();
    case App::messages: return messagesHandlers();
    }
    return notesHandlers();
}

} // namespace hands::HandsScripts
