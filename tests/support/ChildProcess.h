#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vesk::test {

// The path of a program the build made, such as "notch-surface".
std::string programPath(const std::string& name);

// A built program run as a child with pipes on its standard input and output, as
// the host runs it. Standard error goes to a file that `stderrText()` reads.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> env; // "NAME=value" entries added to (or replacing in) the environment
        std::string cwd;
        // Descriptors of this process the child gets as well, each {here, its number
        // there}; none of the numbers there among the ones here. A standard number
        // there (0 to 2) takes the place of the pipe or file, and -1 here starts the
        // child with that number closed.
        std::vector<std::pair<int, int>> descriptors;
        // The largest file the child may write, in bytes: a write past it fails
        // (EFBIG) instead of ending the child. None: this process's own limit.
        std::optional<long long> fileSizeLimit;
    };

    ChildProcess(const std::string& program, const std::vector<std::string>& args, Options options);
    ChildProcess(const std::string& program, const std::vector<std::string>& args = {})
        : ChildProcess(program, args, Options{}) {}
    ~ChildProcess(); // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // False once the child has closed its input.
    bool write(std::string_view bytes);
    bool writeLine(std::string_view line) { return write(std::string(line) + "\n"); }
    void closeStdin();

    // The next line of standard output without its newline; nullopt at end of
    // output or when `seconds` pass first.
    std::optional<std::string> readLine(double seconds = 10);
    // Every line until end of output (or until `seconds` pass).
    std::vector<std::string> readAllLines(double seconds = 10);

    // The exit status, or 128 + signal number; nullopt when `seconds` pass first.
    std::optional<int> wait(double seconds = 10);
    void kill(int signal);
    // The most memory the child held resident at once, in kilobytes; known once it
    // has been waited for. Until the child starts its program it shares this
    // process's memory, which the figure then counts as well.
    std::optional<long> peakMemoryKb() const { return peakMemoryKb_; }
    // The processor time the child and the children it waited for took, user and
    // system together; known once it has been waited for.
    std::optional<double> processorSeconds() const { return processorSeconds_; }

    std::string stderrText() const;
    // The bytes the child has written to its output that are not read yet, this
    // side's buffer left out: what waits in the pipe.
    std::size_t unreadOutput() const;
    // True once a read met the end of the child's output (all its writers closed it).
    bool outputEnded() const { return outputEnded_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string stderrPath_;
    std::string buffer_;
    bool outputEnded_ = false;
    std::optional<int> status_;
    std::optional<long> peakMemoryKb_;
    std::optional<double> processorSeconds_;
};

} // namespace vesk::test
