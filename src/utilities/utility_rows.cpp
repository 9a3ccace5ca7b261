#include "utilities/utility_rows.h"

#include "utilities/cat.h"
#include "utilities/diff.h"
#include "utilities/head.h"
#include "utilities/sort.h"

std::span<const Utility> ProgramUtilities() {
    static const Utility rows[] = {kCatUtility, kDiffUtility, kHeadUtility, kSortUtility};
    return rows;
}
