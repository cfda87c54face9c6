// Loaded into the game with LD_PRELOAD by the kill test: counts the writes, syncs and truncations of
// the save store's files (the database and its journals) and kills the process with SIGKILL on the Nth.
//   ZORVO_KILL_STORE  path of the store; every file whose path starts with it is counted
//   ZORVO_KILL_AT     N: kill just before the Nth counted call (0 or unset: never)
//   ZORVO_KILL_HALF   1: a killing write writes the first half of its bytes first (a torn write)
//   ZORVO_KILL_COUNT  a file that receives the number of counted calls when the process exits
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_FDS 4096

static char watched[MAX_FDS];
static long counted;
static long killAt;
static int half;
static const char* store;
static size_t storeLength;

static void* Next(const char* name) {
    return dlsym(RTLD_NEXT, name);
}

static void WriteCount(void) {
    const char* path = getenv("ZORVO_KILL_COUNT");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%ld\n", counted);
    fclose(f);
}

__attribute__((constructor)) static void Start(void) {
    store = getenv("ZORVO_KILL_STORE");
    storeLength = store ? strlen(store) : 0;
    const char* at = getenv("ZORVO_KILL_AT");
    killAt = at ? atol(at) : 0;
    const char* h = getenv("ZORVO_KILL_HALF");
    half = h && h[0] == '1';
    atexit(WriteCount);
}

static void Watch(int fd, const char* path) {
    if (fd < 0 || fd >= MAX_FDS) return;
    watched[fd] = storeLength > 0 && path && strncmp(path, store, storeLength) == 0;
}

// True when the call on fd is the one to die at (after counting it).
static int Count(int fd) {
    if (fd < 0 || fd >= MAX_FDS || !watched[fd]) return 0;
    ++counted;
    return killAt > 0 && counted == killAt;
}

static void Die(void) {
    kill(getpid(), SIGKILL);
    for (;;) pause();
}

int open(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (!real) real = (int (*)(const char*, int, ...))Next("open");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    int fd = real(path, flags, mode);
    Watch(fd, path);
    return fd;
}

int open64(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (!real) real = (int (*)(const char*, int, ...))Next("open64");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    int fd = real(path, flags, mode);
    Watch(fd, path);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    static int (*real)(int, const char*, int, ...);
    if (!real) real = (int (*)(int, const char*, int, ...))Next("openat");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    int fd = real(dir, path, flags, mode);
    Watch(fd, path);
    return fd;
}

int close(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))Next("close");
    if (fd >= 0 && fd < MAX_FDS) watched[fd] = 0;
    return real(fd);
}

ssize_t write(int fd, const void* buf, size_t n) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t))Next("write");
    if (Count(fd)) {
        if (half) real(fd, buf, n / 2);
        Die();
    }
    return real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))Next("pwrite");
    if (Count(fd)) {
        if (half) real(fd, buf, n / 2, at);
        Die();
    }
    return real(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    static ssize_t (*real)(int, const void*, size_t, off64_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t, off64_t))Next("pwrite64");
    if (Count(fd)) {
        if (half) real(fd, buf, n / 2, at);
        Die();
    }
    return real(fd, buf, n, at);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))Next("fsync");
    if (Count(fd)) Die();
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))Next("fdatasync");
    if (Count(fd)) Die();
    return real(fd);
}

int ftruncate(int fd, off_t length) {
    static int (*real)(int, off_t);
    if (!real) real = (int (*)(int, off_t))Next("ftruncate");
    if (Count(fd)) Die();
    return real(fd, length);
}

int ftruncate64(int fd, off64_t length) {
    static int (*real)(int, off64_t);
    if (!real) real = (int (*)(int, off64_t))Next("ftruncate64");
    if (Count(fd)) Die();
    return real(fd, length);
}
