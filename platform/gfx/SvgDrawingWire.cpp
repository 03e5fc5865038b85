#include "platform/gfx/SvgDrawingWire.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace platform::svgwire {

unsigned documentSeals() { return F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE; }

std::string orderText(const Order& order) {
    char text[128];
    std::snprintf(text, sizeof text, "%d %d %d %.17g %llu", order.longestSide, order.enlarge ? 1 : 0, order.largestSide,
                  order.seconds, static_cast<unsigned long long>(order.memoryBytes));
    return text;
}

std::optional<Order> orderFrom(const char* text) {
    Order order;
    int enlarge = -1;
    unsigned long long memory = 0;
    int used = 0;
    if (std::sscanf(text, "%d %d %d %lf %llu%n", &order.longestSide, &enlarge, &order.largestSide, &order.seconds, &memory,
                    &used) != 5 ||
        static_cast<std::size_t>(used) != std::strlen(text))
        return std::nullopt;
    if (order.longestSide < 1 || order.largestSide < 1 || (enlarge != 0 && enlarge != 1) || !std::isfinite(order.seconds) ||
        order.seconds <= 0 || memory == 0)
        return std::nullopt;
    order.enlarge = enlarge == 1;
    order.memoryBytes = static_cast<std::size_t>(memory);
    return order;
}

} // namespace platform::svgwire
