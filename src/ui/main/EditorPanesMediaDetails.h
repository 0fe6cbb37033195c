#pragma once
// The inspectors for a media item, a playlist and no selection (EditorPanesMediaDetails.cpp);
// none for the other kinds of selection.
#include "ui/main/SelectionPaneLogic.h"

class QWidget;

namespace tamber {
class AppModel;
}

namespace tamber::ui::EditorPanes {

QWidget* mediaDetails(AppModel& model, const InspectorLogic::Subject& subject);

} // namespace tamber::ui::EditorPanes
