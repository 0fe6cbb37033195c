#pragma once
// Where the editor window gets the panes and sheets it hosts. Each function makes one of them for
// the window's frame (MainView, InspectorPane, SheetHost) and is defined in a file of its own,
// beside the frame; none means the pane is not there yet and the frame shows its placeholder.
#include "ui/main/SelectionPaneLogic.h"

class QWidget;

namespace tamber {
class AppModel;
class BuildController;
}

namespace tamber::ui {

// The five sheets the editor presents while their AppModel flags are set.
enum class Sheet { build, newMenu, slideshowImport, changeType, connections };

namespace EditorPanes {

// The left column's two lists (EditorPanesLists.cpp).
QWidget* mediaPane(AppModel& model);
QWidget* menusPane(AppModel& model);
// The centre column: the viewer (EditorPanesViewer.cpp) and the timeline (EditorPanesTimeline.cpp).
QWidget* viewer(AppModel& model);
QWidget* timeline(AppModel& model);
// The inspector for a selection that names something (EditorPanesSelection.cpp).
QWidget* inspector(AppModel& model, const InspectorLogic::Subject& subject);
// The menu, elements and Photoshop inspectors (EditorPanesMenuDetails.cpp); none for other kinds.
QWidget* menuDetails(AppModel& model, const InspectorLogic::Subject& subject);
// The media, playlist and project inspectors (EditorPanesMediaDetails.cpp); none for other kinds.
QWidget* mediaDetails(AppModel& model, const InspectorLogic::Subject& subject);
// A sheet's content (EditorPanesSheets.cpp). It closes itself by clearing its flag in the model.
QWidget* sheet(Sheet which, AppModel& model, BuildController& builder);

} // namespace EditorPanes

} // namespace tamber::ui
