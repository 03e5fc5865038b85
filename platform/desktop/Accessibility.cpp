/*
 * Plays the accessibility service over the desktop model: it finds the element a message is for,
 * spends the time the answer takes, then reads or changes the records. Most messages go through
 * deliver, which checks permission and liveness, counts the message and waits. The body then runs
 * in a separate read or change and looks its target up again, as the model may have moved on
 * meanwhile. copyAttribute skips the wait for targets that answer at once. Helpers that take a
 * DesktopModel run inside such a read or change.
 */
#include "platform/desktop/Accessibility.h"

#include "platform/desktop/AttributeKeys.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace platform::desktop {

namespace {

// What a message would meet on its way: a failure that stops it, or the seconds until the answer.
// With silent set no answer comes, whatever the latency says.
struct Reach {
    std::int32_t result = AXError::success;
    double latency = 0;
    bool silent = false;
};

// A terminated application keeps its record, so a lookup by pid alone is not enough to tell that
// it still runs.
const AppRecord* liveApp(const DesktopModel& model, std::int32_t pid) {
    const AppRecord* app = model.app(pid);
    return app && !app->terminated ? app : nullptr;
}

// The handle's pid has to match the node's own: a handle that pairs a real node id with another
// application's pid is as invalid as one whose node is gone. The application must be running too,
// since its nodes are not marked gone when it ends.
const ElementNode* liveNode(const DesktopModel& model, Element element) {
    const ElementNode* node = model.element(element.node);
    if (!node || node->gone || node->pid != element.pid || !liveApp(model, node->pid)) return nullptr;
    return node;
}

// Permission is checked before the target, so without it even a dead element gives apiDisabled,
// not invalidElement. The system-wide element belongs to no application and answers with no delay.
Reach reach(const DesktopModel& model, Element element) {
    if (!model.permissions.accessibility) return {AXError::apiDisabled};
    if (element.isSystemWide()) return {};
    const AppRecord* app = liveApp(model, element.pid);
    if (!app) return {AXError::invalidElement};
    if (element.isApplication()) return {AXError::success, app->latency, app->silent};
    const ElementNode* node = liveNode(model, element);
    if (!node) return {AXError::invalidElement};
    // A latency set on the node replaces the application's, even when it is 0: a node with 0 in an
    // application with 2 answers at once. Silence is not replaced but joined, so a node cannot
    // answer for a hung application.
    return {AXError::success, node->latency.value_or(app->latency), node->silent || app->silent};
}

// Counts a message that got through to its application.
void received(DesktopModel& model, Element element) {
    // The system-wide element has no application record whose count could rise.
    if (element.isSystemWide()) return;
    if (AppRecord* app = model.app(element.pid)) ++app->messagesReceived;
}

// Passes `seconds` on the desktop's time, in the slices `wait` asks for. False when
// the caller gave up before the end.
bool waitFor(const Desktop& desktop, double seconds, const std::optional<AnswerWait>& wait) {
    // Written as a negated comparison so that a NaN slice also takes this path. A slice of 0 would
    // never shorten the wait, and the loop below would not end.
    if (!wait || !(wait->slice > 0)) {
        desktop.time().wait(seconds);
        return true;
    }
    // What rounding leaves of a wait cut into equal slices is no slice of its own.
    constexpr double rest = 1e-9;
    // A wait of 0.25 in slices of 0.1 passes 0.1, 0.1 and 0.05, and asks keepWaiting twice, after
    // the first and the second slice.
    for (double left = seconds; left > rest;) {
        double slice = std::min(left, wait->slice);
        desktop.time().wait(slice);
        left -= slice;
        // Nothing is asked after the last slice: by then the whole time has passed, and the wait
        // counts as complete.
        if (left > rest && wait->keepWaiting && !wait->keepWaiting()) return false;
    }
    return true;
}

// Sends the message once and waits as long as the element takes to answer. Gives the
// failure when the message does not get through or the answer does not come in time;
// none when its body may run. The time-out is that of `timeoutOf`, the element the
// message was sent to.
std::optional<std::int32_t> deliver(Desktop& desktop, Element element, const std::optional<AnswerWait>& wait,
                                    std::optional<Element> timeoutOf = std::nullopt) {
    // Target check and count share one pass over the model, so no change can come between them. A
    // message that does not get through is not counted. The waiting is left until after this pass.
    Reach r = desktop.note([&](DesktopModel& model) {
        Reach found = reach(model, element);
        if (found.result == AXError::success) received(model, element);
        return found;
    });
    if (r.result != AXError::success) return r.result;
    double timeout = desktop.messagingTimeout(timeoutOf.value_or(element));
    // An answer that takes exactly the time-out still arrives. With a time-out of 1, a latency of
    // 0.5 waits 0.5 and succeeds, while a latency of 3 waits 1 and fails; a silent target also
    // costs the full time-out.
    bool answers = !r.silent && r.latency <= timeout;
    // The wait comes first in the condition because a failing message has to spend its time as
    // well. A caller who gives up midway gets the same code as one whose time ran out.
    if (!waitFor(desktop, answers ? r.latency : timeout, wait) || !answers) return AXError::cannotComplete;
    return std::nullopt;
}

// Whether an effect whose message timed out still happens: an application that is
// only slow carries it out after the caller stopped waiting; a hung one never does.
bool happensLate(Desktop& desktop, Element element) {
    // A target that vanished during the wait also gives true here, as reach then reports a failure
    // with silent unset. Callers must therefore look the target up again before they change it.
    return !desktop.read([&](const DesktopModel& model) { return reach(model, element); }).silent;
}

Element handle(const ElementNode& node) { return {node.pid, node.id}; }

// Gives none at every missing link: no number, no such window, a window without an element, or an
// element already gone. Callers turn that into noValue or leave the window out of a list.
std::optional<Element> windowElement(const DesktopModel& model, std::optional<int> number) {
    if (!number) return std::nullopt;
    const WindowRecord* window = model.window(*number);
    if (!window || !window->element) return std::nullopt;
    const ElementNode* node = model.element(window->element);
    if (!node || node->gone) return std::nullopt;
    return handle(*node);
}

// Works from the node's stored attributes, not from a window record, and needs both of them in the
// right kind. A node with just a position has no frame.
std::optional<Rect> frameOf(const ElementNode& node) {
    auto position = node.attributes.find("AXPosition");
    auto size = node.attributes.find("AXSize");
    if (position == node.attributes.end() || size == node.attributes.end()) return std::nullopt;
    auto p = position->second.asPoint();
    auto s = size->second.asSize();
    if (!p || !s) return std::nullopt;
    return Rect{p->x, p->y, s->width, s->height};
}

// The menu's nodes exist from the moment of the press, but stay hidden until menuShowsAt. A popup
// pressed at 10 with a delay of 0.5 shows its menu from 10.5 on.
bool menuShown(const DesktopModel& model, const ElementNode& popup, double now) {
    if (!popup.openMenu || now < popup.menuShowsAt) return false;
    const ElementNode* menu = model.element(popup.openMenu);
    return menu && !menu->gone;
}

// Own children come first, then the referenced ones, then an open menu. The menu has to be last
// because deepest searches this list from the back and so finds the menu before the content it
// covers. Ids that no longer lead to a present node are dropped.
std::vector<Element> childrenOf(const DesktopModel& model, const ElementNode& node, double now) {
    std::vector<Element> out;
    for (const auto* list : {&node.children, &node.childRefs})
        for (auto id : *list) {
            const ElementNode* child = model.element(id);
            if (child && !child->gone) out.push_back(handle(*child));
        }
    if (menuShown(model, node, now)) out.push_back({node.pid, node.openMenu});
    return out;
}

// The search starts at the parent, so a window does not count as its own ancestor. It ends without
// a result at a parent id that leads to no node.
std::optional<Element> windowAncestor(const DesktopModel& model, const ElementNode& node) {
    for (const ElementNode* at = model.element(node.parent); at; at = model.element(at->parent))
        if (at->windowNumber) return handle(*at);
    return std::nullopt;
}

// Waking needs a stored AXEnhancedUserInterface that is the boolean true; a missing value, false
// or another kind leaves the tree asleep. Applications without treeNeedsWake are awake from the
// start.
bool asleep(const DesktopModel& model, std::int32_t pid) {
    const AppRecord* app = model.app(pid);
    if (!app || !app->treeNeedsWake) return false;
    auto woken = app->attributes.find("AXEnhancedUserInterface");
    return woken == app->attributes.end() || woken->second.asBoolean() != true;
}

AXRead answer(AXValue value) { return {AXError::success, std::move(value)}; }
// Lets a lookup that may find nothing be returned directly: no element becomes noValue, which
// tells the caller that the attribute exists but is empty.
AXRead answer(std::optional<Element> element) {
    if (!element) return {AXError::noValue};
    return answer(AXValue::element(*element));
}

AXRead readSystemWide(const DesktopModel& model, std::string_view name) {
    if (name == "AXRole") return answer(AXValue::string("AXSystemWide"));
    const AppRecord* front = liveApp(model, model.frontmostPid());
    if (name == "AXFocusedApplication") {
        // A focusedApplication set in the model wins over the frontmost one. If it has ended, the
        // answer is noValue rather than a fall back to the frontmost application.
        const AppRecord* focused = model.focusedApplication ? liveApp(model, *model.focusedApplication) : front;
        if (!focused) return {AXError::noValue};
        return answer(AXValue::element(Element::application(focused->pid)));
    }
    if (name == "AXFocusedUIElement") {
        if (!front || !front->focusedElement) return {AXError::noValue};
        return answer(Element{front->pid, front->focusedElement});
    }
    return {AXError::attributeUnsupported};
}

AXRead readApplication(const DesktopModel& model, const AppRecord& app, std::string_view name) {
    // Results injected for a name come before all else, so a failure can be staged for an
    // attribute that would otherwise be readable. The same rule opens readNode, perform and write.
    if (auto injected = app.readResults.find(std::string(name)); injected != app.readResults.end()) return {injected->second};
    if (name == "AXRole") return answer(AXValue::string("AXApplication"));
    if (name == "AXTitle") return app.name ? answer(AXValue::string(*app.name)) : AXRead{AXError::noValue};
    if (name == "AXWindows" || name == "AXChildren") {
        // Windows whose element cannot be found are left out without an error, so this list can be
        // shorter than app.windows. The menu bar is a child but not a window, and follows the
        // windows.
        std::vector<Element> items;
        for (int number : app.windows)
            if (auto window = windowElement(model, number)) items.push_back(*window);
        if (name == "AXChildren" && app.menuBar) items.push_back({app.pid, app.menuBar});
        return answer(AXValue::elements(items));
    }
    if (name == "AXFocusedWindow") return answer(windowElement(model, app.focusedWindow));
    if (name == "AXMainWindow") return answer(windowElement(model, app.mainWindow));
    if (name == "AXFocusedUIElement") {
        const ElementNode* node = model.element(app.focusedElement);
        return answer(node && !node->gone ? std::optional<Element>(handle(*node)) : std::nullopt);
    }
    if (name == "AXMenuBar") return answer(app.menuBar ? std::optional<Element>(Element{app.pid, app.menuBar}) : std::nullopt);
    if (name == "AXFrontmost") return answer(AXValue::boolean(model.frontmostPid() == app.pid));
    if (name == "AXHidden") return answer(AXValue::boolean(app.hidden));
    // Stored attributes come last, so one stored under a name handled above has no effect on
    // reads.
    if (auto stored = app.attributes.find(std::string(name)); stored != app.attributes.end()) return answer(stored->second);
    return {AXError::attributeUnsupported};
}

// Takes these values from the window record and not from the node, so a moved, resized or
// minimized window reads correctly without its node being updated. None means that the name is not
// kept there, and readNode goes on to the stored attributes.
std::optional<AXValue> windowAttribute(const DesktopModel& model, const ElementNode& node, std::string_view name) {
    const WindowRecord* window = model.window(node.windowNumber);
    if (!window) return std::nullopt;
    const AppRecord* app = model.app(node.pid);
    if (name == "AXPosition") return AXValue::point(window->bounds.origin());
    if (name == "AXSize") return AXValue::size(window->bounds.size());
    if (name == "AXTitle") return AXValue::string(window->title);
    if (name == "AXMinimized") return AXValue::boolean(window->minimized);
    if (name == "AXMain") return AXValue::boolean(app && app->mainWindow == window->number);
    if (name == "AXFocused") return AXValue::boolean(app && app->focusedWindow == window->number);
    return std::nullopt;
}

AXRead readNode(const DesktopModel& model, const ElementNode& node, std::string_view name, double now) {
    if (auto injected = node.readResults.find(std::string(name)); injected != node.readResults.end()) return {injected->second};
    if (name == "AXChildren") {
        // A sleeping application answers with success and an empty list, not with an error: its
        // windows look empty until it is woken. Just the window's own list is cut; a handle to a
        // node further down can still be read.
        if (node.windowNumber && asleep(model, node.pid)) return answer(AXValue::elements({}));
        return answer(AXValue::elements(childrenOf(model, node, now)));
    }
    if (name == "AXParent") {
        // A node without a parent sits directly below its application, so the chain of parents
        // ends at the application element.
        if (!node.parent) return answer(AXValue::element(Element::application(node.pid)));
        return answer(Element{node.pid, node.parent});
    }
    if (name == "AXWindow" || name == "AXTopLevelUIElement") return answer(windowAncestor(model, node));
    // Worked out from the menu for nodes that can open one, so it turns true only once the menu
    // shows, not at the press. For other nodes a stored value is used.
    if (name == "AXExpanded" && (node.openMenu || !node.options.empty()))
        return answer(AXValue::boolean(menuShown(model, node, now)));
    if (node.windowNumber)
        if (auto value = windowAttribute(model, node, name)) return answer(*value);
    if (auto stored = node.attributes.find(std::string(name)); stored != node.attributes.end()) return answer(stored->second);
    // These three count as supported but empty when nothing is stored; other missing names are
    // reported as unsupported.
    if (name == "AXTitle" || name == "AXDescription" || name == "AXHelp") return {AXError::noValue};
    return {AXError::attributeUnsupported};
}

// Looks the element up afresh, because it may have gone or its application ended while the message
// was waiting.
AXRead readLocked(const DesktopModel& model, Element element, std::string_view name, double now) {
    if (element.isSystemWide()) return readSystemWide(model, name);
    if (element.isApplication()) {
        const AppRecord* app = liveApp(model, element.pid);
        return app ? readApplication(model, *app, name) : AXRead{AXError::invalidElement};
    }
    const ElementNode* node = liveNode(model, element);
    return node ? readNode(model, *node, name, now) : AXRead{AXError::invalidElement};
}

std::string describe(const ElementNode& node) { return node.name.empty() ? unnamedElement(node.id) : node.name; }

// A missing role, or one that is not a string, gives an empty text, which matches none of the
// roles compared with it.
std::string roleOf(const ElementNode& node) {
    auto role = node.attributes.find("AXRole");
    if (role == node.attributes.end() || !role->second.asString()) return {};
    return *role->second.asString();
}

// Applies when the node's own settable set does not list the name. Focus can be set on every node,
// a value on the listed input roles, expansion on nodes with options, and the four geometry and
// state names on windows.
bool settableByDefault(const ElementNode& node, std::string_view name) {
    std::string role = roleOf(node);
    if (name == "AXFocused") return true;
    if (name == "AXValue")
        return role == "AXTextField" || role == "AXTextArea" || role == "AXComboBox" || role == "AXSearchField" ||
               role == "AXSlider" || role == "AXIncrementor";
    if (name == "AXSelected") return role == "AXRow" || role == "AXCell" || role == "AXOutline" || role == "AXTab";
    if (name == "AXExpanded") return !node.options.empty();
    if (node.windowNumber) return name == "AXPosition" || name == "AXSize" || name == "AXMain" || name == "AXMinimized";
    return false;
}

// Marks the menu and its items as gone instead of erasing them. Handles a caller still holds then
// fail as invalid, and record can still name the item whose press closed the menu. Clearing
// openMenu lets the next press open a new menu.
void closeMenu(DesktopModel& model, ElementNode& popup) {
    if (ElementNode* menu = model.element(popup.openMenu)) {
        menu->gone = true;
        for (auto item : menu->children)
            if (ElementNode* entry = model.element(item)) entry->gone = true;
    }
    popup.openMenu = 0;
}

std::uint64_t addNode(DesktopModel& model, ElementNode node) {
    node.id = model.nextElement++;
    // The id is copied out first, as the node is moved into the map on the next line.
    auto id = node.id;
    model.elements.emplace(id, std::move(node));
    return id;
}

// Builds the menu and its items as new nodes, so each opening has new ids and handles from an
// earlier one stay invalid. The menu is linked through openMenu, not through the popup's children,
// which lets childrenOf hold it back until it shows.
void openMenu(DesktopModel& model, ElementNode& popup, double now) {
    closeMenu(model, popup);
    // All that is needed from the popup is copied before the first addNode, and the popup is found
    // again by id at the end. The code thus does not rely on a reference outliving insertions into
    // the element map.
    auto popupId = popup.id;
    auto pid = popup.pid;
    std::vector<std::string> options = popup.options;
    // A popup without a full frame gets an empty Rect as its anchor, and the menu still opens.
    Rect anchor = frameOf(popup).value_or(Rect{});
    double rowHeight = 22;

    ElementNode menu;
    menu.pid = pid;
    menu.parent = popupId;
    menu.popup = popupId;
    menu.attributes.insert_or_assign("AXRole", AXValue::string("AXMenu"));
    // With an anchor of width 80 whose maxY() is 70, three options give a menu at y 70, 120 wide
    // and 66 high, with items at y 70, 92 and 114.
    menu.attributes.insert_or_assign("AXPosition", AXValue::point({anchor.x, anchor.maxY()}));
    menu.attributes.insert_or_assign(
        "AXSize", AXValue::size({std::max(anchor.width, 120.0), rowHeight * static_cast<double>(options.size())}));
    menu.actions = {"AXCancel"};
    auto menuId = addNode(model, std::move(menu));

    std::vector<std::uint64_t> items;
    for (std::size_t i = 0; i < options.size(); ++i) {
        ElementNode item;
        item.pid = pid;
        item.parent = menuId;
        item.attributes.insert_or_assign("AXRole", AXValue::string("AXMenuItem"));
        item.attributes.insert_or_assign("AXTitle", AXValue::string(options[i]));
        item.attributes.insert_or_assign("AXEnabled", AXValue::boolean(true));
        item.attributes.insert_or_assign("AXPosition",
                                         AXValue::point({anchor.x, anchor.maxY() + rowHeight * static_cast<double>(i)}));
        item.attributes.insert_or_assign("AXSize", AXValue::size({std::max(anchor.width, 120.0), rowHeight}));
        item.actions = {"AXPress", "AXCancel"};
        items.push_back(addNode(model, std::move(item)));
    }
    // The items could be made only after the menu had its id, which they carry as parent, so the
    // menu's own list is filled in afterwards.
    model.element(menuId)->children = std::move(items);
    ElementNode* again = model.element(popupId);
    again->openMenu = menuId;
    // The delay counts from the press. Until it ends, openMenu is already set, so a second press
    // does not open another menu.
    again->menuShowsAt = now + again->menuDelay;
}

// Goes from an item through its menu to the popup that opened it. A menu with no popup recorded,
// such as one that openMenu did not build, gives null, and pressing its items then changes
// nothing.
ElementNode* popupOf(DesktopModel& model, const ElementNode& item) {
    ElementNode* menu = model.element(item.parent);
    return menu && menu->popup ? model.element(menu->popup) : nullptr;
}

// The value keeps its kind: a boolean flips, a number goes from 0 to 1 and from anything else,
// such as 2, to 0. A missing value counts as off and becomes 1, as does one that is neither
// boolean nor number.
void toggle(ElementNode& node) {
    auto value = node.attributes.find("AXValue");
    if (value == node.attributes.end()) return void(node.attributes.insert_or_assign("AXValue", AXValue::number(1)));
    if (auto on = value->second.asBoolean())
        value->second = AXValue::boolean(!*on);
    else
        value->second = AXValue::number(value->second.asNumber().value_or(0) != 0 ? 0 : 1);
}

// The siblings are cleared first, and the pressed button is normally among them, so its own 1 has
// to be written last. Without a parent the button is simply switched on.
void pressRadio(DesktopModel& model, ElementNode& node) {
    if (ElementNode* parent = model.element(node.parent))
        for (auto sibling : parent->children)
            if (ElementNode* other = model.element(sibling); other && roleOf(*other) == "AXRadioButton")
                other->attributes.insert_or_assign("AXValue", AXValue::number(0));
    node.attributes.insert_or_assign("AXValue", AXValue::number(1));
}

// The front of windowOrder is the topmost window, where hitLocked starts. The old entry is removed
// first so that a window is not listed twice.
void raiseWindow(DesktopModel& model, int number) {
    auto& order = model.windowOrder;
    order.erase(std::remove(order.begin(), order.end(), number), order.end());
    order.insert(order.begin(), number);
}

void press(DesktopModel& model, ElementNode& node, double now) {
    std::string role = roleOf(node);
    if (!node.options.empty() || role == "AXPopUpButton") {
        // With menuOpens off the press has no effect, yet perform still reports success, as a
        // popup that ignores its press would. An open menu is left as it is rather than toggled.
        if (node.menuOpens && !node.openMenu) openMenu(model, node, now);
        return;
    }
    if (role == "AXCheckBox" || role == "AXSwitch") return toggle(node);
    if (role == "AXRadioButton") return pressRadio(model, node);
    if (role == "AXMenuItem")
        if (ElementNode* popup = popupOf(model, node)) {
            auto title = node.attributes.find("AXTitle");
            // With choiceLands off the menu closes while the popup keeps its old value, so success
            // of the press does not prove that the choice was taken. The title is copied over
            // before the menu closes.
            if (popup->choiceLands && title != node.attributes.end())
                popup->attributes.insert_or_assign("AXValue", title->second);
            closeMenu(model, *popup);
        }
}

std::int32_t perform(DesktopModel& model, ElementNode& node, std::string_view action, double now) {
    // An injected result replaces the action altogether: nothing is carried out, even if the code
    // is success, and the action need not be among those the node lists.
    if (auto injected = node.actionResults.find(std::string(action)); injected != node.actionResults.end())
        return injected->second;
    if (std::find(node.actions.begin(), node.actions.end(), action) == node.actions.end()) return AXError::actionUnsupported;
    // An inert node accepts its listed actions and does nothing, so a caller can notice it only by
    // reading the state afterwards.
    if (node.inert) return AXError::success;
    if (action == "AXPress")
        press(model, node, now);
    else if (action == "AXCancel") {
        // Cancel reaches the same popup from three places: the menu itself, which records its
        // popup, an item inside the menu, or the popup that has the menu open.
        if (ElementNode* popup = model.element(node.popup))
            closeMenu(model, *popup);
        else if (ElementNode* owner = popupOf(model, node))
            closeMenu(model, *owner);
        else if (node.openMenu)
            closeMenu(model, node);
    } else if (action == "AXRaise" && node.windowNumber) {
        // Raising reorders the windows and moves the focus within the application; it does not
        // make the application frontmost.
        raiseWindow(model, node.windowNumber);
        if (AppRecord* app = model.app(node.pid)) app->focusedWindow = node.windowNumber;
    }
    return AXError::success;
}

// With bounds of 0 and 10, 12 becomes 10 and -3 becomes 0. A bound that is missing or not a number
// sets no limit on its side.
double clampToRange(const ElementNode& node, double value) {
    auto bound = [&](const char* name) -> std::optional<double> {
        auto found = node.attributes.find(name);
        return found == node.attributes.end() ? std::nullopt : found->second.asNumber();
    };
    if (auto low = bound("AXMinValue"); low && value < *low) value = *low;
    if (auto high = bound("AXMaxValue"); high && value > *high) value = *high;
    return value;
}

// Keeps the application's focusedElement and the AXFocused flags in step: the element that had the
// focus loses its flag before the new one gets it. Focusing the same element again leaves its flag
// set.
void focus(DesktopModel& model, ElementNode& node) {
    AppRecord* app = model.app(node.pid);
    if (!app) return;
    if (ElementNode* previous = model.element(app->focusedElement); previous && previous != &node)
        previous->attributes.insert_or_assign("AXFocused", AXValue::boolean(false));
    app->focusedElement = node.id;
    node.attributes.insert_or_assign("AXFocused", AXValue::boolean(true));
}

// Writes to the record that windowAttribute reads from, so the next read shows the change. A value
// of the wrong kind is refused before anything is touched.
std::int32_t writeWindow(DesktopModel& model, ElementNode& node, std::string_view name, const AXValue& value) {
    WindowRecord* window = model.window(node.windowNumber);
    if (!window) return AXError::failure;
    if (name == "AXPosition") {
        auto p = value.asPoint();
        if (!p) return AXError::illegalArgument;
        window->bounds.x = p->x;
        window->bounds.y = p->y;
    } else if (name == "AXSize") {
        auto s = value.asSize();
        if (!s) return AXError::illegalArgument;
        window->bounds.width = s->width;
        window->bounds.height = s->height;
    } else if (name == "AXMain") {
        if (!value.asBoolean()) return AXError::illegalArgument;
        // Only true has an effect: a window becomes main by being chosen, and false leaves the
        // present main window in place.
        if (*value.asBoolean())
            if (AppRecord* app = model.app(node.pid)) app->mainWindow = window->number;
    } else if (name == "AXMinimized") {
        if (!value.asBoolean()) return AXError::illegalArgument;
        window->minimized = *value.asBoolean();
        // A minimized window has to leave the screen as well, and a restored one has to return,
        // since hittable tests both flags.
        window->onScreen = !window->minimized;
    }
    return AXError::success;
}

std::int32_t write(DesktopModel& model, ElementNode& node, std::string_view name, const AXValue& value) {
    std::string key(name);
    if (auto injected = node.writeResults.find(key); injected != node.writeResults.end()) return injected->second;
    // Separates two refusals: an attribute that exists but cannot be set gives failure, a name the
    // node does not have gives attributeUnsupported.
    bool known = node.attributes.count(key) || (node.windowNumber && windowAttribute(model, node, name));
    if (!node.settable.count(key) && !settableByDefault(node, name))
        return known ? AXError::failure : AXError::attributeUnsupported;
    if (node.inert) return AXError::success;
    // Must come before the checks on stored attributes: for a window these names live in its
    // record, and a value stored on the node would be hidden by it when read.
    if (node.windowNumber && windowAttribute(model, node, name)) return writeWindow(model, node, name, value);
    auto current = node.attributes.find(key);
    // A stored value fixes its kind: a checkbox that holds the number 1 refuses the boolean true.
    // A name with nothing stored yet takes any kind.
    if (current != node.attributes.end() && current->second.kind() != value.kind()) return AXError::illegalArgument;
    if (name == "AXFocused") {
        if (!value.asBoolean()) return AXError::illegalArgument;
        if (*value.asBoolean())
            focus(model, node);
        else
            node.attributes.insert_or_assign(key, value);
        return AXError::success;
    }
    if (name == "AXExpanded") {
        if (!value.asBoolean()) return AXError::illegalArgument;
        if (!*value.asBoolean()) closeMenu(model, node);
        return AXError::success;
    }
    // Only numbers are held within the node's bounds, so a slider with a maximum of 10 that is
    // sent 12 reports success and then reads 10. Other kinds are stored below as they are.
    if (name == "AXValue" && value.asNumber()) {
        node.attributes.insert_or_assign(key, AXValue::number(clampToRange(node, *value.asNumber())));
        return AXError::success;
    }
    node.attributes.insert_or_assign(key, value);
    return AXError::success;
}

std::int32_t writeApplication(DesktopModel& model, AppRecord& app, std::string_view name, const AXValue& value) {
    if (name == "AXFrontmost") {
        if (!value.asBoolean()) return AXError::illegalArgument;
        // Writing false is accepted but changes nothing, as it names no application to come
        // forward instead.
        if (*value.asBoolean()) model.frontmost = app.pid;
        return AXError::success;
    }
    if (name == "AXEnhancedUserInterface" || name == "AXManualAccessibility") {
        if (!value.asBoolean()) return AXError::illegalArgument;
        // Storing AXEnhancedUserInterface as true is what asleep looks for, so from the next read
        // on the windows list their children.
        app.attributes.insert_or_assign(std::string(name), value);
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

// Refused messages are recorded too, together with the result the caller gets. The node is looked
// up without regard to gone, so an item that vanished through its own press keeps its name in the
// record.
void record(DesktopModel& model, Element element, std::string effect, std::optional<AXValue> value, std::int32_t result) {
    std::string name = element.isApplication() ? "" : unnamedElement(element.node);
    if (const ElementNode* node = model.element(element.node)) name = describe(*node);
    appendRecent(model.effects, EffectRecord{element.pid, name, std::move(effect), std::move(value), result});
}

std::optional<Element> deepest(const DesktopModel& model, const ElementNode& node, Point point, double now) {
    auto children = childrenOf(model, node, now);
    // Later children lie above earlier ones, so the search runs backwards and the first hit is the
    // topmost.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        const ElementNode* inner = model.element(child->node);
        // An element listed under a second parent is hit where it is described, so a
        // cycle of such lists ends.
        if (!inner || inner->parent != node.id) continue;
        auto frame = frameOf(*inner);
        // A child whose frame misses the point is skipped with all it contains. A child without a
        // frame is searched all the same, but cannot be the answer itself: a button inside such a
        // group is found, and a miss inside it moves on to the next sibling.
        if (frame && !frame->contains(point)) continue;
        if (auto found = deepest(model, *inner, point, now)) return found;
        if (frame) return *child;
    }
    return std::nullopt;
}

// A point that meets no inner element still belongs to the window, so the window's own element is
// the answer.
std::optional<Element> hitWindow(const DesktopModel& model, const WindowRecord& window, Point point, double now) {
    const ElementNode* node = model.element(window.element);
    if (!node || node->gone) return std::nullopt;
    if (auto inner = deepest(model, *node, point, now)) return inner;
    return handle(*node);
}

bool hittable(const WindowRecord& window, Point point) {
    return window.onScreen && !window.minimized && window.alpha > 0 && !window.ignoresMouse && window.bounds.contains(point);
}

// Goes from the front window to the back, and the first one that can be hit decides. If its
// application has ended or it has no element, the answer is noValue, and windows behind it are not
// tried.
std::pair<std::int32_t, std::optional<Element>> hitLocked(const DesktopModel& model, Element root, Point point, double now) {
    for (int number : model.windowOrder) {
        const WindowRecord* window = model.window(number);
        if (!window || !hittable(*window, point)) continue;
        // For a root within one application, windows of others are passed over and do not block,
        // so a window covered by another application can still be hit.
        if (!root.isSystemWide() && window->pid != root.pid) continue;
        if (!liveApp(model, window->pid)) return {AXError::noValue, std::nullopt};
        auto element = hitWindow(model, *window, point, now);
        if (!element) return {AXError::noValue, std::nullopt};
        return {AXError::success, element};
    }
    return {AXError::noValue, std::nullopt};
}

} // namespace

bool Accessibility::isProcessTrusted() const {
    return desktop_.read([](const DesktopModel& model) { return model.permissions.accessibility; });
}

// Grants permission only if the prepared answer is "granted". Any other answer, or none, leaves
// the permission as it stands, so a permission already given is not taken away.
bool Accessibility::requestTrust() {
    return desktop_.change([](DesktopModel& model) {
        auto answer = model.permissions.answers.find("accessibility");
        if (answer != model.permissions.answers.end() && answer->second.answer == "granted")
            model.permissions.accessibility = true;
        return model.permissions.accessibility;
    });
}

std::int32_t Accessibility::setMessagingTimeout(Element element, float seconds) {
    // The negated comparison refuses NaN along with negative numbers; 0 is accepted.
    if (!(seconds >= 0)) return AXError::illegalArgument;
    Reach r = desktop_.read([&](const DesktopModel& model) { return reach(model, element); });
    // Only a dead target is refused. A missing permission does not stop the time-out from being
    // stored.
    if (r.result == AXError::invalidElement) return r.result;
    desktop_.setMessagingTimeout(element, seconds);
    return AXError::success;
}

AXRead Accessibility::copyAttribute(Element element, std::string_view attribute) {
    // An element that answers at once is read under one lock: no time passes, so its
    // time-out cannot matter. Walks of large windows read thousands of them.
    double now = desktop_.time().uptime();
    // Gives none whenever a failure or a wait is involved, and leaves those to deliver, so both
    // are handled in one place. A result such as attributeUnsupported is a full answer and is
    // returned from here.
    auto atOnce = [&](const DesktopModel& model) -> std::optional<AXRead> {
        if (!model.permissions.accessibility) return std::nullopt;
        if (element.isSystemWide()) return readSystemWide(model, attribute);
        const AppRecord* app = liveApp(model, element.pid);
        if (!app || app->silent) return std::nullopt;
        if (element.isApplication()) {
            if (app->latency > 0) return std::nullopt;
            return readApplication(model, *app, attribute);
        }
        const ElementNode* node = model.element(element.node);
        // The same tests as in liveNode, without a second lookup of the application found above. A
        // node's own latency of 0 lets it answer here even in a slow application.
        if (!node || node->gone || node->pid != element.pid || node->silent || node->latency.value_or(app->latency) > 0)
            return std::nullopt;
        return readNode(model, *node, attribute, now);
    };
    // Counts only if an answer was given; otherwise deliver counts the message, and it would be
    // counted twice.
    auto immediate = desktop_.note([&](DesktopModel& model) {
        auto answered = atOnce(model);
        if (answered) received(model, element);
        return answered;
    });
    if (immediate) return std::move(*immediate);
    if (auto failed = deliver(desktop_, element, wait_)) return {*failed};
    // The time is taken again after the wait, as it decides whether a menu shows. A message sent
    // at 4.8 with a latency of 0.3 is read at 5.1 and sees a menu that shows from 5.0.
    now = desktop_.time().uptime();
    return desktop_.read([&](const DesktopModel& model) { return readLocked(model, element, attribute, now); });
}

std::pair<std::int32_t, std::vector<std::string>> Accessibility::attributeNames(Element element) {
    if (auto failed = deliver(desktop_, element, wait_)) return {*failed, {}};
    return desktop_.read([&](const DesktopModel& model) -> std::pair<std::int32_t, std::vector<std::string>> {
        if (element.isSystemWide()) return {AXError::success, {"AXRole", "AXFocusedApplication", "AXFocusedUIElement"}};
        if (element.isApplication())
            return {AXError::success,
                    {"AXRole", "AXTitle", "AXChildren", "AXWindows", "AXFocusedWindow", "AXMainWindow", "AXFocusedUIElement",
                     "AXMenuBar", "AXFrontmost", "AXHidden"}};
        const ElementNode* node = liveNode(model, element);
        if (!node) return {AXError::invalidElement, {}};
        // Starts with the names readNode works out itself and then adds the stored ones. A window
        // often stores names such as AXTitle too, so those already listed are skipped.
        std::vector<std::string> names = {"AXChildren", "AXParent"};
        if (windowAncestor(model, *node)) names.insert(names.end(), {"AXWindow", "AXTopLevelUIElement"});
        if (node->windowNumber)
            names.insert(names.end(), {"AXPosition", "AXSize", "AXTitle", "AXMinimized", "AXMain", "AXFocused"});
        for (const auto& [name, value] : node->attributes)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        return {AXError::success, names};
    });
}

std::pair<std::int32_t, std::vector<std::string>> Accessibility::actionNames(Element element) {
    if (auto failed = deliver(desktop_, element, wait_)) return {*failed, {}};
    return desktop_.read([&](const DesktopModel& model) -> std::pair<std::int32_t, std::vector<std::string>> {
        // Applications and the system-wide element have no actions, which is an empty list with
        // success and not an error.
        if (element.isSystemWide() || element.isApplication()) return {AXError::success, {}};
        const ElementNode* node = liveNode(model, element);
        if (!node) return {AXError::invalidElement, {}};
        return {AXError::success, node->actions};
    });
}

std::int32_t Accessibility::setAttribute(Element element, std::string_view attribute, const AXValue& value) {
    auto failed = deliver(desktop_, element, wait_);
    // A time-out ends the call here only if the target is hung. For a slow one the change below
    // still runs: with a latency of 3 and a time-out of 1 the caller gets cannotComplete, and the
    // attribute is changed nonetheless. Retrying after cannotComplete can therefore apply an
    // effect twice.
    if (failed && !(*failed == AXError::cannotComplete && happensLate(desktop_, element))) return *failed;
    return desktop_.change([&](DesktopModel& model) {
        std::int32_t result = AXError::attributeUnsupported;
        if (element.isApplication()) {
            AppRecord* app = model.app(element.pid);
            result = app && !app->terminated ? writeApplication(model, *app, attribute, value) : AXError::invalidElement;
        } else if (!element.isSystemWide()) {
            // liveNode checks the handle but gives a const node, so the node is fetched again by
            // id for writing.
            ElementNode* node = liveNode(model, element) ? model.element(element.node) : nullptr;
            result = node ? write(model, *node, attribute, value) : AXError::invalidElement;
        }
        // The caller stopped waiting before the outcome was known, so the time-out replaces the
        // real result, both in the return value and in the record.
        if (failed) result = *failed;
        record(model, element, "set " + std::string(attribute), value, result);
        return result;
    });
}

std::int32_t Accessibility::performAction(Element element, std::string_view action) {
    auto failed = deliver(desktop_, element, wait_);
    // A slow target still carries out the action, as in setAttribute. This matters more here,
    // since a second AXPress on a checkbox undoes the first.
    if (failed && !(*failed == AXError::cannotComplete && happensLate(desktop_, element))) return *failed;
    // Taken after the wait, so the delay of a menu that this press opens starts when the action
    // takes place and not when the message was sent.
    double now = desktop_.time().uptime();
    return desktop_.change([&](DesktopModel& model) {
        std::int32_t result = AXError::actionUnsupported;
        if (!element.isSystemWide() && !element.isApplication()) {
            ElementNode* node = liveNode(model, element) ? model.element(element.node) : nullptr;
            result = node ? perform(model, *node, action, now) : AXError::invalidElement;
        }
        if (failed) result = *failed;
        record(model, element, std::string(action), std::nullopt, result);
        return result;
    });
}

std::pair<std::int32_t, std::optional<Element>> Accessibility::elementAtPosition(Element root, Point point) {
    if (auto failed = deliver(desktop_, root, wait_)) return {*failed, std::nullopt};
    if (root.isSystemWide()) {
        // The system-wide element asks the application under the point, which may be slow to answer.
        auto owner =
            desktop_.read([&](const DesktopModel& model) { return hitLocked(model, root, point, desktop_.time().uptime()); });
        // The owner's latency applies, but the time-out is that of the root the caller asked. If
        // nothing was hit there is no one to wait for, and the search below gives the noValue.
        if (owner.second)
            if (auto failed = deliver(desktop_, Element::application(owner.second->pid), wait_, root))
                return {*failed, std::nullopt};
    }
    // The search is repeated with the new time, because windows may have moved and menus appeared
    // while the owner was answering.
    double now = desktop_.time().uptime();
    return desktop_.read([&](const DesktopModel& model) { return hitLocked(model, root, point, now); });
}

// Sends no message: there is no wait, no count and no need for permission. For an application that
// has ended the pid comes back along with invalidElement, while a node that is gone gives 0.
std::pair<std::int32_t, std::int32_t> Accessibility::pid(Element element) {
    return desktop_.read([&](const DesktopModel& model) -> std::pair<std::int32_t, std::int32_t> {
        if (element.isSystemWide()) return {AXError::illegalArgument, 0};
        if (element.isApplication())
            return {liveApp(model, element.pid) ? AXError::success : AXError::invalidElement, element.pid};
        const ElementNode* node = liveNode(model, element);
        if (!node) return {AXError::invalidElement, 0};
        return {AXError::success, node->pid};
    });
}

} // namespace platform::desktop
