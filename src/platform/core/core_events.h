// The core's side of the line to the display driver.
#pragma once

#include "platform/core/driver.h"

namespace layer {

// What every driver reports what the user did to.
CoreEvents& Events();

} // namespace layer
