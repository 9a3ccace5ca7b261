#include "utilities/utility_rows.h"

#include "utilities/cat.h"
#include "utilities/cp_mv.h"
#include "utilities/head.h"

std::span<const Utility> ProgramUtilities() {
    static const Utility rows[] = {kCatUtility, kCpUtility, kHeadUtility, kMvUtility};
    return rows;
}
