// The media list and the menus and playlists list of the left column.
#include "ui/lists/MediaPane.h"
#include "ui/lists/MenusPane.h"
#include "ui/main/EditorPanes.h"

namespace tamber::ui::EditorPanes {

QWidget* mediaPane(AppModel& model) { return new MediaPane(model); }

QWidget* menusPane(AppModel& model) { return new MenusPane(model); }

} // namespace tamber::ui::EditorPanes
