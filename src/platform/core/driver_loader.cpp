// Choosing and loading the display driver.
#include "platform/core/driver_loader.h"

#include "platform/driver_build_id.h"
#include "platform/drivers/null_driver.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace layer {
namespace {

constexpr const char* kModuleName = "libvesk-qt.so";
// A path to the module, in place of the one found beside the program.
constexpr const char* kModuleVariable = "VESK_DISPLAY_DRIVER";
// Set, any load of the module ends the run: a check that a run needs none.
constexpr const char* kForbidVariable = "VESK_FORBID_DISPLAY_DRIVER";

struct Loader {
    std::unique_ptr<Driver> module; // the driver loaded from the module
    Driver* base = nullptr;         // runs when no display driver does; null: the null driver
    Driver* current = nullptr;      // the display driver, once required
    DriverSource source = nullptr;
    bool tried = false;
    CoreEvents* events = nullptr;
};

Loader& L() {
    static Loader loader;
    return loader;
}

std::string ProgramDirectory() {
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return ".";
    path.resize(static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool Exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// The installed layout keeps the module in lib/vesk/ beside bin/; the build
// tree keeps it beside the program.
std::vector<std::string> ModuleCandidates() {
    if (const char* chosen = std::getenv(kModuleVariable); chosen != nullptr && *chosen != '\0')
        return {chosen};
    std::string directory = ProgramDirectory();
    return {directory + "/../lib/vesk/" + kModuleName, directory + "/" + kModuleName};
}

std::unique_ptr<Driver> LoadModule() {
    std::vector<std::string> candidates = ModuleCandidates();
    const std::string* found = nullptr;
    for (const std::string& candidate : candidates)
        if (Exists(candidate)) {
            found = &candidate;
            break;
        }
    if (found == nullptr) {
        std::fprintf(stderr, "vesk: the display driver is missing (no %s)\n",
                     candidates.front().c_str());
        return nullptr;
    }
    void* module = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "vesk: cannot load the display driver: %s\n", dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<DriverEntry>(dlsym(module, kDriverEntryName));
    Driver* driver = entry != nullptr ? entry(kDriverBuildId) : nullptr;
    if (driver == nullptr) {
        std::fprintf(stderr, "vesk: the display driver %s belongs to another build of vesk\n",
                     found->c_str());
        dlclose(module);
        return nullptr;
    }
    // The module stays loaded for the rest of the run: its code runs until the end.
    return std::unique_ptr<Driver>(driver);
}

DisplayMode ModeFor(Need need) {
    switch (need) {
    case Need::Display:
        return DisplayMode::Interactive;
    case Need::Clipboard:
        return DisplayMode::HeadlessWithClipboard;
    default:
        return DisplayMode::Headless;
    }
}

} // namespace

Driver& CurrentDriver() {
    Loader& l = L();
    if (l.current != nullptr)
        return *l.current;
    return l.base != nullptr ? *l.base : NullDriver();
}

void UseCoreEvents(CoreEvents& events) {
    L().events = &events;
}

bool DisplayDriverLoaded() {
    return L().current != nullptr;
}

bool RequireDriver(Need need) {
    Loader& l = L();
    if (l.current != nullptr)
        return true;
    if (l.tried)
        return false;
    l.tried = true;
    if (const char* forbidden = std::getenv(kForbidVariable);
        forbidden != nullptr && *forbidden != '\0') {
        std::fprintf(stderr, "vesk: the display driver was needed, which %s forbids\n",
                     kForbidVariable);
        std::_Exit(125);
    }
    if (l.source != nullptr) {
        l.current = l.source(ModeFor(need));
        return l.current != nullptr;
    }
    std::unique_ptr<Driver> driver = LoadModule();
    if (!driver || l.events == nullptr || !driver->Start(ModeFor(need), *l.events))
        return false;
    l.module = std::move(driver);
    l.current = l.module.get();
    return true;
}

void StopDriver() {
    Loader& l = L();
    if (l.module)
        l.module->Stop();
    l.current = nullptr;
}

void SetDriverSource(DriverSource source) {
    L().source = source;
}

void SetBaseDriver(Driver* driver) {
    L().base = driver;
}

void UseDisplayDriver(Driver* driver) {
    L().current = driver;
    L().tried = driver != nullptr;
}

} // namespace layer
