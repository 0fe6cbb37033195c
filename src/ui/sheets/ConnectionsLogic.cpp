/*
 * Turns a number of problems into the header's words and colour flag, and filters by whole group,
 * so a group kept for one problem still lists its sound rows.
 */
#include "ui/sheets/ConnectionsLogic.h"

#include <algorithm>

namespace tamber::ui::ConnectionsLogic {

Count count(int problems) {
    if (problems > 0) return {QString::number(problems) + QStringLiteral(" to look at"), true};
    return {QStringLiteral("No problems"), false};
}

std::vector<ConnectionGroup> shown(std::vector<ConnectionGroup> groups, bool problemsOnly) {
    if (!problemsOnly) return groups;
    std::erase_if(groups, [](const ConnectionGroup& group) { return !group.hasProblem(); });
    return groups;
}

} // namespace tamber::ui::ConnectionsLogic
