#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace notch {

// The local answer painted after a press, until the host's next view or its expiry.
struct PressAnswer {
    enum class Kind {
        send,
        joinThread,
        notifCard,
        notifLink,
        notifItem,
        notifDismiss,
        clearAll,
        sliver,
        retry,
        openSettings,
        dropRecord,
        dropDismiss,
        dropType,
        typeSubmit,
        queuedTypeSubmit,
        confirm,
        cancel,
    };

    Kind kind = Kind::send;
    int index = -1;
    std::string rowKey;
    std::string submittedText;
    std::string submittedId;

    // The kinds whose answers may stand side by side.
    static bool rowScoped(Kind kind);

    bool operator==(const PressAnswer&) const = default;
};

std::string_view rawValue(PressAnswer::Kind kind);
std::optional<PressAnswer::Kind> pressAnswerKindFromRaw(std::string_view raw);

} // namespace notch
