/*
 * Decides whether a browser window shows one of the web app's origins and throws if it does.
 * refuseVeskTab reads the window's page addresses through browserRead, then hands the result to a
 * Firefox or a general wait loop that may read again, and judges the last read. The loops share
 * the request's tab-wait record, which must have been reset for the request, and so spend one
 * common time budget. Firefox may also need its accessibility woken, which is remembered per
 * process across requests.
 */
#include "hands-executor/ax/TabGuard.h"

#include "hands-executor/ax/GuardConstants.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/ax/VeskIdentity.h"

#include <algorithm>
#include <charconv>

namespace hands {

namespace {

namespace AXError = platform::desktop::AXError;

double now(const OwnWindowGuard& guard) { return handsUptimeMs(guard.desktop); }

// The match ends at a dot or at the end of the identifier: the entry "a.b" covers "a.b" and
// "a.b.c" but not "a.bc".
bool startsWithEntry(const std::string& bundleId, std::string_view entry) {
    return bundleId == entry || (bundleId.size() > entry.size() && bundleId.starts_with(entry) && bundleId[entry.size()] == '.');
}

bool foundVesk(const OwnWindowGuard& guard, const BrowserRead& read) {
    return std::any_of(read.addresses.begin(), read.addresses.end(),
                       [&](const std::string& address) { return namesVeskOrigin(guard, address); });
}

// Compares with the generation that resetVeskTabWait stored, so a record left from an earlier
// request would make the current one look cancelled.
void checkCancelled(const OwnWindowGuard& guard) {
    if (guard.cancellation.current() != guard.veskTabWait.generation) throw Failure::cancelled();
}

void pause(const OwnWindowGuard& guard) { guard.desktop.time().wait(veskTabRereadPause); }

BrowserRead readOf(OwnWindowGuard& guard, const std::optional<Element>& window, bool firefox) {
    // Without a window the read is empty and not whole, so the loops do not take it for a complete
    // answer.
    return window ? browserRead(guard, *window, firefox) : BrowserRead{};
}

bool otherBrowser(OwnWindowGuard& guard, std::int32_t pid, bool rereadIfEmpty, const WindowSupplier& window,
                  std::optional<Element> current, BrowserRead& read) {
    VeskTabWait& wait = guard.veskTabWait;
    // Waiting is for a read without addresses, and a pair of process and window gets it once per
    // request; later checks of the same window return at once.
    if (!rereadIfEmpty || !read.addresses.empty() || veskTabOtherSettled(guard, pid, current)) return false;
    startVeskTabWait(guard);
    wait.otherSettled.emplace_back(pid, current);
    // The settle time is cut off at the end of the request's shared wait, however many windows ask
    // for one.
    double deadline = std::min(wait.ends, now(guard) + veskTabFirefoxSettleMs);
    bool waited = false;
    while (!foundVesk(guard, read) && read.addresses.empty() && now(guard) < deadline) {
        checkCancelled(guard);
        pause(guard);
        ++wait.otherRereads;
        current = window();
        if (!veskTabOtherSettled(guard, pid, current)) {
            // A window seen for the first time gets a settle of its own.
            wait.otherSettled.emplace_back(pid, current);
            deadline = std::min(wait.ends, now(guard) + veskTabFirefoxSettleMs);
        }
        read = readOf(guard, current, false);
        waited = true;
    }
    // A cancel can come during the last pause or read, after the loop's own check.
    checkCancelled(guard);
    return waited;
}

bool firefoxBrowser(OwnWindowGuard& guard, std::int32_t pid, const WindowSupplier& window, std::optional<Element> current,
                    BrowserRead& read) {
    VeskTabWait& wait = guard.veskTabWait;
    if (foundVesk(guard, read)) return false;
    // A complete read with addresses, none of them the web app's, is an answer already. With an
    // incomplete one the web app's page could still be among the parts not read, so the loop goes
    // on.
    if (!read.addresses.empty() && read.whole) return false;
    enum class Mode { wake, settle, plain };
    Mode mode = Mode::plain;
    double span = veskTabFirefoxRereadMs;
    // The wake stands last because it has an effect: it is tried when no address was found and the
    // shared wait still has room for the wake's full messaging timeout.
    if (read.addresses.empty() && wait.ends >= now(guard) + firefoxWakeTimeout * 1000.0 && wakeFirefoxAccessibility(guard, pid)) {
        mode = Mode::wake;
    } else if (current && read.whole && read.addresses.empty() && read.webAreas == 0 && !wait.settled) {
        // The window answered in full but has no web area yet, so it gets a short time to show
        // one, once per request.
        wait.settled = true;
        mode = Mode::settle;
        span = veskTabFirefoxSettleMs;
    }
    bool woke = mode == Mode::wake;
    // A wake counts as waiting even if no further read follows.
    bool waited = woke;
    double deadline = std::min(wait.ends, now(guard) + span);
    auto final = [&](const BrowserRead& r) {
        if (foundVesk(guard, r) || (!r.addresses.empty() && r.whole)) return true;
        // A full answer without any web area ends a plain wait, as there is no page to wait for.
        // After a wake or during a settle the same answer is not final, since the page may still
        // be about to appear.
        return mode == Mode::plain && r.addresses.empty() && current && r.whole && r.webAreas <= 0;
    };
    while (!final(read) && now(guard) < deadline) {
        try {
            checkCancelled(guard);
        } catch (...) {
            // Without an address the wake has not proved itself, so it is forgotten before the
            // cancel goes on and a later check can try again.
            if (read.addresses.empty()) forgetFirefoxWake(guard, pid);
            throw;
        }
        pause(guard);
        current = window();
        read = readOf(guard, current, true);
        waited = true;
    }
    // A tree that answered in full with no web area at all is a window without a
    // page, not a sleeping one: the wake stays remembered.
    bool keepWake = !woke && current && read.whole && read.webAreas == 0;
    // Computed before the cancel check, so that both ways out treat the wake alike.
    bool forget = read.addresses.empty() && !keepWake;
    try {
        checkCancelled(guard);
    } catch (...) {
        if (forget) forgetFirefoxWake(guard, pid);
        throw;
    }
    if (forget) forgetFirefoxWake(guard, pid);
    return waited;
}

} // namespace

bool veskTabBrowser(const std::optional<std::string>& bundleId) {
    if (!bundleId) return false;
    return std::any_of(veskTabBrowsers.begin(), veskTabBrowsers.end(),
                       [&](std::string_view entry) { return startsWithEntry(*bundleId, entry); });
}

bool veskTabFirefox(const std::optional<std::string>& bundleId) {
    return bundleId && startsWithEntry(*bundleId, "org.mozilla.firefox");
}

std::optional<std::string> pageAddress(const std::optional<platform::desktop::AXValue>& value) {
    if (!value) return std::nullopt;
    if (const std::string* url = value->asUrl()) return *url;
    if (const std::string* text = value->asString(); text && !text->empty()) return *text;
    return std::nullopt;
}

bool namesVeskOrigin(const OwnWindowGuard& guard, const std::string& address) {
    auto origin = VeskOrigin::from(address);
    if (!origin) return false;
    return std::find(guard.veskOrigins.begin(), guard.veskOrigins.end(), *origin) != guard.veskOrigins.end();
}

BrowserRead browserRead(OwnWindowGuard& guard, Element window, bool firefox) {
    HandsReader reader(guard.desktop, veskGuardTimeout, now(guard) + veskTabWalkMs);
    // A document address on the window answers at once, without a walk. Such a read has an address
    // but zero web areas, so callers must look at the addresses first.
    if (auto address = pageAddress(reader.value(window, "AXDocument"))) return {{*address}, 0, true};
    BrowserRead read;
    std::vector<Element> queue{window};
    std::size_t position = 0;
    // The queue makes this a breadth-first walk, bounded by a node count and by the reader's time
    // limit.
    while (position < queue.size() && position < static_cast<std::size_t>(veskTabWalkNodes) && !reader.cut) {
        Element element = queue[position];
        auto role = reader.string(element, "AXRole");
        // The walk does not go below a web area, so page content does not use up the node limit;
        // in Firefox, tab groups are not entered either.
        if (role == "AXWebArea") {
            ++read.webAreas;
            if (auto address = pageAddress(reader.value(element, "AXURL"))) read.addresses.push_back(*address);
        } else if (!(firefox && role == "AXTabGroup")) {
            auto children = reader.children(element);
            queue.insert(queue.end(), children.begin(), children.end());
        }
        ++position;
    }
    // Unvisited elements or a failed read make the result partial: stopping at position 7 of a
    // queue of 10 gives false.
    read.whole = reader.answeredAll() && position == queue.size();
    return read;
}

bool refuseVeskTab(OwnWindowGuard& guard, std::int32_t pid, const std::optional<std::string>& bundleId, bool rereadIfEmpty,
                   const WindowSupplier& window) {
    if (guard.veskOrigins.empty() || !veskTabBrowser(bundleId)) return false;
    bool firefox = veskTabFirefox(bundleId);
    // The shared wait starts before the first read, so the time of that read counts against it.
    if (firefox) startVeskTabWait(guard);
    std::optional<Element> current = window();
    BrowserRead read = readOf(guard, current, firefox);
    bool waited = firefox ? firefoxBrowser(guard, pid, window, current, read)
                          : otherBrowser(guard, pid, rereadIfEmpty, window, current, read);
    // Both loops merely stop when they see the web app; the refusal is thrown here, from the last
    // read.
    if (foundVesk(guard, read)) throw veskTabFailure();
    return waited;
}

void startVeskTabWait(OwnWindowGuard& guard) {
    // Zero means not started. Later calls in the same request keep the first end, so checking more
    // windows does not lengthen the wait.
    if (guard.veskTabWait.ends == 0) guard.veskTabWait.ends = now(guard) + firefoxWakeTimeout * 1000.0 + veskTabFirefoxRereadMs;
}

bool veskTabOtherSettled(const OwnWindowGuard& guard, std::int32_t pid, const std::optional<Element>& window) {
    const auto& settled = guard.veskTabWait.otherSettled;
    return std::find(settled.begin(), settled.end(), std::pair{pid, window}) != settled.end();
}

std::string firefoxProcessKey(const OwnWindowGuard& guard, std::int32_t pid) {
    double launched = 0;
    // An unknown launch time counts as 0, so the key then rests on the pid alone.
    if (auto app = guard.desktop.workspace().application(pid); app && app->launchDate) launched = *app->launchDate;
    char text[64];
    auto written = std::to_chars(text, text + sizeof text, launched);
    std::string time(text, written.ptr);
    // Written as the system writes a double: a whole number keeps ".0".
    if (time.find_first_of(".en") == std::string::npos) time += ".0";
    return std::to_string(pid) + "@" + time;
}

bool wakeFirefoxAccessibility(OwnWindowGuard& guard, std::int32_t pid) {
    std::string key = firefoxProcessKey(guard, pid);
    // The lock is held from the lookup to the insert, so two threads cannot both wake the same
    // process.
    std::lock_guard hold(guard.firefoxWoken.lock);
    if (guard.firefoxWoken.woken.count(key)) return false;
    auto ax = guard.desktop.accessibility();
    Element application = Element::application(pid);
    // Limits how long an unresponsive browser can hold up the request, and the lock with it.
    ax.setMessagingTimeout(application, firefoxWakeTimeout);
    auto result = ax.setAttribute(application, "AXEnhancedUserInterface", platform::desktop::AXValue::boolean(true));
    // A wake that could not be completed may be tried again by a later check.
    if (result != AXError::cannotComplete) guard.firefoxWoken.woken.insert(key);
    return true;
}

void forgetFirefoxWake(OwnWindowGuard& guard, std::int32_t pid) {
    // The key is built before the lock is taken, so the workspace question does not hold up other
    // users of the set.
    std::string key = firefoxProcessKey(guard, pid);
    std::lock_guard hold(guard.firefoxWoken.lock);
    guard.firefoxWoken.woken.erase(key);
}

} // namespace hands
