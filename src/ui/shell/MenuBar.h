#pragma once
// The menu bar: File, Edit and Disc, one QAction per command of the table in ActionsLogic.h,
// enabled by its rule and refreshed whenever the editor controller changes or the focus moves.
// Undo, Redo and Duplicate act on the project also while a text field has the focus; the other
// pasteboard commands stay with the field.
#include "ui/shell/ActionsLogic.h"

#include <QObject>

#include <functional>
#include <map>

class QAction;
class QMenuBar;

namespace tamber {
class AppModel;
class BuildController;
class Prompter;
}

namespace tamber::ui {

class MenuBar : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        std::function<void()> openPreview; // shows the one "Preview Disc" window
        std::function<void()> quit;        // quits through the quit guard
    };

    MenuBar(QMenuBar& bar, AppModel& model, BuildController& builder, Prompter& prompter, Hooks hooks);

    QAction* action(ActionsLogic::Command command) const { return actions_.at(command); }
    // Works the enabled states and the Undo and Redo texts out again.
    void refresh();
    void run(ActionsLogic::Command command);

    // A text field (line or text edit) has the keyboard focus.
    static bool textEditing();

protected:
    // Keeps Undo, Redo and Duplicate from the text field that has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ActionsLogic::State state() const;
    enum class FieldEdit { cut, copy, paste, selectAll };
    static void sendToField(FieldEdit edit);

    AppModel& model_;
    BuildController& builder_;
    Prompter& prompter_;
    Hooks hooks_;
    std::map<ActionsLogic::Command, QAction*> actions_;
};

} // namespace tamber::ui
