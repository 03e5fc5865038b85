#pragma once

#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/DraftEditTextView.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"
#include "platform/ui/ScrollView.h"

#include <string>
#include <vector>

namespace notch::testing {

// A run mode (and its lab keys) for the length of a scope.
struct RunAs {
    RunMode mode = runMode;
    bool lab = labEnabled;
    explicit RunAs(RunMode as) {
        runMode = as;
        labEnabled = as == RunMode::selftest || as == RunMode::snapshot;
    }
    ~RunAs() {
        runMode = mode;
        labEnabled = lab;
    }
};

// A surface with its window up, standing in states with hand-placed controls.
class EditorsFixture : public ControlsFixture {
public:
    EditorsFixture() { surface.start(); }

    NotchWindow& window() { return SurfaceLabAccess::window(surface); }
    Surface::Editors& editors() { return SurfaceLabAccess::editors(surface); }
    void turn(const std::string& id) { SurfaceLabAccess::gate(surface).turnId = id; }

    std::vector<platform::Json> sentOf(const std::string& type) const {
        std::vector<platform::Json> out;
        for (const auto& object : sent) {
            if (object.value("t", "") == type) out.push_back(object);
        }
        return out;
    }

    // A compose field in its scroll view on the content, as the row builder leaves it.
    std::shared_ptr<platform::TextView> composeField(const std::string& text = "") {
        auto scroll = std::make_shared<platform::ScrollView>(platform::Rect{10, 200, 300, 30});
        auto field = std::make_shared<ComposeTextView>(platform::Rect{0, 0, 300, 30});
        field->setString(text);
        scroll->setDocumentView(field);
        SurfaceLabAccess::content(surface).addSubview(scroll);
        SurfaceLabAccess::reader(surface).composeView = field;
        return field;
    }

    // A reply with an editable draft, the editor open at "editField".
    static platform::Json draftPayload(const std::string& body, int revision = 1) {
        return platform::Json{{"replyText", "Here it is."},
                              {"draft", {{"channel", "email"}, {"body", body}, {"editable", true}, {"revision", revision}}}};
    }
    static Surface::Controls editorControls() {
        return {{"draftCard", {10, 40, 320, 160}}, {"editField", {23, 60, 294, 90}}, {"send", {253, 160, 64, 26}}};
    }
    void standEditing(const platform::Json& payload) {
        SurfaceLabAccess::snapshot(surface).editingDraft = true;
        stand(SurfaceState::reply, payload, editorControls());
    }
    DraftEditTextView* editor() { return surface.editors().editField.get(); }
};

} // namespace notch::testing
