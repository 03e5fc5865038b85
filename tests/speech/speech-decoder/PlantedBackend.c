#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Marks that this library was loaded at all.
__attribute__((constructor)) static void leaveMarker(void) {
    const char* marker = getenv("VESK_PLANTED_MARKER");
    if (marker) close(open(marker, O_CREAT | O_WRONLY, 0600));
}

int ggml_backend_score(void) { return 1000; }
