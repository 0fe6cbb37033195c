#pragma once
// The connections sheet's rules that need no widget: the count in its header and which groups
// "Show only problems" keeps.
#include "editor/ConnectionsReport.h"

#include <QString>

#include <vector>

namespace tamber::ui::ConnectionsLogic {

struct Count {
    QString text;
    bool problems = false; // orange; otherwise green
};
// "2 to look at", or "No problems".
Count count(int problems);
// The groups shown: all of them, or only those with a problem, each whole.
std::vector<ConnectionGroup> shown(std::vector<ConnectionGroup> groups, bool problemsOnly);

} // namespace tamber::ui::ConnectionsLogic
