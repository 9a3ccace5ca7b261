#include "utilities/utility_rows.h"

#include "utilities/cat.h"
#include "utilities/cd_pwd.h"
#include "utilities/find.h"
#include "utilities/head.h"
#include "utilities/ls.h"

std::span<const Utility> ProgramUtilities() {
    static const Utility rows[] = {kCatUtility, kCdUtility, kFindUtility, kHeadUtility, kLsUtility, kPwdUtility};
    return rows;
}
