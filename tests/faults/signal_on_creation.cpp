// Fault injection for the signal tests, loaded with LD_PRELOAD: the moment the
// program has made a file (exclusively) or a directory whose path holds the
// text of $VESK_SIGNAL_ON_CREATING, it sends itself SIGTERM, as a user's
// Ctrl-C might land between making a temporary file and anything after.
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

template <class Function>
Function Next(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    Function function;
    static_assert(sizeof function == sizeof found);
    std::memcpy(&function, &found, sizeof function);
    return function;
}

void SignalWhenMarked(const char* path) {
    const char* marker = std::getenv("VESK_SIGNAL_ON_CREATING");
    if (marker != nullptr && marker[0] != '\0' && std::strstr(path, marker) != nullptr)
        std::raise(SIGTERM);
}

} // namespace

extern "C" int open(const char* path, int flags, ...) {
    static auto real = Next<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    int fd = real(path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0)
        SignalWhenMarked(path);
    return fd;
}

extern "C" int mkdir(const char* path, mode_t mode) {
    static auto real = Next<int (*)(const char*, mode_t)>("mkdir");
    int result = real(path, mode);
    if (result == 0)
        SignalWhenMarked(path);
    return result;
}
