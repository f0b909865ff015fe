/*
 * Expands a profile's rules into one rule per column and sets rules over column ranges; any column
 * the profile does not list takes otherColumns.
 */
#include "carver/carve_profile.h"

#include <algorithm>

std::vector<ColumnRule> CarveProfile::RulesFor(int count) const {
    std::vector<ColumnRule> rules(static_cast<size_t>(std::max(count, 0)), otherColumns);
    for (size_t c = 0; c < rules.size() && c < columns.size(); ++c) rules[c] = columns[c];
    return rules;
}

void CarveProfile::SetRule(int first, int last, ColumnRule rule) {
    // Negative or reversed ranges change nothing.
    if (first < 0 || last < first) return;
    if (columns.size() <= static_cast<size_t>(last)) columns.resize(static_cast<size_t>(last) + 1, otherColumns);
    for (int c = first; c <= last; ++c) columns[static_cast<size_t>(c)] = rule;
}
