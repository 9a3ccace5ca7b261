/*
 * Gathers the row of every utility, each declared in its own header, into one table. The table is
 * built once and handed out as a span over its rows. The rows stand in alphabetical order of
 * utility name.
 */
#include "utilities/utility_rows.h"

#include "utilities/cat.h"
#include "utilities/cd_pwd.h"
#include "utilities/cmp.h"
#include "utilities/cp_mv.h"
#include "utilities/cut.h"
#include "utilities/df.h"
#include "utilities/diff.h"
#include "utilities/du.h"
#include "utilities/find.h"
#include "utilities/grep.h"
#include "utilities/head.h"
#include "utilities/lpr.h"
#include "utilities/ls.h"
#include "utilities/od.h"
#include "utilities/pr.h"
#include "utilities/rm.h"
#include "utilities/sort.h"
#include "utilities/tail.h"
#include "utilities/touch.h"
#include "utilities/uniq.h"
#include "utilities/wc.h"

std::span<const Utility> ProgramUtilities() {
    // A function-local static is filled on the first call, after the rows it copies have been set
    // up. It stays alive for the whole program.
    static const Utility rows[] = {
        kCatUtility,
        kCdUtility,
        kCmpUtility,
        kCpUtility,
        kCutUtility,
        kDfUtility,
        kDiffUtility,
        kDuUtility,
        kFindUtility,
        kGrepUtility,
        kHeadUtility,
        kLprUtility,
        kLsUtility,
        kMvUtility,
        kOdUtility,
        kPrUtility,
        kPwdUtility,
        kRmUtility,
        kSortUtility,
        kTailUtility,
        kTouchUtility,
        kUniqUtility,
        kWcUtility,
    };
    // The span's length comes from the initializer, so a new utility needs only its header and one
    // entry here.
    return rows;
}
