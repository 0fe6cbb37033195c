#pragma once
// The inspector for each kind of selection: a media item, a menu, some of its elements, a
// Photoshop document, a playlist, and the project when nothing is selected.
#include "ui/main/SelectionPaneLogic.h"

class QWidget;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

// None when the subject no longer names anything in the open project.
QWidget* selectionPage(AppModel& model, const InspectorLogic::Subject& subject);
// Turns an inspector made by selectionPage to another subject of its kind: a media item or a
// playlist. False for the other kinds, whose inspectors are made again for another object.
bool showInPage(QWidget* page, AppModel& model, const InspectorLogic::Subject& subject);

} // namespace tamber::ui
