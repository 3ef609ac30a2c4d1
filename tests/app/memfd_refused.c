// Runs a command with memfd_create refused for its whole process tree, as a container's seccomp profile refuses it:
// a filter installed with prctl that makes the call fail with EPERM or ENOSYS and lets every other call through. The
// filter stays across exec and fork, so that the command's children (the engine probe) are refused as well. The
// command learns the refusal from OLVEK_TEST_MEMFD_REFUSED (EPERM or ENOSYS): a test run so checks that it holds.
// Usage: memfd_refused EPERM|ENOSYS COMMAND [ARGUMENT...]
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__)
#define THIS_ARCHITECTURE AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define THIS_ARCHITECTURE AUDIT_ARCH_AARCH64
#elif defined(__i386__)
#define THIS_ARCHITECTURE AUDIT_ARCH_I386
#else
#error "memfd_refused knows no audit architecture for this machine"
#endif

int main(int Count, char** Words) {
    if (Count < 3 || (strcmp(Words[1], "EPERM") != 0 && strcmp(Words[1], "ENOSYS") != 0)) {
        fprintf(stderr, "usage: memfd_refused EPERM|ENOSYS COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const unsigned Refusal = strcmp(Words[1], "EPERM") == 0 ? EPERM : ENOSYS;
    // A call of another architecture (a 32-bit call on a 64-bit kernel) has other numbers: it is let through.
    struct sock_filter Program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, THIS_ARCHITECTURE, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_memfd_create, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (Refusal & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog Filter = {sizeof Program / sizeof Program[0], Program};
    // Without it an unprivileged process may not install a filter; it also keeps set-user-ID programs from gaining
    // rights under one.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &Filter) != 0) {
        fprintf(stderr, "memfd_refused: cannot install the filter: %s\n", strerror(errno));
        return 2;
    }
    if (setenv("OLVEK_TEST_MEMFD_REFUSED", Words[1], 1) != 0) {
        fprintf(stderr, "memfd_refused: cannot name the refusal: %s\n", strerror(errno));
        return 2;
    }
    execvp(Words[2], Words + 2);
    fprintf(stderr, "memfd_refused: cannot run %s: %s\n", Words[2], strerror(errno));
    return 127;
}
