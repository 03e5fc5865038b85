#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform::desktop {

// The line on which each value of a JSON text begins, by path ("apps[0].windows[1].bounds").
// Used to point at the line of a fault found after parsing. The text must be valid JSON.
class JsonLocations {
public:
    explicit JsonLocations(std::string_view text);

    // The line of the value at `path`, or of its nearest enclosing value that exists
    // (a missing key is reported at its object). Lines count from 1.
    int line(const std::string& path) const;
    // The line that holds byte `offset` of the text.
    static int lineOfOffset(std::string_view text, std::size_t offset);

private:
    void value(const std::string& path);
    void skipSpace();
    std::string stringToken();

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    std::map<std::string, int> lines_;
};

} // namespace platform::desktop
