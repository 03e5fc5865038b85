#include "platform/core/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define VESK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VESK_LEAK_CHECKED 1
#endif
#endif

#ifdef VESK_LEAK_CHECKED
#include <atomic>
#include <cstdint>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef VESK_LEAK_CHECKED
namespace {
// The sanitizer runtime keeps the descriptor it writes to but does not tell it.
std::atomic<int> reportDescriptor = STDERR_FILENO;
} // namespace

bool leakCheckBuild() { return true; }
void checkLeaksNow() { __lsan_do_leak_check(); }
void reportSanitizerFindingsTo(int fd) {
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
    reportDescriptor = fd;
}
int sanitizerReportDescriptor() { return reportDescriptor; }
#else
bool leakCheckBuild() { return false; }
void checkLeaksNow() {}
void reportSanitizerFindingsTo(int) {}
int sanitizerReportDescriptor() { return -1; }
#endif

} // namespace platform
