// The engine probe's gate: the client starts it while the client itself starts, and it waits for the go-ahead with
// nothing loaded but the C library. Only then does it become the probe program, whose graphics libraries would
// otherwise be loaded beside the client's start. Without the go-ahead (its client ended first) it ends and nothing is
// probed; where it cannot become the probe, it ends too, and the client finds no findings and probes by itself.
// Its first argument names the probe program, and the rest are handed to it.
#include <errno.h>
#include <unistd.h>

#include "graphics/engine_detection.h"

int main(int argc, char** argv) {
    char Go = 0;
    ssize_t Read;
    while ((Read = read(PROBE_GATE_FILE, &Go, 1)) < 0 && errno == EINTR) {
    }
    close(PROBE_GATE_FILE);
    if (Read != 1 || argc < 2) return 1;
    // The probe program waits for its go-ahead as well: it finds it already waiting on a pipe of its own.
    int Given[2];
    if (pipe(Given) != 0) return 1;
    if (write(Given[1], &Go, 1) != 1) return 1;
    close(Given[1]);
    if (Given[0] != PROBE_GATE_FILE) {
        if (dup2(Given[0], PROBE_GATE_FILE) != PROBE_GATE_FILE) return 1;
        close(Given[0]);
    }
    execv(argv[1], argv + 1);
    return 1;
}
