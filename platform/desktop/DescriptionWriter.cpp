/*
 * Turns a DesktopModel into one JSON tree that can be stored and loaded again. describeModel walks
 * the model section by section and hands apps, windows, elements, media and the rest to the
 * helpers above it. An app writes its windows, a window writes its element, and an element writes
 * its children by recursion. Elements refer to one another by name, so nameOf has to give the same
 * text wherever the same id appears. The model is read through const references and stays
 * unchanged; many optional values are left out when unset, which keeps the result short.
 */
#include "platform/desktop/DescriptionWriter.h"

#include "platform/desktop/AttributeKeys.h"

#include <algorithm>

namespace platform::desktop {

namespace {

// Frames, bounds, rect values and screen areas all go through here, so renaming one of these four
// keys changes each of those places at once.
Json rectJson(const Rect& r) { return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}; }

// Gives the text by which an element is known in the output. An id without a node and a node with
// an empty name both fall back to unnamedElement(id). The "id" of an element, element-valued
// attributes and the app's "focusedElement" all use it, which is what makes a reference match the
// element it points to.
std::string nameOf(const DesktopModel& model, std::uint64_t id) {
    const ElementNode* node = model.element(id);
    if (node && !node->name.empty()) return node->name;
    return unnamedElement(id);
}

// Strings, numbers and booleans go out as bare JSON values. The other single values are wrapped in
// an object whose one key names the kind, so a URL stays distinct from a plain string: the point
// (3, 4) becomes {"point": {"x": 3, "y": 4}}. Each accessor is dereferenced without a check,
// relying on kind() to say which one holds a value.
Json valueJson(const DesktopModel& model, const AXValue& value) {
    switch (value.kind()) {
    case AXValue::Kind::string: return *value.asString();
    case AXValue::Kind::number: return *value.asNumber();
    case AXValue::Kind::boolean: return *value.asBoolean();
    case AXValue::Kind::url: return {{"url", *value.asUrl()}};
    case AXValue::Kind::point: return {{"point", {{"x", value.asPoint()->x}, {"y", value.asPoint()->y}}}};
    case AXValue::Kind::size: return {{"size", {{"width", value.asSize()->width}, {"height", value.asSize()->height}}}};
    case AXValue::Kind::rect: return {{"rect", rectJson(*value.asRect())}};
    case AXValue::Kind::range: return {{"range", {{"location", value.asRange()->location}, {"length", value.asRange()->length}}}};
    // An element is written as its name rather than expanded, so an attribute that points back to
    // a parent cannot cause endless recursion.
    case AXValue::Kind::element: return {{"element", nameOf(model, value.asElement()->node)}};
    case AXValue::Kind::array: {
        Json items = Json::array();
        for (const auto& item : *value.asArray()) items.push_back(valueJson(model, item));
        return items;
    }
    }
    // Reached only by a kind that has no case above, which is then written as null.
    return nullptr;
}

// Turns a map from name to result code into a JSON object with the codes as plain numbers.
// Elements use it for read, write and action results, apps for read results.
Json codesJson(const std::map<std::string, std::int32_t>& codes) {
    Json out = Json::object();
    for (const auto& [name, code] : codes) out[name] = code;
    return out;
}

// Writes an element and, by recursion, its children. Attributes with a key of their own are
// removed from a working copy as they are written, and whatever remains lands under "attributes",
// so no attribute appears twice. The children must form a tree: a cycle among them would recurse
// without end.
Json elementJson(const DesktopModel& model, const ElementNode& node) {
    Json out = Json::object();
    out["id"] = nameOf(model, node.id);
    // A copy, because the steps below erase from it while the node belongs to the const model.
    std::map<std::string, AXValue> rest = node.attributes;
    // Moves one attribute out of the working copy: it returns the value and erases the entry, or
    // returns nothing if the attribute is absent.
    auto take = [&](const char* attribute) -> std::optional<AXValue> {
        auto found = rest.find(attribute);
        if (found == rest.end()) return std::nullopt;
        AXValue value = found->second;
        rest.erase(found);
        return value;
    };
    if (auto role = take("AXRole")) out["role"] = valueJson(model, *role);
    // The kind is checked before erasing, which is why take is not used here. A subrole that is
    // not a string stays in rest and is written later with its kind kept.
    if (auto subrole = rest.find("AXSubrole"); subrole != rest.end() && subrole->second.asString()) {
        out["subrole"] = *subrole->second.asString();
        rest.erase(subrole);
    }
    // Written as bare text, without the {"url": ...} wrapper of valueJson, since the key already
    // tells the kind.
    if (auto url = rest.find("AXURL"); url != rest.end() && url->second.asUrl()) {
        out["url"] = *url->second.asUrl();
        rest.erase(url);
    }
    if (auto document = rest.find("AXDocument"); document != rest.end() && document->second.asString()) {
        out["document"] = *document->second.asString();
        rest.erase(document);
    }
    // Position and size are merged into one "frame" only if both exist with the expected kinds:
    // point (10, 20) and size 300 by 40 give x 10, y 20, width 300, height 40. If either is
    // missing, the other stays in rest. An element with a window number also keeps both there,
    // apart from the bounds that windowJson writes.
    auto position = rest.find("AXPosition");
    auto size = rest.find("AXSize");
    if (!node.windowNumber && position != rest.end() && size != rest.end() && position->second.asPoint() &&
        size->second.asSize()) {
        // The rectangle has to be built before the two erases, which invalidate the iterators it
        // reads from.
        out["frame"] = rectJson({position->second.asPoint()->x, position->second.asPoint()->y, size->second.asSize()->width,
                                 size->second.asSize()->height});
        rest.erase("AXPosition");
        rest.erase("AXSize");
    }
    // Goes through the table that pairs short keys with attribute names. This must come before the
    // leftovers are written, or these attributes would end up under their raw names.
    for (const auto& friendly : attributeKeys)
        if (auto value = take(friendly.attribute)) out[friendly.key] = valueJson(model, *value);
    if (!rest.empty()) {
        Json attributes = Json::object();
        for (const auto& [name, value] : rest) attributes[name] = valueJson(model, value);
        out["attributes"] = attributes;
    }
    if (!node.actions.empty()) out["actions"] = node.actions;
    if (!node.settable.empty()) out["settable"] = std::vector<std::string>(node.settable.begin(), node.settable.end());
    if (!node.readResults.empty()) out["readResults"] = codesJson(node.readResults);
    if (!node.writeResults.empty()) out["writeResults"] = codesJson(node.writeResults);
    if (!node.actionResults.empty()) out["actionResults"] = codesJson(node.actionResults);
    // This latency is optional, so a stored zero is still written; the app's latency in appJson is
    // written only when above zero.
    if (node.latency) out["latency"] = *node.latency;
    if (node.silent) out["silent"] = true;
    if (node.inert) out["inert"] = true;
    // The three menu settings are written only along with a non-empty list of options.
    if (!node.options.empty()) {
        out["options"] = node.options;
        out["menuDelay"] = node.menuDelay;
        out["menuOpens"] = node.menuOpens;
        out["choiceLands"] = node.choiceLands;
    }
    // Children whose id has no node, that are gone, or that are popups are skipped together with
    // everything below them. The order of the remaining children is kept.
    Json children = Json::array();
    for (auto id : node.children) {
        const ElementNode* child = model.element(id);
        if (child && !child->gone && !child->popup) children.push_back(elementJson(model, *child));
    }
    if (!children.empty()) out["children"] = children;
    // References are written as names and not expanded. An element without a name is skipped here,
    // where nameOf would have given it a substitute.
    Json refs = Json::array();
    for (auto id : node.childRefs)
        if (const ElementNode* child = model.element(id); child && !child->name.empty()) refs.push_back(child->name);
    if (!refs.empty()) out["childRefs"] = refs;
    return out;
}

// The number, title, bounds and state flags are always present; the remaining keys appear only
// when they differ from empty or false. A window whose element id finds no node gets no "element".
Json windowJson(const DesktopModel& model, const WindowRecord& window) {
    Json out = {{"number", window.number},      {"title", window.title}, {"bounds", rectJson(window.bounds)},
                {"layer", window.layer},        {"alpha", window.alpha}, {"onScreen", window.onScreen},
                {"minimized", window.minimized}};
    if (window.ignoresMouse) out["ignoresMouse"] = true;
    if (!window.color.empty()) out["color"] = window.color;
    if (window.clear) out["clear"] = true;
    if (!window.image.empty()) out["image"] = window.image;
    if (const ElementNode* element = model.element(window.element)) {
        Json e = elementJson(model, *element);
        // The role AXWindow is dropped because an element under a window is expected to have it; a
        // different role is kept.
        if (e["role"] == "AXWindow") e.erase("role");
        out["element"] = e;
    }
    return out;
}

// Serves both running and installed apps. The return after the switch covers a value outside the
// three enumerators and treats it as "regular".
const char* policyName(ActivationPolicy policy) {
    switch (policy) {
    case ActivationPolicy::regular: return "regular";
    case ActivationPolicy::accessory: return "accessory";
    case ActivationPolicy::prohibited: return "prohibited";
    }
    return "regular";
}

// The three known states are written as words; another status keeps its number, so no code is
// lost.
Json automationJson(std::int32_t status) {
    switch (status) {
    case automationStatus::granted: return "granted";
    case automationStatus::denied: return "denied";
    case automationStatus::notDetermined: return "notDetermined";
    default: return status;
    }
}

// Writes one app with its menu bar and windows. It needs the whole model because the app holds
// only ids and window numbers, and because being frontmost is recorded on the model rather than on
// the app.
Json appJson(const DesktopModel& model, const AppRecord& app) {
    Json out = {{"pid", app.pid}};
    if (app.name) out["name"] = *app.name;
    if (app.bundleId) out["bundleId"] = *app.bundleId;
    if (app.path) out["path"] = *app.path;
    if (app.executablePath) out["executable"] = *app.executablePath;
    out["policy"] = policyName(app.policy);
    if (app.launchDate) out["launchDate"] = *app.launchDate;
    if (app.terminated) out["terminated"] = true;
    if (app.hidden) out["hidden"] = true;
    if (model.frontmost == app.pid) out["frontmost"] = true;
    // Both window keys are always written, with null for none, so that having no such window is
    // stated outright instead of being shown by a missing key.
    out["focusedWindow"] = app.focusedWindow ? Json(*app.focusedWindow) : Json(nullptr);
    out["mainWindow"] = app.mainWindow ? Json(*app.mainWindow) : Json(nullptr);
    // An element that is gone is not written as focused, just as elementJson leaves gone children
    // out of the tree the name would refer to.
    if (const ElementNode* focused = model.element(app.focusedElement); focused && !focused->gone)
        out["focusedElement"] = nameOf(model, app.focusedElement);
    if (app.latency > 0) out["latency"] = app.latency;
    if (app.silent) out["silent"] = true;
    if (app.treeNeedsWake) out["treeNeedsWake"] = true;
    // A launch still on its way is written as done: whoever loads the file runs later.
    if (!app.finishedLaunching && !app.finishesLaunchingAt) out["finishedLaunching"] = false;
    if (!app.readResults.empty()) out["readResults"] = codesJson(app.readResults);
    // Only string and boolean values are written here; an attribute of another kind adds no entry.
    Json attributes = Json::object();
    for (const auto& [name, value] : app.attributes)
        if (value.asString())
            attributes[name] = *value.asString();
        else if (value.asBoolean())
            attributes[name] = *value.asBoolean();
    if (!attributes.empty()) out["attributes"] = attributes;
    if (const ElementNode* bar = model.element(app.menuBar)) out["menuBar"] = elementJson(model, *bar);
    // Follows the app's own order of window numbers and skips a number without a record. Unlike
    // many lists here, it is written even when empty.
    Json windows = Json::array();
    for (int number : app.windows)
        if (const WindowRecord* window = model.window(number)) windows.push_back(windowJson(model, *window));
    out["windows"] = windows;
    return out;
}

// Each note names its folder by id, matching the "id" of an entry in "folders".
Json scriptedNotes(const ScriptedApps& data) {
    Json folders = Json::array(), notes = Json::array();
    for (const auto& f : data.noteFolders) folders.push_back({{"id", f.id}, {"name", f.name}, {"account", f.account}});
    for (const auto& n : data.notes)
        notes.push_back({{"id", n.id},
                         {"name", n.name},
                         {"folder", n.folderId},
                         {"body", n.body},
                         {"plaintext", n.plaintext},
                         {"created", n.created},
                         {"modified", n.modified}});
    return {{"folders", folders}, {"notes", notes}, {"defaultFolder", data.defaultNoteFolder}};
}

// A reminder has three separate optional dates, and each is written only when set, so a due date
// at a given time and an all-day one remain distinct.
Json scriptedReminders(const ScriptedApps& data) {
    Json lists = Json::array(), reminders = Json::array();
    for (const auto& l : data.reminderLists) lists.push_back({{"id", l.id}, {"name", l.name}, {"account", l.account}});
    for (const auto& r : data.reminders) {
        Json item = {{"id", r.id}, {"name", r.name}, {"list", r.listId}, {"completed", r.completed}, {"body", r.body}};
        if (r.dueDate) item["dueDate"] = *r.dueDate;
        if (r.allDayDueDate) item["allDayDueDate"] = *r.allDayDueDate;
        if (r.remindMeDate) item["remindMeDate"] = *r.remindMeDate;
        reminders.push_back(item);
    }
    return {{"lists", lists}, {"reminders", reminders}, {"defaultList", data.defaultReminderList}};
}

// Events form one flat list, and each names its calendar by id instead of being nested in it.
Json scriptedCalendar(const ScriptedApps& data) {
    Json calendars = Json::array(), events = Json::array();
    for (const auto& c : data.calendars) calendars.push_back({{"id", c.id}, {"name", c.name}});
    for (const auto& e : data.events)
        events.push_back({{"uid", e.uid},
                          {"summary", e.summary},
                          {"calendar", e.calendarId},
                          {"start", e.start},
                          {"end", e.end},
                          {"allDay", e.allDay},
                          {"location", e.location},
                          {"description", e.description},
                          {"recurrence", e.recurrence}});
    return {{"calendars", calendars}, {"events", events}};
}

// Sent messages are nested in their chat, in the order in which the chat holds them.
Json scriptedMessages(const ScriptedApps& data) {
    Json chats = Json::array();
    for (const auto& c : data.chats) {
        Json sent = Json::array();
        for (const auto& m : c.sent) sent.push_back({{"text", m.text}, {"date", m.date}});
        chats.push_back({{"id", c.id}, {"name", c.name}, {"participants", c.participants}, {"sent", sent}});
    }
    return {{"chats", chats}};
}

// Keyed by bundle. The reply delay is written for each app, even at zero; the errors and the quit
// count only when set.
Json scriptingJson(const Scripting& scripting) {
    Json apps = Json::object();
    for (const auto& [bundle, app] : scripting.apps) {
        Json item = {{"replyDelayMs", app.replyDelayMs}};
        if (app.error) item["error"] = *app.error;
        if (app.quitsAfterEvents) item["quitsAfterEvents"] = *app.quitsAfterEvents;
        if (app.compileError) item["compileError"] = *app.compileError;
        apps[bundle] = item;
    }
    return {{"available", scripting.available}, {"apps", apps}};
}

// The availability flags and the process list are always written, while "nowPlaying" appears only
// when something is set there.
Json mediaJson(const Media& media) {
    Json out = {{"nowPlayingAvailable", media.nowPlayingAvailable},
                {"commandsAvailable", media.commandsAvailable},
                {"audioProcessesAvailable", media.audioProcessesAvailable}};
    // These two flags are written only in their unusual state, which is opposite for each: a
    // missing "scriptLaunches" stands for true, a missing "scriptHangs" for false.
    if (!media.scriptLaunches) out["scriptLaunches"] = false;
    if (media.scriptHangs) out["scriptHangs"] = true;
    // A change still on its way is written as landed: whoever loads the state runs later.
    auto landed = [](bool now, const std::optional<PendingChange>& pending) { return pending ? pending->value : now; };
    // With playing true and a pending change to false, "playing" is written as false and the
    // pending change itself is not written. The delays for pausing and playing are kept when they
    // are not zero.
    if (media.nowPlaying) {
        const NowPlaying& n = *media.nowPlaying;
        Json np = {{"playing", landed(n.playing, n.pending)}, {"pid", n.pid}};
        if (n.app) np["app"] = *n.app;
        if (n.pausesAfterMs) np["pausesAfterMs"] = n.pausesAfterMs;
        if (n.playsAfterMs) np["playsAfterMs"] = n.playsAfterMs;
        out["nowPlaying"] = np;
    }
    Json processes = Json::array();
    for (const auto& p : media.audioProcesses) {
        Json process = {{"objectId", p.objectId},
                        {"pid", p.pid},
                        {"runningOutput", landed(p.runningOutput, p.pending)},
                        {"followsNowPlaying", p.followsNowPlaying}};
        if (p.stopsAfterMs) process["stopsAfterMs"] = p.stopsAfterMs;
        if (p.startsAfterMs) process["startsAfterMs"] = p.startsAfterMs;
        processes.push_back(process);
    }
    out["audioProcesses"] = processes;
    return out;
}

// Type and location are always written. The other fields are left out at zero or empty, so a
// missing key stands for that value. The target process goes out as "pid".
Json eventJson(const InputEvent& e) {
    Json out = {{"type", e.type}, {"x", e.location.x}, {"y", e.location.y}};
    if (e.button) out["button"] = e.button;
    if (e.clickState) out["clickState"] = e.clickState;
    if (e.keyCode) out["keyCode"] = e.keyCode;
    if (e.flags) out["flags"] = e.flags;
    if (!e.text.empty()) out["text"] = e.text;
    if (e.scrollUnits) out["scrollUnits"] = e.scrollUnits;
    if (!e.wheels.empty()) out["wheels"] = e.wheels;
    if (e.targetPid) out["pid"] = e.targetPid;
    return out;
}

} // namespace

// Builds the complete description from the model. The top-level sections are always present, even
// when empty, except "focusedApplication" and "capture", which depend on the state.
Json describeModel(const DesktopModel& model) {
    Json out = Json::object();
    Json screens = Json::array();
    for (const auto& s : model.screens) {
        Json screen = {{"id", s.id}, {"frame", rectJson(s.frame)}, {"scale", s.scale}, {"safeAreaTop", s.safeAreaTop}};
        if (s.auxiliaryTopLeft) screen["auxiliaryTopLeft"] = rectJson(*s.auxiliaryTopLeft);
        if (s.auxiliaryTopRight) screen["auxiliaryTopRight"] = rectJson(*s.auxiliaryTopRight);
        screens.push_back(screen);
    }
    out["screens"] = screens;
    const Settings& st = model.settings;
    out["settings"] = {{"darkAppearance", st.darkAppearance},
                       {"reduceMotion", st.reduceMotion},
                       {"reduceTransparency", st.reduceTransparency},
                       {"menuBarHidden", st.menuBarHidden},
                       {"osVersion", st.osVersion}};
    const Permissions& p = model.permissions;
    Json automation = Json::object(), answers = Json::object(), delays = Json::object();
    for (const auto& [bundle, status] : p.automation) automation[bundle] = automationJson(status);
    // An answer without delay or error is written as the bare answer. One with afterMs 250 becomes
    // an object holding "answer" and "afterMs", and an error also forces the object form, even at
    // zero delay.
    for (const auto& [key, answer] : p.answers) {
        if (answer.afterMs == 0 && !answer.error) {
            answers[key] = answer.answer;
            continue;
        }
        Json item = {{"answer", answer.answer}, {"afterMs", answer.afterMs}};
        if (answer.error) item["error"] = *answer.error;
        answers[key] = item;
    }
    for (const auto& [key, ms] : p.delaysMs) delays[key] = ms;
    out["permissions"] = {{"accessibility", p.accessibility},
                          {"screenRecording", p.screenRecording},
                          {"inputMonitoring", p.inputMonitoring},
                          {"automation", automation},
                          {"calendars", p.calendars},
                          {"reminders", p.reminders},
                          {"contacts", p.contacts},
                          {"answers", answers},
                          {"delaysMs", delays}};
    out["pointer"] = {{"x", model.pointer.x}, {"y", model.pointer.y}};
    Json apps = Json::array();
    for (const auto& app : model.apps) apps.push_back(appJson(model, app));
    out["apps"] = apps;
    out["windowOrder"] = model.windowOrder;
    Json installed = Json::array();
    // The optional timings are written only when above zero, so an app that launches without
    // delays has none of these keys.
    for (const auto& i : model.installed) {
        Json item = {
            {"bundleId", i.bundleId}, {"name", i.name}, {"path", i.path}, {"policy", policyName(i.policy)}, {"pid", i.pid}};
        if (i.executablePath) item["executable"] = *i.executablePath;
        if (i.launchError) item["launchError"] = *i.launchError;
        if (i.launchDelay > 0) item["launchDelay"] = i.launchDelay;
        if (i.openMs > 0) item["openMs"] = i.openMs;
        if (i.launchMs > 0) item["launchMs"] = i.launchMs;
        installed.push_back(item);
    }
    out["installed"] = installed;
    Json processes = Json::array();
    for (const auto& r : model.processes) {
        Json item = {{"pid", r.pid}, {"parent", r.parent}, {"path", r.path}};
        if (r.responsible) item["responsible"] = *r.responsible;
        processes.push_back(item);
    }
    out["processes"] = processes;
    out["notes"] = scriptedNotes(model.scripted);
    out["reminders"] = scriptedReminders(model.scripted);
    out["calendar"] = scriptedCalendar(model.scripted);
    out["messages"] = scriptedMessages(model.scripted);
    out["scripting"] = scriptingJson(model.scripting);
    Json people = Json::array();
    for (const auto& c : model.contacts)
        people.push_back({{"givenName", c.givenName},
                          {"familyName", c.familyName},
                          {"nickname", c.nickname},
                          {"organization", c.organization},
                          {"phones", c.phones},
                          {"emails", c.emails}});
    out["contacts"] = {{"region", model.contactsRegion}, {"people", people}};
    out["media"] = mediaJson(model.media);
    // Three cases are kept apart: unset writes no key, a set value that tests as false writes
    // null, and another value is written as it is.
    if (model.focusedApplication) {
        if (*model.focusedApplication)
            out["focusedApplication"] = *model.focusedApplication;
        else
            out["focusedApplication"] = nullptr;
    }
    const CaptureFaults& faults = model.captureFaults;
    // Comparing with a default-made CaptureFaults leaves the section out when nothing deviates.
    // Once one field differs, "noImage" and "delayMs" are both written, even if they are at their
    // defaults.
    if (faults != CaptureFaults{}) {
        Json capture = {{"noImage", faults.noImage}, {"delayMs", faults.delayMs}};
        if (faults.contentError) capture["contentError"] = *faults.contentError;
        if (faults.imageError) capture["imageError"] = *faults.imageError;
        out["capture"] = capture;
    }
    Json events = Json::array();
    for (const auto& e : model.events) events.push_back(eventJson(e));
    out["events"] = events;
    // Recorded effects keep their order. A value goes through valueJson, so it has the same form
    // as an element's attributes.
    Json effects = Json::array();
    for (const auto& e : model.effects) {
        Json item = {{"pid", e.pid}, {"element", e.element}, {"effect", e.effect}, {"result", e.result}};
        if (e.value) item["value"] = valueJson(model, *e.value);
        effects.push_back(item);
    }
    out["effects"] = effects;
    return out;
}

} // namespace platform::desktop
