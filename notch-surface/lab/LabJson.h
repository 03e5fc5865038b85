#pragma once

#include "platform/core/Json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace notch {

// The lab's JSON files: pretty-printed, two spaces a level, keys sorted, whole
// numbers without a fraction; none when the value cannot be written whole.
std::optional<std::string> labJsonFile(const platform::Json& value);

// Fixtures are made by the thousand, so their objects are made member by
// member: a brace list makes and copies a pair array for every key, and an
// object that grows copies every value it holds, its keys being const.

// `key` set to `value`: in its place when the object has the key, else added
// at the end, the values already there moved when the object grows.
void setMember(platform::Json& object, std::string_view key, platform::Json value);

namespace detail {

inline void addMembers(platform::Json::object_t&) {}

template <class Key, class Value, class... Rest>
void addMembers(platform::Json::object_t& members, Key&& key, Value&& value, Rest&&... rest) {
    members.emplace_back(std::forward<Key>(key), std::forward<Value>(value));
    addMembers(members, std::forward<Rest>(rest)...);
}

} // namespace detail

// The object of the keys and values given in turn, in that order; the keys are
// distinct.
template <class... KeysAndValues>
platform::Json labObject(KeysAndValues&&... keysAndValues) {
    static_assert(sizeof...(KeysAndValues) % 2 == 0, "a value for every key");
    platform::Json object = platform::Json::object();
    auto& members = object.get_ref<platform::Json::object_t&>();
    members.reserve(sizeof...(KeysAndValues) / 2);
    detail::addMembers(members, std::forward<KeysAndValues>(keysAndValues)...);
    return object;
}

// The list of the items given, in that order, each moved in when it can be.
template <class... Items>
platform::Json labArray(Items&&... items) {
    platform::Json array = platform::Json::array();
    auto& list = array.get_ref<platform::Json::array_t&>();
    list.reserve(sizeof...(Items));
    (list.emplace_back(std::forward<Items>(items)), ...);
    return array;
}

} // namespace notch
