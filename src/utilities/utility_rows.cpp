#include "utilities/utility_rows.h"

#include "utilities/cat.h"
#include "utilities/cp_mv.h"
#include "utilities/cut.h"
#include "utilities/diff.h"
#include "utilities/grep.h"
#include "utilities/head.h"
#include "utilities/pr.h"
#include "utilities/uniq.h"
#include "utilities/wc.h"

std::span<const Utility> ProgramUtilities() {
    static const Utility rows[] = {
        kCatUtility,
        kCpUtility,
        kMvUtility,
        kCutUtility,
        kDiffUtility,
        kGrepUtility,
        kHeadUtility,
        kPrUtility,
        kUniqUtility,
        kWcUtility,
    };
    return rows;
}
