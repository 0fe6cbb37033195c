// The viewer: the menu, the video player or the slideshow player for the selection.
#include "ui/main/EditorPanes.h"

#include "ui/viewer/ViewerPane.h"

namespace tamber::ui::EditorPanes {

QWidget* viewer(AppModel& model) { return new ViewerPane(model); }

} // namespace tamber::ui::EditorPanes
