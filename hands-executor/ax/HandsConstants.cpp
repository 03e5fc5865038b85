#include "hands-executor/ax/HandsConstants.h"

namespace hands {

const std::unordered_set<std::string>& handsRoles() {
    static const std::unordered_set<std::string> roles = {
        "AXButton", "AXCheckBox", "AXTextField",   "AXTextArea",    "AXPopUpButton", "AXSlider",     "AXStaticText",
        "AXRow",    "AXMenuItem", "AXRadioButton", "AXComboBox",    "AXLink",        "AXMenuButton", "AXTabGroup",
        "AXTable",  "AXOutline",  "AXCell",        "AXSearchField", "AXSwitch",      "AXIncrementor"};
    return roles;
}

const std::unordered_set<std::string>& handsSkipRoles() {
    static const std::unordered_set<std::string> roles = {"AXScrollBar",      "AXSplitter",   "AXGrowArea",   "AXImage",
                                                          "AXValueIndicator", "AXLayoutArea", "AXLayoutItem", "AXUnknown",
                                                          "AXHandle",         "AXColumn",     "AXSortButton"};
    return roles;
}

} // namespace hands
