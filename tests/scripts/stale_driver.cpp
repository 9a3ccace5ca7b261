// A display driver module of another build: its entry refuses this build's id
// as a module from other sources would.
#include "platform/core/driver.h"

extern "C" layer::Driver* VeskDisplayDriver(const char*) {
    return nullptr;
}
