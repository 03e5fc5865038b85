// Every test program runs in a folder of its own. Before any test starts, HOME,
// the XDG homes and TMPDIR point into a fresh folder under the temporary folder,
// so that whatever the tests and the programs they start write there (the home
// trash, caches, spools, their own temporary folders) goes with that folder when
// the test program ends, passing or failing.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The test programs name this symbol at link time, so that this file is linked
// into every one of them although nothing calls into it.
extern "C" {
int vesk_test_sandbox_anchor = 0;
}

namespace {

// Others may pass through, as through the temporary folder itself, for the tests
// that act as another user in a folder they opened to everyone; nobody else lists it.
constexpr mode_t passable = 0711;

std::string makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), passable) != 0 || ::chmod(path.c_str(), passable) != 0)
        throw std::runtime_error("cannot make " + path);
    return path;
}

class TestSandbox {
public:
    TestSandbox() : owner_(::getpid()) {
        // A program a test starts (a death test's child among them) keeps the
        // places the test gave it.
        if (std::getenv(marker)) return;
        std::error_code failed;
        std::string root = std::filesystem::temp_directory_path(failed).string();
        if (failed) root = "/tmp";
        std::string pattern = root + "/vesk-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed under " + root);
        path_ = pattern;
        ::chmod(path_.c_str(), passable);
        const std::string home = makeFolder(path_ + "/home");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        ::setenv("TMPDIR", makeFolder(path_ + "/tmp").c_str(), 1);
        ::setenv(marker, path_.c_str(), 1);
    }

    // A death test's child ends without running this; a forked child that does run
    // it must not take its parent's folder away.
    ~TestSandbox() {
        if (path_.empty() || ::getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    TestSandbox(const TestSandbox&) = delete;
    TestSandbox& operator=(const TestSandbox&) = delete;

private:
    static constexpr const char* marker = "VESK_TEST_SANDBOX";
    pid_t owner_;
    std::string path_;
};

const TestSandbox sandbox;

} // namespace
