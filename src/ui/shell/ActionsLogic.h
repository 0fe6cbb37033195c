#pragma once
// The menu bar as data: every command with its menu, text, shortcut and the rule that enables
// it, and what Select All picks outside a text field. The menu bar reads this table; a test holds
// the rules without a window.
#include "model/Project.h"
#include "model/Selection.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber::ActionsLogic {

enum class Command {
    closeProject, importMedia, newSlideshow, projectSettings, changeDiscType, newMenu, save, saveAs, quit,
    undo, redo, cut, copy, paste, duplicate, selectAll,
    previewDisc, connections, checkProject, buildDisc, makeDiscArt,
};

enum class Menu { file, edit, disc };

struct Row {
    Command command;
    Menu menu;
    std::string_view text;
    std::string_view shortcut; // in QKeySequence's portable text; empty for none
    bool ruleBefore = false;   // a separator line above the item
};

// In menu order.
const std::vector<Row>& rows();
const Row& row(Command command);

// What the enabled rules read.
struct State {
    bool hasProject = false;
    bool textEditing = false; // a text field has the keyboard focus
    bool canUndo = false;
    bool canRedo = false;
    size_t selectedElements = 0; // elements of the elements selection
};

bool enabled(Command command, const State& state);

// "Undo" or "Undo Delete Menu" when the step has a name.
std::string undoText(std::string_view verb, std::string_view stepName);

// Select All outside a text field: every element of the selected menu that is shown and not
// locked, in stored order; none when no menu is selected or it is gone.
std::optional<Selection> selectAll(const Project& project, const Selection& selection);

} // namespace tamber::ActionsLogic
