#pragma once

#include "platform/desktop/AXValue.h"
#include "platform/desktop/Geometry.h"
#include "platform/desktop/KeyIndex.h"
#include "platform/desktop/Screen.h"
#include "platform/desktop/ScriptedData.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The simulated machine as plain data: what the desktop description holds and what
// the programs change. `Desktop` guards one model and serves it through the
// accessibility, window-server, workspace, input and capture interfaces.
namespace platform::desktop {

// How many of their most recent entries the model's logs keep (the input events, the
// effects and the Apple events delivered): more than any reader looks back, few enough
// that a program running for days neither grows nor writes a longer state file.
inline constexpr std::size_t recentLogEntries = 1000;

// Appends to a log, dropping its oldest entries beyond `recentLogEntries`.
template <class T>
void appendRecent(std::vector<T>& log, T entry) {
    if (log.size() >= recentLogEntries)
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - recentLogEntries + 1));
    log.push_back(std::move(entry));
}

struct Settings {
    bool darkAppearance = false;
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool menuBarHidden = false;
    std::string osVersion = "14.5";
};

// What the person answers when a program asks about a permission: the answer word,
// how long after the question it comes (milliseconds), and for a calendar or
// reminders request the error it ends with.
struct PermissionAnswer {
    std::string answer;
    double afterMs = 0;
    std::optional<std::string> error;

    bool operator==(const PermissionAnswer&) const = default;
};

// Automation statuses as the Apple Event Manager gives them.
namespace automationStatus {
inline constexpr std::int32_t granted = 0;
inline constexpr std::int32_t denied = -1743;
inline constexpr std::int32_t notDetermined = -1744;
inline constexpr std::int32_t notRunning = -600;
} // namespace automationStatus

// Privacy permissions. An empty description grants nothing.
struct Permissions {
    bool accessibility = false;
    bool screenRecording = false;
    bool inputMonitoring = false;
    // bundle id -> status: 0 granted, -1743 denied, -1744 not determined (the default),
    // or any other status the system might give.
    std::map<std::string, std::int32_t> automation;
    std::string calendars = "notDetermined"; // "full", "writeOnly", "denied", "restricted", "notDetermined"
    std::string reminders = "notDetermined";
    std::string contacts = "notDetermined"; // "authorized", "denied", "restricted", "notDetermined"
    // What the person answers when a program asks (same keys and words as above,
    // automation as "automation:<bundle id>"); a question not listed is never answered.
    std::map<std::string, PermissionAnswer> answers;
    // Milliseconds a status read takes that asks nobody, by "automation:<bundle id>",
    // "calendars" or "reminders".
    std::map<std::string, double> delaysMs;
};

// Faults of the screen capture service, for tests: each answer can fail with a
// description, the capture can come back without an image, and both answers can
// arrive late (on the capture's own thread, in real time).
struct CaptureFaults {
    std::optional<std::string> contentError; // the shareable content fails with this text
    std::optional<std::string> imageError;   // the capture fails with this text
    bool noImage = false;
    long long delayMs = 0;

    bool operator==(const CaptureFaults&) const = default;
};

enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };

// One accessibility element. Stored attributes hold what the description gave and
// what programs wrote; structural attributes (children, parent, window) are derived.
struct ElementNode {
    std::uint64_t id = 0;
    std::int32_t pid = 0;
    std::string name;         // the description's id, unique within its application
    std::uint64_t parent = 0; // 0: the application element
    std::vector<std::uint64_t> children;
    // Elements described elsewhere in the application that are children here too (a
    // second parent, or a cycle), listed after the own children; each keeps its parent.
    std::vector<std::uint64_t> childRefs;
    std::map<std::string, AXValue> attributes;
    std::vector<std::string> actions;
    std::set<std::string> settable;
    std::map<std::string, std::int32_t> readResults;   // injected result of reading an attribute
    std::map<std::string, std::int32_t> writeResults;  // ... of writing one
    std::map<std::string, std::int32_t> actionResults; // ... of performing an action
    std::optional<double> latency;                     // seconds each message takes; none: the application's
    bool silent = false;                               // never answers: every message times out
    bool gone = false;                                 // removed from its application: messages fail as invalid
    bool inert = false;                                // accepts actions and writes but nothing changes
    int windowNumber = 0;                              // the window-server window this element is, or 0

    // A popup button's menu: its choices, when the menu appears after a press, and
    // whether choosing an entry changes the popup's value.
    std::vector<std::string> options;
    double menuDelay = 0;
    bool menuOpens = true;
    bool choiceLands = true;
    std::uint64_t openMenu = 0;
    double menuShowsAt = 0;  // uptime from which the open menu is a child
    std::uint64_t popup = 0; // for a menu opened by a popup: that popup
};

struct WindowRecord {
    int number = 0;
    std::int32_t pid = 0;
    std::string title;
    Rect bounds;
    int layer = 0;
    double alpha = 1;
    bool onScreen = true;
    bool minimized = false;
    bool ignoresMouse = false; // clicks pass through it to the window below
    std::string color;         // "#rrggbb" fill of the content; empty: the appearance's default
    bool clear = false;        // the content has no fill: captures show only what it draws
    std::string image;         // PNG file shown as the content, resolved to an absolute path
    std::uint64_t element = 0;
};

struct AppRecord {
    std::int32_t pid = 0;
    std::optional<std::string> name;
    std::optional<std::string> bundleId;
    std::optional<std::string> path; // the application bundle
    std::optional<std::string> executablePath;
    ActivationPolicy policy = ActivationPolicy::regular;
    std::optional<double> launchDate; // seconds since 1970
    bool terminated = false;
    bool hidden = false;
    std::vector<int> windows; // window numbers, in the application's order
    std::optional<int> focusedWindow;
    std::optional<int> mainWindow;
    std::uint64_t focusedElement = 0;
    std::uint64_t menuBar = 0;
    std::map<std::string, AXValue> attributes; // further attributes of the application element
    std::map<std::string, std::int32_t> readResults;
    double latency = 0;
    bool silent = false;
    // Accessibility messages that reached it, answered or not; not written back.
    std::uint64_t messagesReceived = 0;
    // Its windows show no children until a program sets AXEnhancedUserInterface on it,
    // as browsers that build their accessibility tree only when asked.
    bool treeNeedsWake = false;
    // Launching: done, or done from this uptime on (an app opened with a launch time).
    bool finishedLaunching = true;
    std::optional<double> finishesLaunchingAt;
};

struct InstalledApp {
    std::string bundleId;
    std::string name;
    std::string path;
    std::optional<std::string> executablePath;
    ActivationPolicy policy = ActivationPolicy::regular;
    std::int32_t pid = 0; // the process id a launch gets; 0: the next free one
    std::optional<std::string> launchError;
    double launchDelay = 0; // seconds a launch takes before the application runs
    // An open request without waiting: it completes `openMs` after it was made, and
    // the application finishes launching `launchMs` after that.
    double openMs = 0;
    double launchMs = 0;
};

// One synthetic input event as it was posted.
struct InputEvent {
    int type = 0; // the platform's event type numbers (1 left down ... 10 key down, 11 key up, 12 flags changed, 22 scroll)
    Point location;
    int button = 0;
    long long clickState = 0;
    int keyCode = 0;
    std::uint64_t flags = 0;
    std::string text; // the Unicode string of a key event, UTF-8
    int scrollUnits = 0;
    std::vector<std::int32_t> wheels;
    std::int32_t targetPid = 0; // 0: posted system-wide
};

// One accessibility effect a program performed (an action or an attribute write).
struct EffectRecord {
    std::int32_t pid = 0;
    std::string element; // the element's description id, or "#" and its node number
    std::string effect;  // the action name, or "set " and the attribute name
    std::optional<AXValue> value;
    std::int32_t result = 0;
};

struct DesktopModel {
    std::vector<Screen> screens;
    Settings settings;
    Permissions permissions;
    Point pointer;
    std::vector<AppRecord> apps;
    std::int32_t frontmost = 0; // pid of the frontmost application, 0 for none
    // The application that holds the keyboard focus, as the system-wide element names
    // it: a pid, or 0 for none. Unset: the frontmost application.
    std::optional<std::int32_t> focusedApplication;
    CaptureFaults captureFaults;
    std::vector<WindowRecord> windows;
    std::vector<int> windowOrder; // every window number, front to back
    std::unordered_map<std::uint64_t, ElementNode> elements;
    std::uint64_t nextElement = 1;
    std::vector<InstalledApp> installed;
    std::vector<ProcessRecord> processes;
    ScriptedApps scripted;
    Scripting scripting;
    std::vector<SentAppleEvent> appleEvents; // the recent events delivered, in order; not written back
    std::uint64_t nextScriptedId = 1;        // for ids of new notes, reminders and events
    std::vector<Contact> contacts;
    std::string contactsRegion;
    Media media;
    std::vector<InputEvent> events;
    std::vector<EffectRecord> effects;

    AppRecord* app(std::int32_t pid);
    const AppRecord* app(std::int32_t pid) const;
    WindowRecord* window(int number);
    const WindowRecord* window(int number) const;
    ProcessRecord* process(std::int32_t pid);
    const ProcessRecord* process(std::int32_t pid) const;
    ElementNode* element(std::uint64_t id);
    const ElementNode* element(std::uint64_t id) const;
    // The node the application calls `name`, or 0.
    std::uint64_t elementNamed(std::int32_t pid, const std::string& name) const;
    std::int32_t frontmostPid() const; // 0 when no application is frontmost, or it has ended

    // The look-ups by pid and number stay constant-time with hundreds of thousands of
    // records. Appending needs nothing; any other change to those vectors calls this.
    void forgetIndexes();
    // The records those look-ups have read so far, for tests that count their cost.
    std::size_t lookupRecordsRead() const;

private:
    KeyIndex<AppRecord, std::int32_t, &AppRecord::pid> appIndex_;
    KeyIndex<WindowRecord, int, &WindowRecord::number> windowIndex_;
    KeyIndex<ProcessRecord, std::int32_t, &ProcessRecord::pid> processIndex_;
};

} // namespace platform::desktop
