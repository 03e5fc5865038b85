#pragma once

#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/view/ComposeClipView.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ScrollView.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace notch::testing {

// A surface with a compose field in its content, as the row builder leaves it:
// the field inside a scroll view with the compose clip view, its placeholder
// beside it, and the field stored as the surface's compose view.
class ComposeFieldFixture : public ControlsFixture {
public:
    void install(double height = 40) {
        scroll = std::make_shared<platform::ScrollView>(platform::Rect{20, 20, 300, height});
        scroll->setContentView(std::make_shared<ComposeClipView>());
        field = std::make_shared<ComposeTextView>(platform::Rect{0, 0, 300, height});
        field->surface = &surface;
        scroll->setDocumentView(field);
        placeholder = std::make_shared<KeyGrabField>(platform::Rect{20, 20, 300, 20});
        placeholder->surface = &surface;
        field->placeholderView = placeholder.get();
        SurfaceLabAccess::content(surface).addSubview(scroll);
        SurfaceLabAccess::content(surface).addSubview(placeholder);
        SurfaceLabAccess::reader(surface).composeView = field;
    }

    // Typed as the keyboard types: through the change hook, the undo stack and the reports.
    void type(const std::string& text) { field->insertText(text); }

    std::vector<platform::Json> sentOf(const std::string& type) const {
        std::vector<platform::Json> out;
        for (const auto& object : sent) {
            if (object.value("t", "") == type) out.push_back(object);
        }
        return out;
    }

    Surface::ComposeEditing& editing() { return SurfaceLabAccess::composeEditing(surface); }

    std::shared_ptr<platform::ScrollView> scroll;
    std::shared_ptr<ComposeTextView> field;
    std::shared_ptr<KeyGrabField> placeholder;
    platform::Pasteboard board{"compose-test"};
};

// The run mode for the length of a scope.
struct ModeRun {
    RunMode mode = runMode;
    explicit ModeRun(RunMode m) { runMode = m; }
    ~ModeRun() { runMode = mode; }
};

} // namespace notch::testing
