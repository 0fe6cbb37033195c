#pragma once
// The inspector host's rules: its heading by the kind of selection, and which inspector the
// selection asks for with what it is given, or none when the selected object is gone.
#include "model/Project.h"
#include "model/Selection.h"

#include <QString>

#include <optional>

namespace tamber::ui::InspectorLogic {

// "Inspector — Media", "Inspector — 3 Elements", …; counts the ids held, found or not.
QString heading(const Selection& selection);

// What the inspector for a selection is given. `index` is the position in the project of the
// media item, menu (also for elements) or playlist; -1 for a Photoshop file and for none.
struct Subject {
    Selection::Kind kind = Selection::Kind::none;
    int index = -1;
    Selection selection;

    friend bool operator==(const Subject&, const Subject&) = default;
};

// None while no project is open or when the selected object is not in the project.
std::optional<Subject> subject(const Selection& selection, const std::optional<Project>& project);

// The subject of the first media item, menu or playlist of the project; none for the other
// kinds and when the project has none of the kind.
std::optional<Subject> first(Selection::Kind kind, const std::optional<Project>& project);

} // namespace tamber::ui::InspectorLogic
