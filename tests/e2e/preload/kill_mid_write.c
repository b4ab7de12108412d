// Preloaded into the program by tests that kill it while it writes a file, as a log-out or the
// user does: the first write into a file of the folder KILL_MID_WRITE_IN (an absolute path without
// symbolic links) writes half of its bytes and then ends the process with SIGKILL. With
// REFUSE_UNNAMED_FILES set, opening an unnamed file (O_TMPFILE) fails as it does on a file system
// without them.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

typedef ssize_t (*write_function)(int, const void*, size_t);
typedef int (*openat_function)(int, const char*, int, ...);

static write_function real_write;
static openat_function real_openat;

// ISO C has no cast from an object pointer to a function pointer; POSIX promises that the bytes
// of dlsym's answer are the function's address.
static void find_next(const char* name, void* function, size_t size) {
    void* symbol = dlsym(RTLD_NEXT, name);
    memcpy(function, &symbol, size);
}

__attribute__((constructor)) static void find_real_functions(void) {
    find_next("write", &real_write, sizeof real_write);
    find_next("openat", &real_openat, sizeof real_openat);
}

static int lies_in_folder(int fd, const char* folder) {
    char link[64];
    char target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length < 0) {
        return 0;
    }
    target[length] = '\0';
    const size_t folder_length = strlen(folder);
    return strncmp(target, folder, folder_length) == 0 && target[folder_length] == '/';
}

ssize_t write(int fd, const void* buffer, size_t count) {
    const char* folder = getenv("KILL_MID_WRITE_IN");
    if (folder && *folder && count > 1 && lies_in_folder(fd, folder)) {
        real_write(fd, buffer, count / 2);
        kill(getpid(), SIGKILL);
    }
    return real_write(fd, buffer, count);
}

int openat(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && getenv("REFUSE_UNNAMED_FILES")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real_openat(folder, path, flags, mode);
}
