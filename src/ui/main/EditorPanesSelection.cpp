// The inspector for each kind of selection: media, menu, elements, Photoshop file, playlist and
// the project.
#include "ui/main/EditorPanes.h"

namespace tamber::ui::EditorPanes {

QWidget* inspector(AppModel&, const InspectorLogic::Subject&) { return nullptr; }

} // namespace tamber::ui::EditorPanes
