#pragma once
// The editor's frame while a project is open: the window's backdrop under a top bar that names
// the project. The panes of the editor take their places inside it.
#include <QWidget>

class QLabel;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class EditorFrame : public QWidget {
    Q_OBJECT

public:
    explicit EditorFrame(AppModel& model, QWidget* parent = nullptr);
    // Shows the open project's name again.
    void refresh();

private:
    AppModel& model_;
    QLabel* name_;
};

} // namespace tamber::ui
