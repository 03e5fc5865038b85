#include "platform/core/JsonReader.h"

#include "platform/core/StringTable.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Objects this small are searched key by key; larger ones through an index.
constexpr std::size_t indexedFrom = 8;

// The members of one object being read, in first-appearance order.
class ObjectMembers {
public:
    explicit ObjectMembers(JsonReadCost& cost) : cost_(cost) {}

    void add(std::string key, Json value) {
        if (auto at = indexOf(key)) {
            members_[*at].second = std::move(value);
            return;
        }
        if (index_) index_->set(key, members_.size());
        members_.emplace_back(std::move(key), std::move(value));
        if (!index_ && members_.size() >= indexedFrom) buildIndex();
    }

    Json take() {
        Json object(Json::value_t::object);
        object.get_ref<Json::object_t&>() =
            Json::object_t(std::make_move_iterator(members_.begin()), std::make_move_iterator(members_.end()));
        return object;
    }

private:
    std::optional<std::size_t> indexOf(const std::string& key) {
        if (index_) {
            // A look costs the keys it compares, and at least one.
            std::size_t before = index_->probes();
            const std::size_t* at = index_->find(key);
            cost_.keyProbes += std::max<std::size_t>(1, index_->probes() - before);
            return at ? std::optional<std::size_t>(*at) : std::nullopt;
        }
        for (std::size_t i = 0; i < members_.size(); ++i) {
            ++cost_.keyProbes;
            if (members_[i].first == key) return i;
        }
        return std::nullopt;
    }

    void buildIndex() {
        index_ = std::make_unique<StringTable<std::size_t>>();
        for (std::size_t i = 0; i < members_.size(); ++i) index_->set(members_[i].first, i);
    }

    JsonReadCost& cost_;
    std::vector<std::pair<std::string, Json>> members_;
    std::unique_ptr<StringTable<std::size_t>> index_;
};

// Builds the value from the parser's events, one open array or object a level.
class ValueBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit ValueBuilder(JsonReadCost& cost) : cost_(cost) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t&) { return put(Json(value)); }
    bool string(string_t& value) { return put(Json(std::move(value))); }
    bool binary(binary_t& value) { return put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) {
        levels_.push_back(Level{Json(), std::make_unique<ObjectMembers>(cost_), {}});
        return true;
    }
    bool key(string_t& key) {
        levels_.back().key = std::move(key);
        return true;
    }
    bool end_object() {
        Json object = levels_.back().object->take();
        levels_.pop_back();
        return put(std::move(object));
    }
    bool start_array(std::size_t) {
        levels_.push_back(Level{Json(Json::value_t::array), nullptr, {}});
        return true;
    }
    bool end_array() {
        Json array = std::move(levels_.back().array);
        levels_.pop_back();
        return put(std::move(array));
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        // 406 is the parser's number overflow.
        error_ = JsonReadError{position, error.what(), error.id == 406};
        return false;
    }

    std::variant<Json, JsonReadError> result() {
        if (error_) return std::move(*error_);
        return std::move(root_);
    }

private:
    struct Level {
        Json array;                            // an open array
        std::unique_ptr<ObjectMembers> object; // or an open object
        std::string key;                       // the object's key waiting for its value
    };

    bool put(Json value) {
        if (levels_.empty()) {
            root_ = std::move(value);
        } else if (Level& open = levels_.back(); open.object) {
            open.object->add(std::move(open.key), std::move(value));
        } else {
            open.array.push_back(std::move(value));
        }
        return true;
    }

    JsonReadCost& cost_;
    std::vector<Level> levels_;
    Json root_;
    std::optional<JsonReadError> error_;
};

} // namespace

std::variant<Json, JsonReadError> readJson(std::string_view text, JsonReadCost* cost) {
    JsonReadCost unused;
    ValueBuilder builder(cost ? *cost : unused);
    bool read = Json::sax_parse(text.begin(), text.end(), &builder);
    auto result = builder.result();
    if (!read && std::holds_alternative<Json>(result)) return JsonReadError{text.size(), "unreadable JSON text", false};
    return result;
}

} // namespace platform
