#pragma once
// Keeps a list view's selected row and the editor's selection the same, both ways: a click (on
// release, so a press may start a drag) or a key press in the list selects the row's object in AppModel, and a selection made anywhere else
// (the canvas, the timeline, undo) selects the row that shows it, or none. The rows changing under
// the view (inserts, moves, removals) keep the selected row on its object.
#include "model/Selection.h"

#include <QObject>

#include <functional>
#include <optional>

class QAbstractItemView;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class SelectionSync : public QObject {
    Q_OBJECT
public:
    struct Rows {
        std::function<std::optional<Selection>(int row)> selectionAt;  // none: the row takes no click
        std::function<int(const Selection&)> rowFor;     // -1 when no row shows the selection
    };

    SelectionSync(AppModel& model, QAbstractItemView& view, Rows rows, QObject* parent = nullptr);

    // The row was clicked: its object becomes the selection (none for the blank row).
    void clicked(int row);
    // Shows the model's selection in the view.
    void show();
    // A drag from the list has ended: no release will come.
    void dragEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppModel& model_;
    QAbstractItemView& view_;
    Rows rows_;
    bool showing_ = false;
    bool pressed_ = false;
};

} // namespace tamber::ui
