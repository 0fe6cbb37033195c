// The timeline under the split handle.
#include "ui/main/EditorPanes.h"

namespace tamber::ui::EditorPanes {

QWidget* timeline(AppModel&) { return nullptr; }

} // namespace tamber::ui::EditorPanes
