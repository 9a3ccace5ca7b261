// The null driver: shows nothing, takes no input, has fixed metrics and no
// clipboard, printers or help. The core runs on it until a run needs a
// display; a command-line run runs on it from start to end.
#pragma once

#include "platform/core/driver.h"

namespace layer {

Driver& NullDriver();

} // namespace layer
