#pragma once

#include "platform/desktop/AppleEvent.h"
#include "platform/desktop/Descriptor.h"
#include "platform/desktop/ScriptLanguage.h"

#include <optional>
#include <string>
#include <vector>

// What the built-in handlers share: reading their arguments, building queries and
// the answers' common shapes.
namespace hands::HandsScripts::kit {

using platform::desktop::Descriptor;
using platform::desktop::ElementTest;
using platform::desktop::ObjectQuery;
using platform::desktop::ScriptContext;

// An argument, the missing value when it was not given at all.
const Descriptor& argument(const std::vector<Descriptor>& arguments, std::size_t index);
// A text argument that "is not missing value"; none for the missing value.
std::optional<std::string> text(const std::vector<Descriptor>& arguments, std::size_t index);
bool isTrue(const std::vector<Descriptor>& arguments, std::size_t index);

ObjectQuery every(std::string elementClass, std::optional<std::string> containerId = std::nullopt);
ObjectQuery whose(std::string elementClass, std::string property, ElementTest::Op op, Descriptor value,
                  std::optional<std::string> containerId = std::nullopt);
ObjectQuery withId(std::string elementClass, const std::string& id, std::string idProperty = "id");

// The texts of a property answer; a non-text item reads as empty.
std::vector<std::string> texts(const std::vector<Descriptor>& values);

// A named container of an app: its id and name.
struct Named {
    std::string id;
    std::string name;
};
// The app's "whose name is" filter narrows, then only the names equal with case
// considered are kept.
std::vector<Named> exact(ScriptContext& context, const std::string& elementClass, const std::string& wanted,
                         std::optional<std::string> containerId = std::nullopt, const std::string& idProperty = "id");
std::vector<Named> all(ScriptContext& context, const std::string& elementClass);

Descriptor list(std::vector<Descriptor> items);
Descriptor notFound(const char* kind, Descriptor names = Descriptor::list({}));
Descriptor namesOf(const std::vector<Named>& containers);
Descriptor ambiguous(const char* kind, std::vector<Descriptor> candidates);
// {marker, rows}, the rows moved in rather than copied: listings can be long.
Descriptor marked(const char* marker, std::vector<Descriptor> rows);
// A list that starts with `marker` and goes on with the items of `row`.
Descriptor markedRow(const char* marker, const Descriptor& row);

} // namespace hands::HandsScripts::kit
