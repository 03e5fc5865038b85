#include "hands-executor/protocol/Failure.h"

namespace hands {

platform::Json Failure::json() const {
    platform::Json error = {{"code", code}, {"message", message}};
    if (permission) error["permission"] = *permission;
    if (detail && detail->is_object()) {
        for (const auto& [key, value] : detail->items()) {
            if (!error.contains(key)) error[key] = value;
        }
    }
    return error;
}

} // namespace hands
