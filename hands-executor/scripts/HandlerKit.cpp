/*
 * Gives the script handlers lenient argument reading, object queries and replies of a common
 * shape. Arguments that are absent or of the wrong type read as missing, none or false instead of
 * failing. Container lookups fetch ids and names in separate calls and pair them by index, which
 * is why text conversion must keep one entry per item. Replies are lists that start with a marker.
 */
#include "hands-executor/scripts/HandlerKit.h"

namespace hands::HandsScripts::kit {

// Returns a reference, either into the caller's vector, which must outlive its use, or to a shared
// missing value when the index is past the end.
const Descriptor& argument(const std::vector<Descriptor>& arguments, std::size_t index) {
    static const Descriptor missing = Descriptor::missingValue();
    return index < arguments.size() ? arguments[index] : missing;
}

std::optional<std::string> text(const std::vector<Descriptor>& arguments, std::size_t index) {
    const std::string* value = argument(arguments, index).stringValue();
    return value ? std::optional(*value) : std::nullopt;
}

// An argument that is absent or not a boolean counts as false.
bool isTrue(const std::vector<Descriptor>& arguments, std::size_t index) {
    const bool* value = argument(arguments, index).booleanValue();
    return value && *value;
}

ObjectQuery every(std::string elementClass, std::optional<std::string> containerId) {
    return ObjectQuery{std::move(elementClass), std::move(containerId), {}, {}};
}

ObjectQuery whose(std::string elementClass, std::string property, ElementTest::Op op, Descriptor value,
                  std::optional<std::string> containerId) {
    ObjectQuery query = every(std::move(elementClass), std::move(containerId));
    // Tests collect in one list, so a caller can narrow the query further by appending to it, as
    // listEvents does with the end date.
    query.all.push_back({std::move(property), op, std::move(value)});
    return query;
}

ObjectQuery withId(std::string elementClass, const std::string& id, std::string idProperty) {
    return whose(std::move(elementClass), std::move(idProperty), ElementTest::Op::is, Descriptor::text(id));
}

std::vector<std::string> texts(const std::vector<Descriptor>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const auto& value : values) {
        const std::string* text = value.stringValue();
        // A non-text item keeps its place as an empty text; skipping it would shift the later
        // entries and pair ids with the wrong names.
        out.push_back(text ? *text : "");
    }
    return out;
}

// The app's own name filter may ignore case, so the names are compared again here: asked for
// "Work", an app may answer "Work" and "work", and only the first is kept. Several results mean
// real duplicates, which callers must handle.
std::vector<Named> exact(ScriptContext& context, const std::string& elementClass, const std::string& wanted,
                         std::optional<std::string> containerId, const std::string& idProperty) {
    ObjectQuery query = whose(elementClass, "name", ElementTest::Op::is, Descriptor::text(wanted), std::move(containerId));
    auto ids = texts(context.get(query, idProperty));
    auto names = texts(context.get(query, "name"));
    std::vector<Named> out;
    for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i)
        if (names[i] == wanted) out.push_back({ids[i], names[i]});
    return out;
}

std::vector<Named> all(ScriptContext& context, const std::string& elementClass) {
    ObjectQuery query = every(elementClass);
    auto ids = texts(context.get(query, "id"));
    auto names = texts(context.get(query, "name"));
    std::vector<Named> out;
    // Stops at the shorter answer, so a container that appears or vanishes between the two calls
    // cannot cause a read past the end.
    for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i) out.push_back({ids[i], names[i]});
    return out;
}

Descriptor list(std::vector<Descriptor> items) { return Descriptor::list(std::move(items)); }

Descriptor notFound(const char* kind, Descriptor names) {
    return list({Descriptor::text("not_found"), Descriptor::text(kind), std::move(names)});
}

Descriptor namesOf(const std::vector<Named>& containers) {
    std::vector<Descriptor> names;
    for (const auto& c : containers) names.push_back(Descriptor::text(c.name));
    return list(std::move(names));
}

Descriptor ambiguous(const char* kind, std::vector<Descriptor> candidates) {
    return list({Descriptor::text("ambiguous"), Descriptor::text(kind), list(std::move(candidates))});
}

Descriptor marked(const char* marker, std::vector<Descriptor> rows) {
    // Built by push_back because an initializer list would copy the rows: its elements are const
    // and cannot be moved from.
    std::vector<Descriptor> items;
    items.reserve(2);
    items.push_back(Descriptor::text(marker));
    items.push_back(Descriptor::list(std::move(rows)));
    return Descriptor::list(std::move(items));
}

Descriptor markedRow(const char* marker, const Descriptor& row) {
    std::vector<Descriptor> items{Descriptor::text(marker)};
    // Descriptor items are counted from 1, so the loop includes count itself: a row of a and b
    // becomes marker, a, b.
    for (std::size_t i = 1; i <= row.count(); ++i) items.push_back(*row.item(i));
    return list(std::move(items));
}

} // namespace hands::HandsScripts::kit
