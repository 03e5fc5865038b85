/*
 * Answers permission queries from the desktop model and turns the scripted answers of the person
 * into new statuses. statusLocked and apply translate between key strings and stored fields, and
 * run inside a read or change of the desktop. Calls that can last first copy what they need out of
 * the model in one read, then wait on the object from desktop_.waits() with no read or change
 * open, and touch the desktop again only inside its use(). When a wait returns false, the call
 * ends without changing any permission.
 */
#include "platform/desktop/Privacy.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/ScriptedApplications.h"

namespace platform::desktop {

namespace {

const std::string automationPrefix = "automation:";

std::string automationWord(std::int32_t status) {
    switch (status) {
    case automationStatus::granted: return "granted";
    case automationStatus::denied: return "denied";
    case automationStatus::notDetermined: return "notDetermined";
    default: return std::to_string(status);
    }
}

// An application without an entry counts as undecided, not denied, so it can still be put to the
// person.
std::int32_t automationOf(const Permissions& permissions, const std::string& bundleId) {
    auto found = permissions.automation.find(bundleId);
    return found == permissions.automation.end() ? automationStatus::notDetermined : found->second;
}

// Must run inside a read or change. An unknown key reads as "denied". For
// "automation:com.example.notes" the 11 characters of the prefix are cut off and
// "com.example.notes" is looked up.
std::string statusLocked(const Permissions& permissions, const std::string& key) {
    auto flag = [](bool granted) { return std::string(granted ? "granted" : "denied"); };
    if (key == "accessibility") return flag(permissions.accessibility);
    if (key == "screenRecording") return flag(permissions.screenRecording);
    if (key == "inputMonitoring") return flag(permissions.inputMonitoring);
    if (key == "calendars") return permissions.calendars;
    if (key == "reminders") return permissions.reminders;
    if (key == "contacts") return permissions.contacts;
    if (key.rfind(automationPrefix, 0) == 0)
        return automationWord(automationOf(permissions, key.substr(automationPrefix.size())));
    return "denied";
}

// The inverse of statusLocked, though not every word survives. The three flag keys keep only
// whether the word is "granted", the data kinds store the word as it is, and automation turns any
// word but "granted" and "denied" into notDetermined. An unknown key changes nothing.
void apply(Permissions& permissions, const std::string& key, const std::string& status) {
    bool granted = status == "granted";
    if (key == "accessibility")
        permissions.accessibility = granted;
    else if (key == "screenRecording")
        permissions.screenRecording = granted;
    else if (key == "inputMonitoring")
        permissions.inputMonitoring = granted;
    else if (key == "calendars")
        permissions.calendars = status;
    else if (key == "reminders")
        permissions.reminders = status;
    else if (key == "contacts")
        permissions.contacts = status;
    else if (key.rfind(automationPrefix, 0) == 0)
        permissions.automation[key.substr(automationPrefix.size())] =
            granted ? automationStatus::granted
                    : (status == "denied" ? automationStatus::denied : automationStatus::notDetermined);
}

bool isDataKind(const std::string& kind) { return kind == "calendars" || kind == "reminders"; }

// "notDetermined" and any unknown word both give 0.
int eventKitStatus(const std::string& word) {
    if (word == "restricted") return 1;
    if (word == "denied") return 2;
    if (word == "full") return 3;
    if (word == "writeOnly") return 4;
    return 0;
}

// Delays are stored in milliseconds and pause takes seconds: 250 becomes 0.25, and a key without
// an entry gives 0.
double delayOf(const Permissions& permissions, const std::string& key) {
    auto found = permissions.delaysMs.find(key);
    return found == permissions.delaysMs.end() ? 0 : found->second / 1000.0;
}

} // namespace

std::string Privacy::status(const std::string& key) const {
    return desktop_.read([&](const DesktopModel& model) { return statusLocked(model.permissions, key); });
}

std::optional<std::string> Privacy::ask(const std::string& key) {
    // Lookup, store and read back happen in one change. The returned word is the stored form, not
    // the raw answer: "full" given for "accessibility" is stored as false and comes back as
    // "denied". The answer's afterMs is not waited for here.
    return desktop_.change([&](DesktopModel& model) -> std::optional<std::string> {
        auto answer = model.permissions.answers.find(key);
        if (answer == model.permissions.answers.end()) return std::nullopt;
        apply(model.permissions, key, answer->second.answer);
        return statusLocked(model.permissions, key);
    });
}

std::int32_t Privacy::automationPermission(const Descriptor& target, bool askUserIfNeeded) {
    auto waits = desktop_.waits();
    // Copies, so nothing refers into the model once the read ends. An empty bundle means there is
    // no running application to ask about.
    struct Read {
        std::optional<std::string> bundle;
        std::int32_t status = automationStatus::notRunning;
        double delay = 0;
        std::optional<PermissionAnswer> answer;
    };
    Read read = desktop_.read([&](const DesktopModel& model) {
        Read r;
        r.bundle = addressedBundle(model, target);
        if (!r.bundle) return r;
        bool runs = false;
        // Terminated applications can still be listed, so a matching bundle id alone is not
        // enough; one live entry is.
        for (const auto& app : model.apps)
            if (!app.terminated && app.bundleId == *r.bundle) runs = true;
        if (!runs) {
            r.bundle.reset();
            return r;
        }
        r.status = automationOf(model.permissions, *r.bundle);
        r.delay = delayOf(model.permissions, automationPrefix + *r.bundle);
        auto answer = model.permissions.answers.find(automationPrefix + *r.bundle);
        if (answer != model.permissions.answers.end()) r.answer = answer->second;
        return r;
    });
    if (!read.bundle) return automationStatus::notRunning;
    std::string key = automationPrefix + *read.bundle;
    // A decided application is answered from the first read, and no question is opened.
    if (askUserIfNeeded && read.status != automationStatus::notDetermined) return read.status;
    if (!askUserIfNeeded) {
        // macOS holds the plain read while the person is being asked about the app.
        if (!waits->pause(read.delay) || !waits->whileAsking(key)) return automationStatus::notDetermined;
        // Read again after the waits, because the question that was open may have changed the
        // status meanwhile. The earlier value stands only if use does not run the callback.
        std::int32_t status = read.status;
        waits->use(
            [&] { status = desktop_.read([&](const DesktopModel& m) { return automationOf(m.permissions, *read.bundle); }); });
        return status;
    }
    // From here until finishAsking, plain reads that reach whileAsking with the same key are held.
    // Without a scripted answer the question is never finished, so they stay held.
    waits->beginAsking(key);
    if (!read.answer) {
        waits->forever();
        return automationStatus::notDetermined;
    }
    std::int32_t status = automationStatus::notDetermined;
    // An afterMs of 1500 waits 1.5 seconds. If the pause is cut short, the permission stays as it
    // was and notDetermined is returned, but finishAsking below still runs and releases the held
    // reads.
    if (waits->pause(read.answer->afterMs / 1000.0))
        waits->use([&] {
            status = desktop_.change([&](DesktopModel& m) {
                apply(m.permissions, key, read.answer->answer);
                return automationOf(m.permissions, *read.bundle);
            });
        });
    waits->finishAsking(key);
    return status;
}

int Privacy::authorizationStatus(const std::string& kind) {
    auto waits = desktop_.waits();
    double delay = desktop_.read([&](const DesktopModel& m) { return delayOf(m.permissions, kind); });
    int status = 0;
    // A pause cut short gives 0, the same number as not determined.
    if (!waits->pause(delay)) return status;
    // The status is read after the delay, so a change made during it is seen. The local variable
    // hides the method of the same name, hence this->.
    waits->use([&] { status = eventKitStatus(this->status(kind)); });
    return status;
}

std::optional<AccessAnswer> Privacy::requestAccess(const std::string& kind) {
    // Any other kind is refused at once, with no error text.
    if (!isDataKind(kind)) return AccessAnswer{};
    auto waits = desktop_.waits();
    struct Read {
        std::string status;
        std::optional<PermissionAnswer> answer;
    };
    Read read = desktop_.read([&](const DesktopModel& m) {
        Read r{statusLocked(m.permissions, kind), std::nullopt};
        auto answer = m.permissions.answers.find(kind);
        if (answer != m.permissions.answers.end()) r.answer = answer->second;
        return r;
    });
    // Only "full" counts as granted; "writeOnly" is a decided status and answers false.
    if (read.status != "notDetermined") return AccessAnswer{read.status == "full", std::nullopt};
    if (!read.answer) {
        waits->forever();
        return std::nullopt;
    }
    // Filled only inside use, so a wait that is cut short returns none and leaves the permission
    // undecided.
    std::optional<AccessAnswer> out;
    if (waits->pause(read.answer->afterMs / 1000.0))
        waits->use([&] {
            desktop_.change([&](DesktopModel& m) { apply(m.permissions, kind, read.answer->answer); });
            out = AccessAnswer{read.answer->answer == "full", read.answer->error};
        });
    return out;
}

} // namespace platform::desktop
