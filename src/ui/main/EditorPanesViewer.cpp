// The viewer: the menu canvas, the video player or the slideshow player for the selection.
#include "ui/main/EditorPanes.h"

namespace tamber::ui::EditorPanes {

QWidget* viewer(AppModel&) { return nullptr; }

} // namespace tamber::ui::EditorPanes
