#include "utilities/utility_rows.h"

#include "utilities/cat.h"
#include "utilities/cmp.h"
#include "utilities/head.h"
#include "utilities/od.h"
#include "utilities/tail.h"

std::span<const Utility> ProgramUtilities() {
    static const Utility rows[] = {kCatUtility, kCmpUtility, kHeadUtility, kOdUtility, kTailUtility};
    return rows;
}
