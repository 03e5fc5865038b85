/*
 * Starts a program with pipes on its standard input and output and a temporary file for its
 * standard error, then exchanges bytes and lines with it under time limits. The constructor
 * prepares descriptors, arguments and environment for posix_spawn; readLine() gathers output in a
 * buffer shared by successive calls; wait() reaps the child and keeps its status and resource use.
 * Once the status is known the process id is not signalled or waited for again, since the system
 * may give it to another process.
 */
#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vesk::test {

namespace {
using Clock = std::chrono::steady_clock;

double secondsLeft(Clock::time_point deadline) { return std::chrono::duration<double>(deadline - Clock::now()).count(); }

// Sleeps until `pid` has ended or `seconds` have passed, woken by the end itself so
// that a timed caller measures the child, not a polling step.
void waitForExit(pid_t pid, double seconds) {
    // A process descriptor becomes readable when the process ends, so poll can wait on it. Where
    // none can be had, a short sleep returns to the caller, whose loop looks again.
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return;
    }
    // The cap of an hour keeps the milliseconds within an int. The added one rounds up: with
    // 0.0004 s left the product is cut to 0, and poll would return at once and make the caller
    // spin.
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min(seconds, 3600.0) * 1000) + 1);
    ::close(fd);
}

// Keyed by the name before the equals sign, so an extra entry replaces the inherited one instead
// of standing beside it; of two extras with one name the later wins.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        vars[entry.substr(0, entry.find('='))] = entry;
    }
    for (const auto& entry : extra) vars[entry.substr(0, entry.find('='))] = entry;
    std::vector<std::string> out;
    for (auto& [name, entry] : vars) out.push_back(entry);
    return out;
}
} // namespace

// The environment variable takes precedence over the folder compiled in.
std::string programPath(const std::string& name) {
    const char* dir = std::getenv("VESK_BIN_DIR");
    return std::string(dir ? dir : VESK_BIN_DIR) + "/" + name;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, Options options) {
    int in[2], out[2];
    // Close-on-exec keeps this side's pipe ends out of the child. If the child held the writing
    // end of its own input, closeStdin() would never bring it an end of file. The copies made by
    // dup2 below do not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // In the test's own temporary folder, so that a test that dies leaves it there.
    std::string errTemplate = std::filesystem::temp_directory_path().string() + "/vesk-test-stderr-XXXXXX";
    int err = mkostemp(errTemplate.data(), O_CLOEXEC);
    if (err < 0) throw std::runtime_error("mkstemp failed");
    stderrPath_ = errTemplate;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    // File actions run in the order they were added, so these come after the three standard
    // descriptors are in place.
    for (const auto& [here, there] : options.descriptors) {
        if (here < 0) {
            posix_spawn_file_actions_addclose(&actions, there);
        } else {
            posix_spawn_file_actions_adddup2(&actions, here, there);
        }
    }
    if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argStrings, so they are taken after it has stopped growing, and it
    // has to live until the spawn returns. The same holds for envStrings and envp.
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto envStrings = mergedEnvironment(options.env);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    // A child keeps the limits and the ignored signals of the process that
    // starts it: both are set here only while it starts.
    rlimit ownLimit{};
    struct sigaction ownXfsz {};
    if (options.fileSizeLimit) {
        ::getrlimit(RLIMIT_FSIZE, &ownLimit);
        rlimit limit = ownLimit;
        // A soft limit above the hard one would be refused. The hard limit stays as it is, because
        // an unprivileged process could not raise it again afterwards.
        limit.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(*options.fileSizeLimit), ownLimit.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &ownXfsz);
    }
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    if (options.fileSizeLimit) {
        ::setrlimit(RLIMIT_FSIZE, &ownLimit);
        ::sigaction(SIGXFSZ, &ownXfsz, nullptr);
    }
    // The child's ends are closed here whether or not it started. While this process held out[1],
    // reading the output would never meet its end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err);
    // posix_spawn returns the error number itself. The destructor does not run for a constructor
    // that throws, so the remaining pipe ends are closed by hand.
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    }
    stdin_ = in[1];
    stdout_ = out[0];
    // Writing to a child that has closed its input then fails with EPIPE, which write() reports as
    // false, instead of ending the test program. The setting stays for the whole process.
    signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
    // The wait after the kill reaps the child, so that it does not stay behind as a zombie.
    if (!status_) {
        ::kill(pid_, SIGKILL);
        wait(5);
    }
    closeStdin();
    if (stdout_ >= 0) ::close(stdout_);
    ::unlink(stderrPath_.c_str());
}

// Repeats until everything is taken, since a pipe may accept just a part. The pipe blocks: the
// call waits while the child leaves it full. After closeStdin() the result is false unless `bytes`
// is empty.
bool ChildProcess::write(std::string_view bytes) {
    while (!bytes.empty() && stdin_ >= 0) {
        ssize_t n = ::write(stdin_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return bytes.empty();
}

void ChildProcess::closeStdin() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
}

// Looks in the buffer before the clock and the end flag, so lines already received are returned
// even with 0 seconds or after the child has ended. From "a\nb\nc" two calls give "a" and "b"; the
// unfinished "c" stays in the buffer and is not returned as a line.
std::optional<std::string> ChildProcess::readLine(double seconds) {
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        auto newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        if (outputEnded_) return std::nullopt;
        double left = secondsLeft(deadline);
        if (left <= 0) return std::nullopt;
        pollfd p{stdout_, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char chunk[65536];
        ssize_t n = ::read(stdout_, chunk, sizeof chunk);
        if (n > 0) {
            // One read may bring several lines or a part of one; the loop goes back to search the
            // buffer.
            buffer_.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            outputEnded_ = true;
        }
    }
}

std::size_t ChildProcess::unreadOutput() const {
    int bytes = 0;
    return ::ioctl(stdout_, FIONREAD, &bytes) == 0 ? static_cast<std::size_t>(bytes) : 0;
}

std::vector<std::string> ChildProcess::readAllLines(double seconds) {
    // One deadline for all lines together, not a fresh one for each.
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::string> lines;
    while (auto line = readLine(std::max(0.0, secondsLeft(deadline)))) lines.push_back(*line);
    return lines;
}

// Does not read the output, so a child stuck on a full pipe will not end until someone reads it.
// With 0 seconds it looks once and returns.
std::optional<int> ChildProcess::wait(double seconds) {
    if (status_) return status_;
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        int raw = 0;
        struct rusage usage {};
        pid_t done = ::wait4(pid_, &raw, WNOHANG, &usage);
        if (done == pid_) {
            // An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 137.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            peakMemoryKb_ = usage.ru_maxrss;
            auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
            processorSeconds_ = seconds(usage.ru_utime) + seconds(usage.ru_stime);
            return status_;
        }
        double left = secondsLeft(deadline);
        if (left <= 0) return std::nullopt;
        waitForExit(pid_, left);
    }
}

void ChildProcess::kill(int signal) {
    if (!status_) ::kill(pid_, signal);
}

std::string ChildProcess::stderrText() const {
    // Opened anew on each call, so a running child's text may still grow; wait first to get all of
    // it.
    std::ifstream file(stderrPath_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace vesk::test
