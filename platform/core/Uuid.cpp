/*
 * Draws a random UUID and prints it as 36 characters plus terminator.
 */
#include "platform/core/Uuid.h"

#include <uuid/uuid.h>

namespace platform {

std::string makeUuid() {
    uuid_t raw;
    uuid_generate_random(raw);
    char text[37];
    uuid_unparse_upper(raw, text);
    return text;
}

} // namespace platform
