// The rows of the utility table, one for each utility of the program.
#pragma once

#include "command/utility_table.h"

#include <span>

std::span<const Utility> ProgramUtilities();
