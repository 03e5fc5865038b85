/*
 * Turns the JSON text of a desktop description into a DesktopModel, or into one DescriptionError
 * that names the file, a line and the reason. The text is checked for nesting depth, parsed, and
 * then walked by one loader per top-level section. Each loader wraps a JSON object in an Obj,
 * which refuses unknown keys, and hands a path such as apps[0].windows[1] down with the value. The
 * first problem throws a Fault that ends the load, and loadDescriptionText turns its path into a
 * line. Order matters in two places: applications load before the window order that refers to
 * their windows, and an application's elements are all built before values that name them are
 * resolved.
 */
#include "platform/desktop/DescriptionLoader.h"

#include "platform/core/NamedFile.h"
#include "platform/desktop/AttributeKeys.h"
#include "platform/desktop/Geometry.h"
#include "platform/desktop/JsonLocations.h"
#include "platform/desktop/ScriptedDates.h"
#include "platform/core/JsonReader.h"
#include "platform/core/KeyedHash.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>

namespace platform::desktop {

namespace {

// Carries the first problem up to loadDescriptionText. It has no standard exception as a base, so
// only a handler for this type (or a catch-all) stops it. `path` is written like
// "apps[0].windows[2].bounds" and is empty for the description as a whole.
struct Fault {
    std::string path;
    std::string what;
};

// Marked noreturn so that functions which must return a value, such as policyOf and valueOf, can
// end in a call to it.
[[noreturn]] void fail(const std::string& path, const std::string& what) { throw Fault{path, what}; }

// The root's path is empty, so it adds no leading dot: joining "" and "apps" gives "apps", and
// joining "apps[0]" and "pid" gives "apps[0].pid".
std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
// Counts from zero, so the second entry of "apps" is "apps[1]".
std::string index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// A value together with its place in the description. The value is a reference into the parsed
// tree, so an Item must not outlive that tree; the path is a copy of its own.
struct Item {
    const Json& value;
    std::string path;
};

// One JSON object of the description with the keys it may hold.
class Obj {
public:
    // Checks every key against `allowed` up front, so a misspelt key is reported and not silently
    // replaced by a default. The list is used only here and is not kept; a new key must be added
    // to it as well as read somewhere.
    Obj(const Json& value, std::string path, std::initializer_list<const char*> allowed) : value_(value), path_(std::move(path)) {
        // `path` has been moved from by now, so the messages use path_.
        if (!value.is_object()) fail(path_, "expected an object");
        for (auto entry = value.begin(); entry != value.end(); ++entry) {
            const std::string key = entry.key();
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* name) { return key == name; }))
                fail(join(path_, key), "unknown key \"" + key + "\"");
        }
    }

    const std::string& path() const { return path_; }
    // A key written with null counts as present. It then fails the type check of whichever getter
    // reads it, unless the caller looks for null first, as optWindowRef does.
    bool has(const char* key) const { return value_.contains(key); }
    // Meant for a key already tested with has(); `at` throws the JSON library's own exception for
    // an absent key, and that one carries no description path.
    Item item(const char* key) const { return {value_.at(key), join(path_, key)}; }

    // Nothing is returned only for an absent key. A value of another type is a fault, so callers
    // can take an empty result to mean "not written".
    std::optional<std::string> optString(const char* key) const {
        if (!has(key)) return std::nullopt;
        const Json& v = value_.at(key);
        if (!v.is_string()) fail(join(path_, key), "expected a string");
        return v.get<std::string>();
    }
    // The fallback replaces an absent key, not an empty text: a written "" comes back as "".
    std::string string(const char* key, std::string fallback = {}) const { return optString(key).value_or(std::move(fallback)); }
    std::string requiredString(const char* key) const {
        if (!has(key)) fail(join(path_, key), "missing required key \"" + std::string(key) + "\"");
        // The dereference holds because the key is known to exist, and optString then either
        // returns a text or throws.
        return *optString(key);
    }

    std::optional<double> optNumber(const char* key) const {
        if (!has(key)) return std::nullopt;
        const Json& v = value_.at(key);
        if (!v.is_number()) fail(join(path_, key), "expected a number");
        return v.get<double>();
    }
    double number(const char* key, double fallback) const { return optNumber(key).value_or(fallback); }

    // Both bounds are inclusive. Numbers with a zero fraction count as whole: 3.0 gives 3 and 1e3
    // gives 1000, while 2.5 is refused.
    std::optional<long long> optInteger(const char* key, long long low, long long high) const {
        if (!has(key)) return std::nullopt;
        const Json& v = value_.at(key);
        std::string at = join(path_, key);
        // Comparing with the truncated value finds a fraction: 2.5 truncates to 2 and differs, 4.0
        // stays 4. The float test applies only to numbers the parser did not already store as
        // integers.
        if (!v.is_number_integer() && !(v.is_number_float() && std::trunc(v.get<double>()) == v.get<double>()))
            fail(at, "expected a whole number");
        double d = v.get<double>();
        if (d < static_cast<double>(low) || d > static_cast<double>(high))
            fail(at, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        return static_cast<long long>(d);
    }
    // The fallback is returned as it is, without a check against `low` and `high`. loadInstalled,
    // for one, passes a fallback equal to its lower bound.
    long long integer(const char* key, long long low, long long high, long long fallback) const {
        return optInteger(key, low, high).value_or(fallback);
    }
    // Separates "not written" from "out of range" in the message; optInteger is only dereferenced
    // once the key is known to exist.
    long long requiredInteger(const char* key, long long low, long long high) const {
        if (!has(key)) fail(join(path_, key), "missing required key \"" + std::string(key) + "\"");
        return *optInteger(key, low, high);
    }

    bool boolean(const char* key, bool fallback) const {
        if (!has(key)) return fallback;
        const Json& v = value_.at(key);
        if (!v.is_boolean()) fail(join(path_, key), "expected true or false");
        return v.get<bool>();
    }

    // An absent key gives an empty list, so callers loop over the result without asking has()
    // first. Each item carries its indexed path, so a fault inside the third entry names "[2]".
    std::vector<Item> array(const char* key) const {
        std::vector<Item> out;
        if (!has(key)) return out;
        const Json& v = value_.at(key);
        std::string at = join(path_, key);
        if (!v.is_array()) fail(at, "expected an array");
        for (std::size_t i = 0; i < v.size(); ++i) out.push_back({v[i], index(at, i)});
        return out;
    }

    // One entry of another type refuses the whole list, and the fault names that entry, for
    // example "actions[1]".
    std::vector<std::string> strings(const char* key) const {
        std::vector<std::string> out;
        for (const auto& item : array(key)) {
            if (!item.value.is_string()) fail(item.path, "expected a string");
            out.push_back(item.value.get<std::string>());
        }
        return out;
    }

    // The members of an object-valued key, in the description's order.
    std::vector<std::pair<std::string, Item>> members(const char* key) const {
        // As with array, an absent key gives an empty result. The values stay references into the
        // parsed tree while the names are copied.
        std::vector<std::pair<std::string, Item>> out;
        if (!has(key)) return out;
        const Json& v = value_.at(key);
        std::string at = join(path_, key);
        if (!v.is_object()) fail(at, "expected an object");
        for (auto entry = v.begin(); entry != v.end(); ++entry)
            out.push_back({entry.key(), Item{entry.value(), join(at, entry.key())}});
        return out;
    }

    std::map<std::string, std::string> stringMap(const char* key) const {
        std::map<std::string, std::string> out;
        if (!has(key)) return out;
        const Json& v = value_.at(key);
        if (!v.is_object()) fail(join(path_, key), "expected an object");
        for (auto entry = v.begin(); entry != v.end(); ++entry) {
            const std::string name = entry.key();
            const Json& member = entry.value();
            if (!member.is_string()) fail(join(join(path_, key), name), "expected a string");
            out[name] = member.get<std::string>();
        }
        return out;
    }

    // Stricter than optInteger: the code must be written as an integer, so 5.0 is refused here
    // although optInteger would take it. An absent key gives an empty map.
    std::map<std::string, std::int32_t> codes(const char* key) const {
        std::map<std::string, std::int32_t> out;
        if (!has(key)) return out;
        const Json& v = value_.at(key);
        if (!v.is_object()) fail(join(path_, key), "expected an object of result codes");
        for (auto entry = v.begin(); entry != v.end(); ++entry) {
            const std::string name = entry.key();
            const Json& member = entry.value();
            if (!member.is_number_integer()) fail(join(join(path_, key), name), "expected a whole-number result code");
            long long code = member.get<long long>();
            if (code < std::numeric_limits<std::int32_t>::min() || code > std::numeric_limits<std::int32_t>::max())
                fail(join(join(path_, key), name), "result code out of range");
            out[name] = static_cast<std::int32_t>(code);
        }
        return out;
    }

private:
    // A reference, not a copy, so an Obj lives only as long as the JSON it reads. The loaders keep
    // theirs as locals while the tree is held by loadDescriptionText.
    const Json& value_;
    std::string path_;
};

// Refuses infinities and not-a-number before a caller tests a range. A test such as `latency < 0`
// is false for not-a-number and would let it through. Sign and range remain the caller's business.
double finite(const Obj& o, const char* key, double fallback) {
    double value = o.number(key, fallback);
    if (!std::isfinite(value)) fail(join(o.path(), key), "expected a finite number");
    return value;
}

// A coordinate or extent of a rectangle or point, within ±maxCoordinate: sums and
// products of a few of them stay finite wherever they are used.
double coordinate(const Obj& o, const char* key) {
    // An absent key reads as 0. rectOf and pointOf insist on their keys beforehand, so for them
    // the 0 never applies; a screen's safeAreaTop does rely on it.
    double value = o.number(key, 0);
    // Written as "not within" rather than "beyond", because a not-a-number fails every comparison
    // and is thus refused too.
    if (!(std::abs(value) <= maxCoordinate)) fail(join(o.path(), key), "expected a number from -1000000 to 1000000");
    return value;
}

// All four keys are required, but a zero or negative extent passes. A caller that needs a positive
// one tests for it, as loadScreens does with isEmpty.
Rect rectOf(const Json& value, const std::string& path) {
    Obj o(value, path, {"x", "y", "width", "height"});
    for (const char* key : {"x", "y", "width", "height"})
        if (!o.has(key)) fail(join(path, key), "missing required key \"" + std::string(key) + "\"");
    return {coordinate(o, "x"), coordinate(o, "y"), coordinate(o, "width"), coordinate(o, "height")};
}

Point pointOf(const Json& value, const std::string& path) {
    Obj o(value, path, {"x", "y"});
    // The fault names the point itself and not a key, since either or both of the two may be
    // absent.
    if (!o.has("x") || !o.has("y")) fail(path, "a point needs \"x\" and \"y\"");
    return {coordinate(o, "x"), coordinate(o, "y")};
}

// Only an absent key gives nothing. A written null reaches rectOf and is refused there as not
// being an object.
std::optional<Rect> optRect(const Obj& o, const char* key) {
    if (!o.has(key)) return std::nullopt;
    Item item = o.item(key);
    return rectOf(item.value, item.path);
}

// Shared by running and installed applications; an absent "policy" means regular in both. Words
// are matched exactly, so "Regular" is a fault.
ActivationPolicy policyOf(const Obj& o) {
    std::string policy = o.string("policy", "regular");
    if (policy == "regular") return ActivationPolicy::regular;
    if (policy == "accessory") return ActivationPolicy::accessory;
    if (policy == "prohibited") return ActivationPolicy::prohibited;
    fail(join(o.path(), "policy"), "expected \"regular\", \"accessory\" or \"prohibited\"");
}

// Matches the whole word with its case. The list of choices is put together only on failure: for
// full and denied the message reads: expected one of "full", "denied".
void checkWord(const std::string& word, const std::vector<std::string>& words, const std::string& path) {
    if (std::none_of(words.begin(), words.end(), [&](const std::string& w) { return word == w; })) {
        std::string list;
        // The first word opens with a quote alone and later ones with a comma before it, so the
        // list has no stray separator.
        for (const auto& w : words) list += (list.empty() ? "\"" : ", \"") + w + "\"";
        fail(path, "expected one of " + list);
    }
}

void checkWord(const std::string& word, std::initializer_list<const char*> words, const std::string& path) {
    // Building a vector explicitly selects the other overload; without it this function would call
    // itself.
    checkWord(word, std::vector<std::string>(words.begin(), words.end()), path);
}

// A date of the scriptable apps: text they can read back as a date, or empty for none
// where none is allowed. A date they could not read would vanish from every answer.
std::optional<std::string> optDate(const Obj& o, const char* key, bool emptyAllowed = true) {
    // The text is returned just as written; isoSeconds serves only as a test here. Absent and
    // empty stay distinct: an absent key gives nothing, while "" gives an empty text if
    // `emptyAllowed`.
    auto text = o.optString(key);
    if (!text || (text->empty() && emptyAllowed)) return text;
    if (!isoSeconds(*text)) fail(join(o.path(), key), "expected a date such as \"2024-05-01T09:30:00Z\" or \"2024-05-01\"");
    return text;
}

// Passing false for `emptyAllowed` makes "" fail the date test, so a required date is never blank.
// The dereference holds because the key was just found.
std::string requiredDate(const Obj& o, const char* key) {
    if (!o.has(key)) fail(join(o.path(), key), "missing required key \"" + std::string(key) + "\"");
    return *optDate(o, key, false);
}

// The element descriptions of one application, read in two passes: nodes first, then
// the attribute values, which may name other nodes of the same application.
class AppElements {
public:
    // loadApp makes one of these per application, so ids need to be unique within an application
    // only: two applications may both have an element "ok".
    AppElements(DesktopModel& model, std::int32_t pid) : model_(model), pid_(pid) {}

    std::uint64_t build(const Json& value, const std::string& path, std::uint64_t parent, const char* defaultRole,
                        int windowNumber);
    void resolve();
    // Knows only the elements built so far. Called before every window and the menu bar are built,
    // it would refuse a name that appears later in the description, which is why resolve comes
    // last.
    std::uint64_t named(const std::string& name, const std::string& path) const {
        auto found = names_.find(name);
        if (found == names_.end()) fail(path, "no element of this application has the id \"" + name + "\"");
        return found->second;
    }

private:
    AXValue valueOf(const Json& value, const std::string& path) const;

    // An attribute value waiting for resolve. It keeps the node's id to look the node up again,
    // and the path so that a late fault can still name its place.
    struct Deferred {
        std::uint64_t node;
        std::string attribute;
        // Points into the parsed tree, which has to stay alive and unchanged until resolve has
        // run.
        const Json* value;
        std::string path;
    };

    DesktopModel& model_;
    std::int32_t pid_;
    // Holds only elements with a non-empty id; the others cannot be referred to by name.
    std::map<std::string, std::uint64_t> names_;
    std::vector<Deferred> deferred_;

    // The "childRefs" names of one node, also waiting for resolve. `path` is that of the list, and
    // resolve adds the index of the name it is looking up.
    struct Refs {
        std::uint64_t node;
        std::vector<std::string> names;
        std::string path;
    };
    std::vector<Refs> refs_;
};

// Creates the node for one element and then, by recursion, its children, and returns the node's
// id. Parent 0 marks a root. Only windows and menu bars bring a default role, and only a window's
// own element a nonzero windowNumber. Values that may name other elements are queued and not read
// here, so the attributes are complete only after resolve.
std::uint64_t AppElements::build(const Json& value, const std::string& path, std::uint64_t parent, const char* defaultRole,
                                 int windowNumber) {
    Obj o(value, path,
          {"id",          "role",        "subrole",      "title",           "value",       "description", "help",
           "placeholder", "label",       "identifier",   "roleDescription", "enabled",     "focused",     "selected",
           "expanded",    "url",         "document",     "frame",           "actions",     "children",    "attributes",
           "settable",    "readResults", "writeResults", "actionResults",   "latency",     "silent",      "gone",
           "inert",       "options",     "menuDelay",    "menuOpens",       "choiceLands", "childRefs"});
    ElementNode node;
    // Taken before the children are built, so ids follow the description from the top: a parent's
    // number is lower than those of its descendants.
    node.id = model_.nextElement++;
    node.pid = pid_;
    node.parent = parent;
    node.windowNumber = windowNumber;
    node.name = o.string("id");
    // An empty id counts as none and may occur many times. Any other must be new, or a later
    // reference by name would be ambiguous.
    if (!node.name.empty()) {
        if (names_.count(node.name)) fail(join(path, "id"), "the id \"" + node.name + "\" is used twice in this application");
        names_[node.name] = node.id;
    }
    // The default stands in only for an absent key. A written "role": "" stays empty and is
    // refused on the next line, even for a window.
    std::string role = o.string("role", defaultRole ? defaultRole : "");
    if (role.empty()) fail(path, "missing required key \"role\"");
    node.attributes.insert_or_assign("AXRole", AXValue::string(role));
    if (auto subrole = o.optString("subrole")) node.attributes.insert_or_assign("AXSubrole", AXValue::string(*subrole));
    if (auto url = o.optString("url")) node.attributes.insert_or_assign("AXURL", AXValue::url(*url));
    if (auto document = o.optString("document")) node.attributes.insert_or_assign("AXDocument", AXValue::string(*document));
    // The rectangle is stored as two attributes: x 10, y 20, width 300, height 40 becomes
    // AXPosition (10, 20) and AXSize 300 by 40. Without a frame neither is set here.
    if (auto frame = optRect(o, "frame")) {
        if (windowNumber) fail(join(path, "frame"), "a window's element takes its frame from the window's \"bounds\"");
        node.attributes.insert_or_assign("AXPosition", AXValue::point(frame->origin()));
        node.attributes.insert_or_assign("AXSize", AXValue::size(frame->size()));
    }
    // Queued because the value may be {"element": "id"} naming an element not built yet. Even
    // plain texts go this way, so all of these keys share the reading done by valueOf.
    for (const auto& friendly : attributeKeys)
        if (o.has(friendly.key)) {
            Item item = o.item(friendly.key);
            // `item` is a local, but its `value` member is a reference, so the address taken is
            // that of the JSON node in the tree and stays good after `item` is gone.
            deferred_.push_back({node.id, friendly.attribute, &item.value, item.path});
        }
    // Queued after the plain keys, so it wins where both set the same attribute: "title": "A" with
    // "attributes": {"AXTitle": "B"} ends as B. It can also replace AXRole or AXPosition, which
    // were set directly above.
    if (o.has("attributes")) {
        Item item = o.item("attributes");
        if (!item.value.is_object()) fail(item.path, "expected an object of attribute values");
        for (auto entry = item.value.begin(); entry != item.value.end(); ++entry)
            deferred_.push_back({node.id, entry.key(), &entry.value(), join(item.path, entry.key())});
    }
    // Names of elements elsewhere in the same application. They are kept apart from "children",
    // which this function builds as new nodes.
    if (o.has("childRefs")) refs_.push_back({node.id, o.strings("childRefs"), join(path, "childRefs")});
    node.actions = o.strings("actions");
    for (auto& name : o.strings("settable")) node.settable.insert(name);
    node.readResults = o.codes("readResults");
    node.writeResults = o.codes("writeResults");
    node.actionResults = o.codes("actionResults");
    // Assigned only when the key is written, so otherwise the node keeps the default that
    // ElementNode gives it. A written 0 is assigned like any other latency.
    if (o.has("latency")) {
        double latency = finite(o, "latency", 0);
        if (latency < 0) fail(join(path, "latency"), "a latency cannot be negative");
        node.latency = latency;
    }
    node.silent = o.boolean("silent", false);
    node.gone = o.boolean("gone", false);
    node.inert = o.boolean("inert", false);
    node.options = o.strings("options");
    node.menuDelay = finite(o, "menuDelay", 0);
    node.menuOpens = o.boolean("menuOpens", true);
    node.choiceLands = o.boolean("choiceLands", true);
    // An element with options but no actions of its own gets AXPress. If the description lists any
    // action, the list stands as written and AXPress is not added.
    if (!node.options.empty() && node.actions.empty()) node.actions = {"AXPress"};

    // Copied out because the node is moved into the model on the next line, while the id is still
    // needed as the children's parent and as the result.
    auto id = node.id;
    model_.elements.emplace(id, std::move(node));
    std::vector<std::uint64_t> children;
    // Children get no default role, so each must state its own, and window number 0, so they may
    // have a "frame".
    for (const auto& child : o.array("children")) children.push_back(build(child.value, child.path, id, nullptr, 0));
    // The parent is looked up again by id instead of through a pointer taken earlier, since the
    // recursion adds elements to the same container in between.
    model_.element(id)->children = std::move(children);
    return id;
}

// The JSON type picks the kind: "Save" gives a string, true a boolean, 5 the number 5.0. Anything
// else is an object with one key naming the kind, such as {"point": {"x": 1, "y": 2}}. It looks
// names up, so it must not run until every element of the application is built.
AXValue AppElements::valueOf(const Json& value, const std::string& path) const {
    if (value.is_string()) return AXValue::string(value.get<std::string>());
    if (value.is_boolean()) return AXValue::boolean(value.get<bool>());
    if (value.is_number()) return AXValue::number(value.get<double>());
    if (value.is_array()) {
        std::vector<AXValue> items;
        // Each entry is read by the same rules, so an array may mix kinds, hold element references
        // or hold further arrays. The recursion is bounded by the depth check made on the text.
        for (std::size_t i = 0; i < value.size(); ++i) items.push_back(valueOf(value[i], index(path, i)));
        return AXValue::array(std::move(items));
    }
    if (value.is_object()) {
        // Besides refusing ambiguous objects, this rules out {}, for which begin() below would
        // point at nothing.
        if (value.size() != 1)
            fail(path,
                 "a typed value is an object with exactly one of \"url\", \"point\", \"size\", \"rect\", \"range\", \"element\"");
        auto first = value.begin();
        const std::string kind = first.key();
        const Json& payload = first.value();
        std::string at = join(path, kind);
        if (kind == "url" || kind == "element") {
            if (!payload.is_string()) fail(at, "expected a string");
            std::string text = payload.get<std::string>();
            if (kind == "url") return AXValue::url(text);
            // The description's id becomes a pair of this application's pid and the node number,
            // so a value can refer only to elements of its own application.
            return AXValue::element({pid_, named(text, at)});
        }
        if (kind == "point") return AXValue::point(pointOf(payload, at));
        if (kind == "rect") return AXValue::rect(rectOf(payload, at));
        if (kind == "size") {
            Obj s(payload, at, {"width", "height"});
            if (!s.has("width") || !s.has("height")) fail(at, "a size needs \"width\" and \"height\"");
            return AXValue::size({s.number("width", 0), s.number("height", 0)});
        }
        if (kind == "range") {
            Obj r(payload, at, {"location", "length"});
            // Both keys are required and neither may be negative; a length of 0 is accepted and
            // gives an empty range.
            return AXValue::range({r.requiredInteger("location", 0, std::numeric_limits<int>::max()),
                                   r.requiredInteger("length", 0, std::numeric_limits<int>::max())});
        }
        fail(at, "unknown value type \"" + kind + "\"");
    }
    fail(path, "null is not an attribute value; leave the key out");
}

// The second pass, run once after all of the application's elements exist. The queue is applied in
// order, so a later entry for the same attribute replaces an earlier one. Running it twice would
// append every child reference twice.
void AppElements::resolve() {
    for (const auto& d : deferred_) model_.element(d.node)->attributes.insert_or_assign(d.attribute, valueOf(*d.value, d.path));
    for (const auto& r : refs_)
        for (std::size_t i = 0; i < r.names.size(); ++i)
            model_.element(r.node)->childRefs.push_back(named(r.names[i], index(r.path, i)));
}

struct Loaded {
    std::string folder;
};

// Image paths are taken relative to the description's folder: "shots/a.png" in folder "fixtures"
// gives "fixtures/shots/a.png". A path starting with "/" or an empty one is left alone. The file
// itself is not looked for here.
std::string resolvePath(const std::string& folder, const std::string& path) {
    if (path.empty() || path[0] == '/' || folder.empty()) return path;
    return folder + "/" + path;
}

void loadScreens(DesktopModel& model, const Obj& top) {
    // Lives for the whole loop, so an id is compared with those of all earlier screens.
    std::set<std::uint32_t> ids;
    for (const auto& item : top.array("screens")) {
        Obj o(item.value, item.path, {"id", "frame", "scale", "safeAreaTop", "auxiliaryTopLeft", "auxiliaryTopRight"});
        Screen screen;
        // The upper bound is the largest 32-bit unsigned number, so the cast cannot change the
        // value.
        screen.id = static_cast<std::uint32_t>(o.requiredInteger("id", 0, 4294967295LL));
        if (!ids.insert(screen.id).second)
            fail(join(item.path, "id"), "the screen id " + std::to_string(screen.id) + " is used twice");
        auto frame = optRect(o, "frame");
        if (!frame) fail(join(item.path, "frame"), "missing required key \"frame\"");
        // rectOf lets zero and negative extents pass, so the screen's need for a real area is
        // tested here.
        if (frame->isEmpty()) fail(join(item.path, "frame"), "a screen needs a positive width and height");
        screen.frame = *frame;
        screen.scale = finite(o, "scale", 1);
        // Zero is refused as well as negatives. `finite` has already dealt with infinities and
        // not-a-number.
        if (!(screen.scale > 0) || screen.scale > 16) fail(join(item.path, "scale"), "a scale must be above 0 and at most 16");
        screen.safeAreaTop = coordinate(o, "safeAreaTop");
        screen.auxiliaryTopLeft = optRect(o, "auxiliaryTopLeft");
        screen.auxiliaryTopRight = optRect(o, "auxiliaryTopRight");
        model.screens.push_back(screen);
    }
}

// Without a "settings" section the model keeps its own defaults. With one, each switch left out
// becomes false, whereas an omitted osVersion keeps the model's value.
void loadSettings(DesktopModel& model, const Obj& top) {
    if (!top.has("settings")) return;
    Item item = top.item("settings");
    Obj o(item.value, item.path, {"darkAppearance", "reduceMotion", "reduceTransparency", "menuBarHidden", "osVersion"});
    model.settings.darkAppearance = o.boolean("darkAppearance", false);
    model.settings.reduceMotion = o.boolean("reduceMotion", false);
    model.settings.reduceTransparency = o.boolean("reduceTransparency", false);
    model.settings.menuBarHidden = o.boolean("menuBarHidden", false);
    model.settings.osVersion = o.string("osVersion", model.settings.osVersion);
}

// Takes one of three words or a status number directly, so a test can name a status that has no
// word. An unknown word falls past the comparisons to the same fault as a value of the wrong type.
std::int32_t automationStatusOf(const Item& item) {
    if (item.value.is_string()) {
        std::string word = item.value.get<std::string>();
        if (word == "granted") return automationStatus::granted;
        if (word == "denied") return automationStatus::denied;
        if (word == "notDetermined") return automationStatus::notDetermined;
    } else if (item.value.is_number_integer()) {
        long long status = item.value.get<long long>();
        if (status >= std::numeric_limits<std::int32_t>::min() && status <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(status);
    }
    fail(item.path, "expected \"granted\", \"denied\", \"notDetermined\" or a status number");
}

// The words a question about `key` may be answered with.
std::vector<std::string> answerWords(const std::string& key, const std::string& at) {
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // key begins with "automation:". A key like "my-automation:x" does not qualify.
    if (key == "accessibility" || key == "screenRecording" || key == "inputMonitoring" || key.rfind("automation:", 0) == 0)
        return {"granted", "denied"};
    if (key == "calendars" || key == "reminders") return {"full", "writeOnly", "denied", "restricted", "notDetermined"};
    // "notDetermined" can be the initial state of contacts, as loadPermissions allows, but not the
    // answer to a question about them.
    if (key == "contacts") return {"authorized", "denied", "restricted"};
    fail(at, "no permission is called \"" + key + "\"");
}

// Accepts a bare word such as "granted", or an object such as {"answer": "granted", "afterMs":
// 500}. The word is checked last, in one place for both forms, because the permitted words depend
// on the key.
PermissionAnswer permissionAnswer(const std::string& key, const Item& item) {
    PermissionAnswer answer;
    // Where a wrong word is reported: the entry itself in the short form, its "answer" key in the
    // object form.
    std::string wordAt = item.path;
    if (item.value.is_object()) {
        Obj o(item.value, item.path, {"answer", "afterMs", "error"});
        answer.answer = o.requiredString("answer");
        answer.afterMs = o.number("afterMs", 0);
        if (!std::isfinite(answer.afterMs) || answer.afterMs < 0 || answer.afterMs > 86400000)
            fail(join(item.path, "afterMs"), "expected milliseconds from 0 to a day");
        answer.error = o.optString("error");
        wordAt = join(item.path, "answer");
    } else if (item.value.is_string()) {
        answer.answer = item.value.get<std::string>();
    } else {
        fail(item.path, "expected an answer word or {\"answer\", \"afterMs\", \"error\"}");
    }
    checkWord(answer.answer, answerWords(key, item.path), wordAt);
    return answer;
}

// Reads the state at the start, then the answers to give when asked, and then the delays. Under
// "automation" the keys are plain bundle ids, while "answers" and "delaysMs" use the prefix
// "automation:" to tell them from the other permissions.
void loadPermissions(DesktopModel& model, const Obj& top) {
    if (!top.has("permissions")) return;
    Item item = top.item("permissions");
    Obj o(item.value, item.path,
          {"accessibility", "screenRecording", "inputMonitoring", "automation", "calendars", "reminders", "contacts", "answers",
           "delaysMs"});
    Permissions& p = model.permissions;
    p.accessibility = o.boolean("accessibility", false);
    p.screenRecording = o.boolean("screenRecording", false);
    p.inputMonitoring = o.boolean("inputMonitoring", false);
    for (const auto& [bundle, status] : o.members("automation")) p.automation[bundle] = automationStatusOf(status);
    p.calendars = o.string("calendars", p.calendars);
    p.reminders = o.string("reminders", p.reminders);
    p.contacts = o.string("contacts", p.contacts);
    // These checks also run on values the description left out, so the defaults in Permissions
    // must be among the listed words or every "permissions" section would be refused.
    checkWord(p.calendars, {"full", "writeOnly", "denied", "restricted", "notDetermined"}, join(item.path, "calendars"));
    checkWord(p.reminders, {"full", "writeOnly", "denied", "restricted", "notDetermined"}, join(item.path, "reminders"));
    checkWord(p.contacts, {"authorized", "denied", "restricted", "notDetermined"}, join(item.path, "contacts"));
    for (const auto& [key, answer] : o.members("answers")) p.answers[key] = permissionAnswer(key, answer);
    for (const auto& [key, delay] : o.members("delaysMs")) {
        // A prefix test as in answerWords. The other permissions can be given a delay only through
        // "afterMs" in their answer.
        if (key != "calendars" && key != "reminders" && key.rfind("automation:", 0) != 0)
            fail(delay.path, "a delay is for \"automation:<bundle id>\", \"calendars\" or \"reminders\"");
        if (!delay.value.is_number() || !std::isfinite(delay.value.get<double>()) || delay.value.get<double>() < 0 ||
            delay.value.get<double>() > 86400000)
            fail(delay.path, "expected milliseconds from 0 to a day");
        p.delaysMs[key] = delay.value.get<double>();
    }
}

// Tells three cases apart. An absent key sets `given` to false and the caller chooses a default;
// null sets it to true and means no window; a number must be one of this application's windows.
// The application's window list must therefore be complete before the call.
std::optional<int> optWindowRef(const Obj& o, const char* key, const AppRecord& app, bool& given) {
    given = o.has(key);
    if (!given) return std::nullopt;
    Item item = o.item(key);
    if (item.value.is_null()) return std::nullopt;
    auto number = o.requiredInteger(key, 1, std::numeric_limits<int>::max());
    if (std::find(app.windows.begin(), app.windows.end(), number) == app.windows.end())
        fail(item.path, "window " + std::to_string(number) + " is not a window of this application");
    return static_cast<int>(number);
}

// Reads one window, builds its element tree and adds it both to the application's list of numbers
// and to the model. The numbers must be unique across all applications, as the search goes through
// the whole model.
void loadWindow(DesktopModel& model, AppRecord& app, AppElements& elements, const Item& item, const std::string& folder) {
    Obj o(item.value, item.path,
          {"number", "title", "bounds", "layer", "alpha", "onScreen", "minimized", "ignoresMouse", "color", "clear", "image",
           "element"});
    WindowRecord window;
    window.number = static_cast<int>(o.requiredInteger("number", 1, std::numeric_limits<int>::max()));
    if (model.window(window.number))
        fail(join(item.path, "number"), "the window number " + std::to_string(window.number) + " is used twice");
    window.pid = app.pid;
    window.title = o.string("title");
    auto bounds = optRect(o, "bounds");
    if (!bounds) fail(join(item.path, "bounds"), "missing required key \"bounds\"");
    window.bounds = *bounds;
    window.layer = static_cast<int>(o.integer("layer", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0));
    window.alpha = finite(o, "alpha", 1);
    if (window.alpha < 0 || window.alpha > 1) fail(join(item.path, "alpha"), "an alpha lies from 0 to 1");
    window.minimized = o.boolean("minimized", false);
    // A window is on screen unless minimized, but a written "onScreen" wins, so a description may
    // combine the two as it likes.
    window.onScreen = o.boolean("onScreen", !window.minimized);
    window.ignoresMouse = o.boolean("ignoresMouse", false);
    window.color = o.string("color");
    window.clear = o.boolean("clear", false);
    // An omitted or empty colour skips the test. Otherwise the length must be 7, that is "#" and
    // six characters.
    if (!window.color.empty() && (window.color.size() != 7 || window.color[0] != '#'))
        fail(join(item.path, "color"), "expected a colour written #rrggbb");
    if (auto image = o.optString("image")) window.image = resolvePath(folder, *image);
    // Static because the Item below only refers to it; a temporary object would be gone by the
    // time the element is built.
    static const Json emptyElement = Json::object();
    // A window without an "element" is read as if it had written {}, so it still gets an element
    // with the role AXWindow.
    Item element = o.has("element") ? o.item("element") : Item{emptyElement, join(item.path, "element")};
    window.element = elements.build(element.value, element.path, 0, "AXWindow", window.number);
    app.windows.push_back(window.number);
    model.windows.push_back(window);
}

// Reads the application's own fields, stores the record, and only then builds windows and menu
// bar, resolves names and settles focus. Each of those steps uses results of the one before, so
// their order has to stay.
void loadApp(DesktopModel& model, const Item& item, const std::string& folder) {
    Obj o(item.value, item.path,
          {"pid",        "name",        "bundleId",   "path",          "executable", "policy",         "launchDate",
           "terminated", "hidden",      "frontmost",  "focusedWindow", "mainWindow", "focusedElement", "latency",
           "silent",     "readResults", "attributes", "menuBar",       "windows",    "treeNeedsWake",  "finishedLaunching"});
    AppRecord app;
    app.pid = static_cast<std::int32_t>(o.requiredInteger("pid", 1, std::numeric_limits<std::int32_t>::max()));
    if (model.app(app.pid)) fail(join(item.path, "pid"), "the pid " + std::to_string(app.pid) + " is used twice");
    app.name = o.optString("name");
    app.bundleId = o.optString("bundleId");
    app.path = o.optString("path");
    app.executablePath = o.optString("executable");
    app.policy = policyOf(o);
    app.launchDate = o.optNumber("launchDate");
    app.terminated = o.boolean("terminated", false);
    app.hidden = o.boolean("hidden", false);
    app.latency = finite(o, "latency", 0);
    if (app.latency < 0) fail(join(item.path, "latency"), "a latency cannot be negative");
    app.silent = o.boolean("silent", false);
    app.treeNeedsWake = o.boolean("treeNeedsWake", false);
    app.finishedLaunching = o.boolean("finishedLaunching", true);
    app.readResults = o.codes("readResults");
    if (o.has("attributes")) {
        Item attributes = o.item("attributes");
        if (!attributes.value.is_object()) fail(attributes.path, "expected an object of attribute values");
        for (auto entry = attributes.value.begin(); entry != attributes.value.end(); ++entry) {
            const Json& v = entry.value();
            std::string at = join(attributes.path, entry.key());
            // Narrower than an element's attributes: these are read at once, without the second
            // pass, and therefore cannot name elements.
            if (v.is_string())
                app.attributes.insert_or_assign(entry.key(), AXValue::string(v.get<std::string>()));
            else if (v.is_boolean())
                app.attributes.insert_or_assign(entry.key(), AXValue::boolean(v.get<bool>()));
            else
                fail(at, "an application's attributes are strings or booleans");
        }
    }
    if (o.boolean("frontmost", false)) {
        // Tested before this application is entered, so the second one to claim it is reported,
        // whichever pid it has.
        if (model.frontmost) fail(join(item.path, "frontmost"), "only one application can be frontmost");
        model.frontmost = app.pid;
    }
    model.apps.push_back(app);
    // From here on changes must go to the stored record, because `app` is only the copy it was
    // made from. The reference holds as long as no further application is added, and nothing below
    // adds one.
    AppRecord& stored = model.apps.back();
    AppElements elements(model, stored.pid);
    for (const auto& window : o.array("windows")) loadWindow(model, stored, elements, window, folder);
    if (o.has("menuBar")) {
        Item bar = o.item("menuBar");
        stored.menuBar = elements.build(bar.value, bar.path, 0, "AXMenuBar", 0);
    }
    // Comes after the menu bar as well as the windows, so a window's attribute may name a menu
    // item and the reverse.
    elements.resolve();

    bool given = false;
    stored.focusedWindow = optWindowRef(o, "focusedWindow", stored, given);
    // The first window in the description's order that is not minimized: with 5 minimized and 6
    // and 7 open it is 6. It stays empty when there is no such window, and then so do the defaults
    // below.
    std::optional<int> firstOpen;
    for (int number : stored.windows)
        if (!model.window(number)->minimized) {
            firstOpen = number;
            break;
        }
    // Applies only to an absent key; a written null keeps the focused window empty even if windows
    // are open. "mainWindow" follows the same rule, independently of the focused one.
    if (!given) stored.focusedWindow = firstOpen;
    stored.mainWindow = optWindowRef(o, "mainWindow", stored, given);
    if (!given) stored.mainWindow = firstOpen;
    if (auto focused = o.optString("focusedElement")) {
        stored.focusedElement = elements.named(*focused, join(item.path, "focusedElement"));
        // Done after resolve so that it overrides a "focused": false on the element itself. Other
        // elements that claim focus keep their value.
        model.element(stored.focusedElement)->attributes.insert_or_assign("AXFocused", AXValue::boolean(true));
    }
}

// Listed windows come first, in the order given: windows 1, 2 and 3 with "windowOrder": [3] end as
// 3, 1, 2. It needs the windows of every application, so it runs after all of them are loaded.
void loadWindowOrder(DesktopModel& model, const Obj& top) {
    std::vector<int> order;
    // Serves both loops: in the first a failed insert is a duplicate and a fault, in the second it
    // only means the window already has its place.
    std::unordered_set<int, KeyedHash> listed;
    for (const auto& item : top.array("windowOrder")) {
        if (!item.value.is_number_integer()) fail(item.path, "expected a window number");
        int number = item.value.get<int>();
        if (!model.window(number)) fail(item.path, "there is no window " + std::to_string(number));
        if (!listed.insert(number).second) fail(item.path, "window " + std::to_string(number) + " is listed twice");
        order.push_back(number);
    }
    // Windows not listed follow in the order the description gives them.
    for (const auto& window : model.windows)
        if (listed.insert(window.number).second) order.push_back(window.number);
    model.windowOrder = order;
}

void loadInstalled(DesktopModel& model, const Obj& top) {
    for (const auto& item : top.array("installed")) {
        Obj o(item.value, item.path,
              {"bundleId", "name", "path", "executable", "policy", "pid", "launchError", "launchDelay", "openMs", "launchMs"});
        InstalledApp app;
        app.bundleId = o.requiredString("bundleId");
        app.name = o.string("name");
        app.path = o.requiredString("path");
        app.executablePath = o.optString("executable");
        app.policy = policyOf(o);
        // An omitted pid is stored as 0, which no running application can have, since loadApp
        // requires at least 1.
        app.pid = static_cast<std::int32_t>(o.integer("pid", 0, std::numeric_limits<std::int32_t>::max(), 0));
        app.launchError = o.optString("launchError");
        app.launchDelay = o.number("launchDelay", 0);
        if (app.launchDelay < 0) fail(join(item.path, "launchDelay"), "must not be negative");
        // Each key is paired with a pointer to its field, so one body reads and checks both and
        // `*value` writes straight into `app`.
        for (auto [key, value] : {std::pair{"openMs", &app.openMs}, std::pair{"launchMs", &app.launchMs}}) {
            *value = o.number(key, 0);
            if (!std::isfinite(*value) || *value < 0 || *value > 86400000)
                fail(join(item.path, key), "expected milliseconds from 0 to a day");
        }
        model.installed.push_back(app);
    }
}

void loadProcesses(DesktopModel& model, const Obj& top) {
    for (const auto& item : top.array("processes")) {
        Obj o(item.value, item.path, {"pid", "parent", "responsible", "path"});
        ProcessRecord record;
        record.pid = static_cast<std::int32_t>(o.requiredInteger("pid", 1, std::numeric_limits<std::int32_t>::max()));
        // An omitted parent becomes 1, the process id of launchd. A written 0 is accepted.
        record.parent = static_cast<std::int32_t>(o.integer("parent", 0, std::numeric_limits<std::int32_t>::max(), 1));
        // Left unset when the key is absent, so "not stated" remains distinguishable from any pid,
        // all of which are at least 1.
        if (auto responsible = o.optInteger("responsible", 1, std::numeric_limits<std::int32_t>::max()))
            record.responsible = static_cast<std::int32_t>(*responsible);
        record.path = o.string("path");
        model.processes.push_back(record);
    }
}

// Folders are read before notes wherever they stand in the JSON, because each note must name a
// folder by id.
void loadNotes(ScriptedApps& data, const Obj& top) {
    if (!top.has("notes")) return;
    Item item = top.item("notes");
    Obj o(item.value, item.path, {"folders", "notes", "defaultFolder"});
    for (const auto& f : o.array("folders")) {
        Obj folder(f.value, f.path, {"id", "name", "account"});
        data.noteFolders.push_back(
            {folder.requiredString("id"), folder.requiredString("name"), folder.string("account", "iCloud")});
    }
    // Gathered once so that each note needs one lookup and not a walk through all folders.
    std::unordered_set<std::string, KeyedHash> folderIds;
    for (const auto& folder : data.noteFolders) folderIds.insert(folder.id);
    for (const auto& n : o.array("notes")) {
        Obj note(n.value, n.path, {"id", "name", "folder", "body", "plaintext", "created", "modified"});
        // Filled by position, so the values must keep the order of Note's fields. Several
        // neighbours are texts, and swapping two of them would still compile. An absent date
        // becomes an empty text.
        Note record{note.requiredString("id"),
                    note.requiredString("name"),
                    note.requiredString("folder"),
                    note.string("body"),
                    note.string("plaintext"),
                    optDate(note, "created").value_or(""),
                    optDate(note, "modified").value_or("")};
        if (!folderIds.count(record.folderId)) fail(join(n.path, "folder"), "no folder has the id \"" + record.folderId + "\"");
        data.notes.push_back(record);
    }
    data.defaultNoteFolder = o.string("defaultFolder");
}

// Built like loadNotes, with lists first and each reminder checked against their ids.
void loadReminders(ScriptedApps& data, const Obj& top) {
    if (!top.has("reminders")) return;
    Item item = top.item("reminders");
    Obj o(item.value, item.path, {"lists", "reminders", "defaultList"});
    for (const auto& l : o.array("lists")) {
        Obj list(l.value, l.path, {"id", "name", "account"});
        data.reminderLists.push_back({list.requiredString("id"), list.requiredString("name"), list.string("account", "iCloud")});
    }
    std::unordered_set<std::string, KeyedHash> listIds;
    for (const auto& list : data.reminderLists) listIds.insert(list.id);
    for (const auto& r : o.array("reminders")) {
        Obj rem(r.value, r.path, {"id", "name", "list", "completed", "dueDate", "allDayDueDate", "remindMeDate", "body"});
        Reminder record;
        record.id = rem.requiredString("id");
        record.name = rem.requiredString("name");
        record.listId = rem.requiredString("list");
        record.completed = rem.boolean("completed", false);
        // Unlike a note's dates, these keep the difference between absent and empty: without the
        // key the field holds nothing, with "" it holds an empty text.
        record.dueDate = optDate(rem, "dueDate");
        record.allDayDueDate = optDate(rem, "allDayDueDate");
        record.remindMeDate = optDate(rem, "remindMeDate");
        record.body = rem.string("body");
        if (!listIds.count(record.listId)) fail(join(r.path, "list"), "no list has the id \"" + record.listId + "\"");
        data.reminders.push_back(record);
    }
    data.defaultReminderList = o.string("defaultList");
}

// Calendars first, then the events that name them by id. An event needs both dates, and neither
// may be empty, whether or not it lasts all day.
void loadCalendar(ScriptedApps& data, const Obj& top) {
    if (!top.has("calendar")) return;
    Item item = top.item("calendar");
    Obj o(item.value, item.path, {"calendars", "events"});
    for (const auto& c : o.array("calendars")) {
        Obj cal(c.value, c.path, {"id", "name"});
        data.calendars.push_back({cal.requiredString("id"), cal.requiredString("name")});
    }
    std::unordered_set<std::string, KeyedHash> calendarIds;
    for (const auto& calendar : data.calendars) calendarIds.insert(calendar.id);
    for (const auto& e : o.array("events")) {
        Obj ev(e.value, e.path,
               {"uid", "summary", "calendar", "start", "end", "allDay", "location", "description", "recurrence"});
        // Filled by position in the order of CalendarEvent's fields; many are texts, so the
        // compiler would not notice two of them exchanged.
        CalendarEvent record{ev.requiredString("uid"),  ev.string("summary"),     ev.requiredString("calendar"),
                             requiredDate(ev, "start"), requiredDate(ev, "end"),  ev.boolean("allDay", false),
                             ev.string("location"),     ev.string("description"), ev.string("recurrence")};
        if (!calendarIds.count(record.calendarId))
            fail(join(e.path, "calendar"), "no calendar has the id \"" + record.calendarId + "\"");
        data.events.push_back(record);
    }
}

void loadMessages(ScriptedApps& data, const Obj& top) {
    if (!top.has("messages")) return;
    Item item = top.item("messages");
    Obj o(item.value, item.path, {"chats"});
    for (const auto& c : o.array("chats")) {
        Obj chat(c.value, c.path, {"id", "name", "participants", "sent"});
        // The list of sent messages starts empty and is filled by the loop below. Only the id is
        // required; a chat may have no name and no participants.
        Chat record{chat.requiredString("id"), chat.string("name"), chat.strings("participants"), {}};
        for (const auto& s : chat.array("sent")) {
            Obj sent(s.value, s.path, {"text", "date"});
            record.sent.push_back({sent.requiredString("text"), sent.string("date")});
        }
        data.chats.push_back(record);
    }
}

void loadScripting(DesktopModel& model, const Obj& top) {
    if (!top.has("scripting")) return;
    Item item = top.item("scripting");
    Obj o(item.value, item.path, {"available", "apps"});
    model.scripting.available = o.boolean("available", true);
    // A section that sets only "available" ends here and leaves the table of applications as it
    // was.
    if (!o.has("apps")) return;
    Item apps = o.item("apps");
    if (!apps.value.is_object()) fail(apps.path, "expected an object");
    constexpr long long dayMs = 86400000;
    // Held as long long because optInteger takes such bounds; they keep the later casts to 32 bits
    // from changing a value.
    constexpr long long int32Min = std::numeric_limits<std::int32_t>::min(), int32Max = std::numeric_limits<std::int32_t>::max();
    for (const auto& [bundle, value] : apps.value.items()) {
        std::string path = join(apps.path, bundle);
        Obj a(value, path, {"replyDelayMs", "error", "quitsAfterEvents", "compileError"});
        ScriptingApp app;
        app.replyDelayMs = a.integer("replyDelayMs", 0, dayMs, 0);
        // Assigned only when written, so an application without "error" keeps ScriptingApp's
        // default. "compileError" is handled alike.
        if (auto error = a.optInteger("error", int32Min, int32Max)) app.error = static_cast<std::int32_t>(*error);
        // Starts at 1, so "quits after no events" cannot be written; leaving the key out is the
        // way to state no such limit.
        app.quitsAfterEvents = a.optInteger("quitsAfterEvents", 1, std::numeric_limits<std::int64_t>::max());
        if (auto error = a.optInteger("compileError", int32Min, int32Max)) app.compileError = static_cast<std::int32_t>(*error);
        model.scripting.apps[bundle] = app;
    }
}

// No key of a person is required, so {} adds an entry with blank texts and empty lists. The values
// are given by position and must follow the field order of the record.
void loadContacts(DesktopModel& model, const Obj& top) {
    if (!top.has("contacts")) return;
    Item item = top.item("contacts");
    Obj o(item.value, item.path, {"region", "people"});
    model.contactsRegion = o.string("region");
    for (const auto& p : o.array("people")) {
        Obj person(p.value, p.path, {"givenName", "familyName", "nickname", "organization", "phones", "emails"});
        model.contacts.push_back({person.string("givenName"), person.string("familyName"), person.string("nickname"),
                                  person.string("organization"), person.strings("phones"), person.strings("emails")});
    }
}

void loadMedia(DesktopModel& model, const Obj& top) {
    if (!top.has("media")) return;
    Item item = top.item("media");
    Obj o(item.value, item.path,
          {"nowPlayingAvailable", "commandsAvailable", "audioProcessesAvailable", "scriptLaunches", "scriptHangs", "nowPlaying",
           "audioProcesses"});
    Media& media = model.media;
    // The same defaults as written here apply to each key left out of an existing section; without
    // the section, the defaults of Media itself stand.
    media.nowPlayingAvailable = o.boolean("nowPlayingAvailable", true);
    media.commandsAvailable = o.boolean("commandsAvailable", true);
    media.audioProcessesAvailable = o.boolean("audioProcessesAvailable", true);
    media.scriptLaunches = o.boolean("scriptLaunches", true);
    media.scriptHangs = o.boolean("scriptHangs", false);
    constexpr long long dayMs = 86400000;
    if (o.has("nowPlaying")) {
        Item np = o.item("nowPlaying");
        Obj n(np.value, np.path, {"playing", "app", "pid", "pausesAfterMs", "playsAfterMs"});
        // The first three fields are set by position and the two delays by name afterwards, which
        // works because the assignment has just given the optional a value.
        media.nowPlaying =
            NowPlaying{n.boolean("playing", false), n.optString("app"),
                       static_cast<std::int32_t>(n.integer("pid", 0, std::numeric_limits<std::int32_t>::max(), 0))};
        media.nowPlaying->pausesAfterMs = n.integer("pausesAfterMs", 0, dayMs, 0);
        media.nowPlaying->playsAfterMs = n.integer("playsAfterMs", 0, dayMs, 0);
    }
    // Numbers for audio processes without an "objectId". Each continues from the one before: none,
    // 200, none gives 100, 200, 201.
    std::uint32_t nextObject = 100;
    for (const auto& a : o.array("audioProcesses")) {
        Obj ap(a.value, a.path, {"objectId", "pid", "runningOutput", "followsNowPlaying", "stopsAfterMs", "startsAfterMs"});
        AudioProcess process;
        process.objectId = static_cast<std::uint32_t>(ap.integer("objectId", 1, 4294967295LL, nextObject));
        nextObject = process.objectId + 1;
        process.pid = static_cast<std::int32_t>(ap.requiredInteger("pid", 1, std::numeric_limits<std::int32_t>::max()));
        process.runningOutput = ap.boolean("runningOutput", false);
        process.followsNowPlaying = ap.boolean("followsNowPlaying", false);
        process.stopsAfterMs = ap.integer("stopsAfterMs", 0, dayMs, 0);
        process.startsAfterMs = ap.integer("startsAfterMs", 0, dayMs, 0);
        media.audioProcesses.push_back(process);
    }
}

// For the focused application, absent, null and a pid are three cases: the model's default stays,
// it becomes 0, or it becomes that pid.
void loadFocusAndCapture(DesktopModel& model, const Obj& top) {
    if (top.has("focusedApplication")) {
        Item focused = top.item("focusedApplication");
        if (focused.value.is_null())
            model.focusedApplication = 0;
        else
            model.focusedApplication =
                static_cast<std::int32_t>(top.requiredInteger("focusedApplication", 1, std::numeric_limits<std::int32_t>::max()));
    }
    if (!top.has("capture")) return;
    Item item = top.item("capture");
    Obj o(item.value, item.path, {"contentError", "imageError", "noImage", "delayMs"});
    model.captureFaults.contentError = o.optString("contentError");
    model.captureFaults.imageError = o.optString("imageError");
    model.captureFaults.noImage = o.boolean("noImage", false);
    // A delay in whole milliseconds, up to one day; the three other faults are independent of it
    // and may be combined.
    model.captureFaults.delayMs = o.integer("delayMs", 0, 86400000, 0);
}

// Reads the top-level "events", which are input events; calendar entries have a list of the same
// name inside "calendar". Their order is kept. Only "type" is required, and the rest falls back to
// zero or empty.
void loadLogs(DesktopModel& model, const Obj& top) {
    for (const auto& e : top.array("events")) {
        Obj ev(e.value, e.path,
               {"type", "x", "y", "button", "clickState", "keyCode", "flags", "text", "scrollUnits", "wheels", "pid"});
        InputEvent event;
        event.type = static_cast<int>(ev.requiredInteger("type", 0, 255));
        event.location = {ev.number("x", 0), ev.number("y", 0)};
        event.button = static_cast<int>(ev.integer("button", 0, 31, 0));
        event.clickState = ev.integer("clickState", 0, std::numeric_limits<int>::max(), 0);
        event.keyCode = static_cast<int>(ev.integer("keyCode", 0, 65535, 0));
        event.flags = static_cast<std::uint64_t>(ev.integer("flags", 0, std::numeric_limits<long long>::max(), 0));
        event.text = ev.string("text");
        event.scrollUnits = static_cast<int>(ev.integer("scrollUnits", 0, 1, 0));
        for (const auto& w : ev.array("wheels")) {
            // Accepts only numbers written as integers, so 1.0 is refused here, unlike in the
            // fields read through `integer`.
            if (!w.value.is_number_integer()) fail(w.path, "expected a whole number");
            event.wheels.push_back(w.value.get<std::int32_t>());
        }
        event.targetPid = static_cast<std::int32_t>(ev.integer("pid", 0, std::numeric_limits<std::int32_t>::max(), 0));
        model.events.push_back(event);
    }
}

// Lets a Fault from any section pass through, so the caller gets a whole model or none. "effects"
// is among the allowed keys although nothing reads it, so that a description which was written
// back can be loaded again.
DesktopModel loadModel(const Json& root, const std::string& folder) {
    Obj top(root, "",
            {"screens", "settings", "permissions", "pointer", "apps", "windowOrder", "installed", "processes", "notes",
             "reminders", "calendar", "messages", "scripting", "contacts", "media", "focusedApplication", "capture", "events",
             "effects"});
    DesktopModel model;
    loadScreens(model, top);
    loadSettings(model, top);
    loadPermissions(model, top);
    if (top.has("pointer")) {
        Item pointer = top.item("pointer");
        model.pointer = pointOf(pointer.value, pointer.path);
    }
    // Must come before loadWindowOrder, which refuses numbers of windows it cannot find in the
    // model.
    for (const auto& app : top.array("apps")) loadApp(model, app, folder);
    loadWindowOrder(model, top);
    loadInstalled(model, top);
    loadProcesses(model, top);
    loadNotes(model.scripted, top);
    loadReminders(model.scripted, top);
    loadCalendar(model.scripted, top);
    loadMessages(model.scripted, top);
    loadScripting(model, top);
    loadContacts(model, top);
    loadMedia(model, top);
    loadFocusAndCapture(model, top);
    loadLogs(model, top);
    // "effects" is written back for tests to read; it is history, not state to load.
    return model;
}

// Where the text first nests deeper than `limit` arrays and objects, if it does. The
// readers below recurse once a level, so a deeper text is refused before they run.
std::optional<std::size_t> tooDeep(const std::string& text, int limit) {
    // A plain scan without recursion, so its own stack use does not grow with the nesting. With
    // limit 2, the text [[[ gives offset 2, the bracket that goes too far.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            // Brackets inside strings are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            // May go below zero in malformed text such as "]]"; that is not reported here but left
            // to the parser.
            --depth;
        }
    }
    return std::nullopt;
}

// "d/a.json" gives "d", "a.json" gives "." and "/a.json" gives "/", where cutting at the slash
// would leave an empty text.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

// Stops at the first problem of three stages: depth, syntax, content. `fileName` is used only in
// error messages, while `folder` is the base for relative image paths.
std::variant<DesktopModel, DescriptionError> loadDescriptionText(const std::string& text, const std::string& fileName,
                                                                 const std::string& folder) {
    // Depth first: the parser and every later copy of the value recurse on it.
    constexpr int depthLimit = 256;
    if (auto at = tooDeep(text, depthLimit))
        return DescriptionError{fileName, JsonLocations::lineOfOffset(text, *at),
                                "the description nests deeper than " + std::to_string(depthLimit) + " levels"};
    auto read = readJson(text);
    if (auto* error = std::get_if<JsonReadError>(&read)) {
        // A number too large for a double, for one.
        if (error->numberOutOfRange) return DescriptionError{fileName, 1, "not valid JSON: " + error->message};
        std::string what = error->message;
        // Drops whatever the parser puts in front of the readable part. If the words do not occur,
        // the message is kept in full.
        auto cut = what.find("parse error");
        if (cut != std::string::npos) what = what.substr(cut);
        // The parser counts bytes from 1 and lineOfOffset takes an offset from 0, so byte 1
        // becomes offset 0. A byte of 0 is kept at 0, because subtracting would wrap round.
        return DescriptionError{fileName, JsonLocations::lineOfOffset(text, error->byte > 0 ? error->byte - 1 : 0),
                                "not valid JSON: " + what};
    }
    // Must live until loadModel returns, because Obj, Item and the queued element values all refer
    // into it.
    Json root = std::move(std::get<Json>(read));
    try {
        return loadModel(root, folder);
    } catch (const Fault& fault) {
        // Built only after a fault, so a description that loads never pays for this second pass
        // over the text.
        JsonLocations locations(text);
        std::string where = fault.path.empty() ? "the description" : fault.path;
        return DescriptionError{fileName, locations.line(fault.path), where + ": " + fault.what};
    } catch (const Json::exception& error) {
        return DescriptionError{fileName, 1, std::string("unreadable value: ") + error.what()};
    }
}

std::variant<DesktopModel, DescriptionError> loadDescriptionFile(const std::string& path) {
    NamedFileText text = readNamedFile(path);
    if (text.fault == NamedFileFault::cannotOpen || text.fault == NamedFileFault::cannotRead)
        return DescriptionError{path, 0, "cannot be read"};
    if (!text.ok()) return DescriptionError{path, 0, namedFileFaultText(text.fault, text.error)};
    // The description's own folder becomes the base for its images, so it can be moved together
    // with them.
    return loadDescriptionText(text.bytes, path, folderOf(path));
}

} // namespace platform::desktop
