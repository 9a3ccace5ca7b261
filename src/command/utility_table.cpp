/*
 * Keeps the utility table as a span that SetUtilityTable sets and FindUtility searches. The span
 * does not own its rows, and it is empty until it is set.
 */
#include "command/utility_table.h"

#include <strings.h>

namespace {

std::span<const Utility>& Table() {
    static std::span<const Utility> table;
    return table;
}

} // namespace

void SetUtilityTable(std::span<const Utility> table) {
    Table() = table;
}

std::span<const Utility> UtilityTable() {
    return Table();
}

const Utility* FindUtility(std::string_view word) {
    for (const Utility& utility : Table()) {
        std::string_view name(utility.name);
        // Comparing sizes first makes strncasecmp compare whole names: "CAT" finds "cat", "ca"
        // does not.
        if (name.size() == word.size() && strncasecmp(name.data(), word.data(), word.size()) == 0)
            return &utility;
    }
    return nullptr;
}
