#pragma once

#include "notch-surface/selfcheck/CompanionFixtures.h"
#include "notch-surface/selfcheck/FixtureMachine.h"
#include "platform/core/Json.h"
#include "platform/gfx/Rect.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace notch::selfcheck {

// A companion-design surface whose every emitted event lands in a capture list
// from the moment it is made until it goes, when the capture hook is cleared.
class CompanionClickSurface {
public:
    CompanionClickSurface(FixtureMachine& machine, const CompanionFixtures& fixtures);
    ~CompanionClickSurface();
    CompanionClickSurface(const CompanionClickSurface&) = delete;
    CompanionClickSurface& operator=(const CompanionClickSurface&) = delete;

    Surface& surface() { return *surface_; }
    // Sends a view of the next sequence number and puts the shape at rest at once.
    void show(const std::string& state, const platform::Json& payload, const std::string& turn);
    int nextSeq() { return ++seq_; }
    // The centre of a control of the current layout.
    std::optional<platform::Point> center(const std::string& key) const;
    // Every key's centre answers exactly its target, in order.
    bool targets(const std::vector<std::pair<std::string, std::string>>& pairs) const;

    const std::vector<platform::Json>& captured() const { return *captured_; }
    void clear() { captured_->clear(); }
    // A captured event holding every entry of `entries`.
    bool capturedWith(const platform::Json& entries) const;

private:
    std::shared_ptr<std::vector<platform::Json>> captured_ = std::make_shared<std::vector<platform::Json>>();
    std::unique_ptr<Surface> surface_;
    int seq_ = 0;
};

} // namespace notch::selfcheck
