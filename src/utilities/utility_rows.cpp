#include "utilities/utility_rows.h"

#include "utilities/cat.h"
#include "utilities/df.h"
#include "utilities/du.h"
#include "utilities/head.h"
#include "utilities/rm.h"
#include "utilities/touch.h"

std::span<const Utility> ProgramUtilities() {
    static const Utility rows[] = {kCatUtility, kDfUtility, kDuUtility, kHeadUtility, kRmUtility,
                                    kTouchUtility};
    return rows;
}
