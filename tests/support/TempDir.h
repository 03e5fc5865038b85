#pragma once

#include <set>
#include <string>
#include <string_view>

namespace vesk::test {

// A fresh folder under the temporary folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(std::string_view base = "");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// Writes `bytes` to `path`, replacing what was there.
void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);

// The names of the entries of `folder`, sorted.
std::set<std::string> namesIn(const std::string& folder);

} // namespace vesk::test
