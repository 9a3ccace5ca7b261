// Icons and cursors behind their handles, for the layer's own sources.
#pragma once

#include "platform/win_types.h"

#include <QIcon>

namespace layer {

QIcon IconOf(HICON icon);

} // namespace layer
