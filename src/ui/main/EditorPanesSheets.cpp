// The sheets' contents: Build, New Menu, New Slideshow, Change Disc Type and connections.
#include "ui/main/EditorPanes.h"

namespace tamber::ui::EditorPanes {

QWidget* sheet(Sheet, AppModel&, BuildController&) { return nullptr; }

} // namespace tamber::ui::EditorPanes
