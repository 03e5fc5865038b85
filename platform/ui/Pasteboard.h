#pragma once

#include "platform/ui/UniformType.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A pasteboard of this process: a list of items, each holding data under one
// or more type identifiers. Pasteboards live in the process only; none of them,
// the general one included, reads or writes the desktop's clipboard.
class Pasteboard {
public:
    static constexpr std::string_view generalName = "general";
    static constexpr std::string_view dragName = "drag";

    // The process's pasteboards by name, made on first use and kept for the
    // life of the process.
    static Pasteboard& general();
    static Pasteboard& drag();
    static Pasteboard& withName(std::string_view name);

    explicit Pasteboard(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // Empties the pasteboard and returns the new change count. Every change of
    // the contents counts.
    int clearContents();
    int changeCount() const { return changeCount_; }

    // A pasteboard that another owner holds takes no data: writes leave it as it was.
    bool refusesWrites = false;

    // Data of one type on the first item (made when there is none).
    void setData(std::string data, std::string_view type);
    void setString(std::string text, std::string_view type = UniformType::plainText) { setData(std::move(text), type); }
    // The data of a type on the first item that holds it. TIFF is also offered
    // for an item that holds only another picture format, converted when asked,
    // as a desktop pasteboard does; it is never stored.
    std::optional<std::string> data(std::string_view type) const;
    std::optional<std::string> string(std::string_view type = UniformType::plainText) const { return data(type); }
    // Every type on the pasteboard, in the order first written.
    std::vector<std::string> types() const;
    // The first of `wanted` that the pasteboard holds.
    std::optional<std::string> availableType(const std::vector<std::string>& wanted) const;

    // File URLs, one item each.
    void writeFileUrls(const std::vector<std::string>& paths);
    // The "file://" URLs of the items, in order.
    std::vector<std::string> fileUrls() const;
    // The paths of those URLs; URLs that name no local file are left out.
    std::vector<std::string> filePaths() const;
    std::size_t itemCount() const { return items_.size(); }

private:
    using Item = std::vector<std::pair<std::string, std::string>>;

    // The first picture of the pasteboard that converts, as TIFF.
    std::optional<std::string> convertedTiff() const;

    std::string name_;
    std::vector<Item> items_;
    int changeCount_ = 0;
};

} // namespace platform
