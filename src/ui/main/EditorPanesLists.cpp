// The media list and the menus and playlists list of the left column.
#include "ui/main/EditorPanes.h"

namespace tamber::ui::EditorPanes {

QWidget* mediaPane(AppModel&) { return nullptr; }

QWidget* menusPane(AppModel&) { return nullptr; }

} // namespace tamber::ui::EditorPanes
