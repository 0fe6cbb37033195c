#pragma once
// Where everything on the disc leads, for the connections sheet and the project inspector: one
// block for inserting the disc, one per menu, title and playlist, each listing the links it
// holds, with links to deleted things, menus nothing leads to or that cannot be left, missing
// files, titles nothing plays and empty playlists marked. Computed on demand, kept nowhere.
#include "model/Project.h"
#include "model/Selection.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tamber {

struct ConnectionRow {
    UUID id = UUID::random();
    std::string label;
    std::string target;
    std::optional<std::string> problem;
    std::optional<Selection> select;
};

struct ConnectionGroup {
    enum class Kind { start, menu, media, playlist };

    UUID id = UUID::random();
    Kind kind = Kind::start;
    std::string title;
    std::vector<ConnectionRow> rows;
    std::optional<std::string> note;
    bool isError = false;
    std::optional<Selection> select;

    // A note, or a row with a problem: what "Show only problems" keeps.
    bool hasProblem() const;
};

// Whether the target still leads somewhere (targets without an object always do).
bool exists(const Project& project, const PlayTarget& target);
// The menus a viewer can reach from First Play and the first menu.
std::unordered_set<UUID> reachableMenuIDs(const Project& project);
std::vector<ConnectionGroup> connections(const Project& project);
// The notes and the rows with a problem, all counted alike.
int connectionProblems(const Project& project);

// "After 30 s with no press": the time-out in whole seconds, or written out as it is when it is
// no whole number a counter can hold ("inf").
std::string timeoutLabel(double timeout);

} // namespace tamber
