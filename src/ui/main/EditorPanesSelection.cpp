// The inspector for each kind of selection: media, menu, elements, Photoshop file, playlist and
// the project.
#include "ui/main/EditorPanes.h"

namespace tamber::ui::EditorPanes {

QWidget* inspector(AppModel& model, const InspectorLogic::Subject& subject) {
    if (QWidget* menus = menuDetails(model, subject)) return menus;
    if (QWidget* details = mediaDetails(model, subject)) return details;
    return nullptr;
}

} // namespace tamber::ui::EditorPanes
