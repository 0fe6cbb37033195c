/*
 * Keeps the menu bar's commands in one constant table and answers, from plain values passed in,
 * whether a command is enabled, how an undo item reads and what Select All picks. The table is the
 * one thing that lasts between calls; row() searches what rows() returns. The other functions work
 * on their arguments alone, so the same input gives the same answer.
 */
#include "ui/shell/ActionsLogic.h"

#include <algorithm>
#include <optional>

namespace tamber::ActionsLogic {

const std::vector<Row>& rows() {
    using C = Command;
    using M = Menu;
    // Built on the first call and kept until the program ends, so references handed out by rows()
    // and row() stay valid.
    static const std::vector<Row> table = {
        {C::closeProject, M::file, "Close Project", "Ctrl+Shift+W"},
        {C::importMedia, M::file, "Import Media…", "Ctrl+I", true},
        {C::newSlideshow, M::file, "New Slideshow from Pictures…", ""},
        {C::projectSettings, M::file, "Project Settings", "Ctrl+Shift+,", true},
        {C::changeDiscType, M::file, "Change Disc Type…", ""},
        {C::newMenu, M::file, "New Menu…", "Ctrl+Shift+M"},
        {C::save, M::file, "Save", "Ctrl+S", true},
        {C::saveAs, M::file, "Save As…", "Ctrl+Shift+S"},
        {C::quit, M::file, "Quit", "Ctrl+Q", true},
        {C::undo, M::edit, "Undo", "Ctrl+Z"},
        {C::redo, M::edit, "Redo", "Ctrl+Shift+Z"},
        {C::cut, M::edit, "Cut", "Ctrl+X", true},
        {C::copy, M::edit, "Copy", "Ctrl+C"},
        {C::paste, M::edit, "Paste", "Ctrl+V"},
        {C::duplicate, M::edit, "Duplicate", "Ctrl+D"},
        {C::selectAll, M::edit, "Select All", "Ctrl+A"},
        {C::previewDisc, M::disc, "Preview Disc", "Ctrl+Alt+P"},
        {C::connections, M::disc, "Connections…", "Ctrl+Shift+K"},
        {C::checkProject, M::disc, "Check Project", ""},
        {C::buildDisc, M::disc, "Build Disc…", "Ctrl+B"},
        {C::makeDiscArt, M::disc, "Make Disc Label and Cover", "", true},
    };
    return table;
}

const Row& row(Command command) {
    const auto& table = rows();
    // The result of the search is used unchecked, so a command added to the enum needs a row in
    // the table too.
    return *std::find_if(table.begin(), table.end(), [&](const Row& r) { return r.command == command; });
}

bool enabled(Command command, const State& state) {
    switch (command) {
    case Command::quit:
    case Command::copy:
    case Command::paste:
    case Command::selectAll: return true;
    case Command::undo: return state.canUndo;
    case Command::redo: return state.canRedo;
    // With a text field in use and no element selected, Cut is enabled while Duplicate is not.
    case Command::cut: return state.textEditing || state.selectedElements > 0;
    case Command::duplicate: return state.selectedElements > 0;
    // Also catches a command added later without a case of its own: it then needs just an open
    // project.
    default: return state.hasProject;
    }
}

std::string undoText(std::string_view verb, std::string_view stepName) {
    std::string text(verb);
    if (!stepName.empty()) text += " " + std::string(stepName);
    return text;
}

std::optional<Selection> selectAll(const Project& project, const Selection& selection) {
    const auto menuID = selection.menuID();
    if (!menuID) return std::nullopt;
    const DiscMenu* menu = project.menu(*menuID);
    if (!menu) return std::nullopt;
    std::vector<UUID> kept;
    for (const MenuElement& element : menu->elements)
        if (!element.hidden && !menu->isLocked(element.id)) kept.push_back(element.id);
    // A menu whose elements are all hidden or locked still gives a Selection made from an empty
    // list, not nullopt.
    return Selection::of(*menuID, kept);
}

} // namespace tamber::ActionsLogic
