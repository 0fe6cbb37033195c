#pragma once
// The one control through which a play target is chosen anywhere in the editor: a caption and a
// pull-down whose title names the current target and whose items (submenus for streams and for
// chapters) offer every target the open project has at that place. It writes nothing itself:
// choosing an item hands the target to the caller, also when it is the current one. Without an
// open project it takes no space.
#include "model/PlayTarget.h"
#include "ui/widgets/TargetPickerLogic.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class NavyMenu;

class TargetPicker : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString label;
        TargetPickerLogic::Options options;
        bool big = false;  // the larger caption and menu of a media item's End Action
    };
    using Set = std::function<void(const PlayTarget&)>;

    TargetPicker(AppModel& model, Setup setup, Set set, QWidget* parent = nullptr);

    // The current target, whose title the menu shows.
    void setValue(const PlayTarget& value);
    const PlayTarget& value() const { return value_; }
    // What the menu offers from now on (the next time it opens).
    void setOptions(const TargetPickerLogic::Options& options) { setup_.options = options; }

    // Fills the menu from the open project as it is now (done each time it opens).
    void fillMenu();

private:
    void refresh();
    void addItems(QMenu* menu, const std::vector<TargetPickerLogic::Item>& items);

    AppModel& model_;
    Setup setup_;
    Set set_;
    PlayTarget value_;
    QLabel* caption_;
    NavyMenu* button_;
};

} // namespace tamber::ui
