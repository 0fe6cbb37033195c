// The timeline under the split handle.
#include "ui/main/EditorPanes.h"

#include "ui/timeline/TimelinePane.h"

namespace tamber::ui::EditorPanes {

QWidget* timeline(AppModel& model) { return new TimelinePane(model); }

} // namespace tamber::ui::EditorPanes
