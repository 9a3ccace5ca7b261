#include "utilities/utility_rows.h"

#include "utilities/cat.h"
#include "utilities/cd_pwd.h"
#include "utilities/cp_mv.h"
#include "utilities/cut.h"
#include "utilities/diff.h"
#include "utilities/find.h"
#include "utilities/grep.h"
#include "utilities/head.h"
#include "utilities/ls.h"
#include "utilities/pr.h"
#include "utilities/uniq.h"
#include "utilities/wc.h"

std::span<const Utility> ProgramUtilities() {
    static const Utility rows[] = {
        kCatUtility,
        kCdUtility,
        kPwdUtility,
        kCpUtility,
        kMvUtility,
        kCutUtility,
        kDiffUtility,
        kFindUtility,
        kGrepUtility,
        kHeadUtility,
        kLsUtility,
        kPrUtility,
        kUniqUtility,
        kWcUtility,
    };
    return rows;
}
