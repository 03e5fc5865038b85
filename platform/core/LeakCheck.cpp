#include "platform/core/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define VESK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VESK_LEAK_CHECKED 1
#endif
#endif

#ifdef VESK_LEAK_CHECKED
#include <cstdint>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

#ifdef VESK_LEAK_CHECKED
bool leakCheckBuild() { return true; }
void checkLeaksNow() { __lsan_do_leak_check(); }
void reportSanitizerFindingsTo(int fd) { __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd))); }
#else
bool leakCheckBuild() { return false; }
void checkLeaksNow() {}
void reportSanitizerFindingsTo(int) {}
#endif

} // namespace platform
