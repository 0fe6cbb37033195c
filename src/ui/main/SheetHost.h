#pragma once
// The five sheets of the editor window, each window-modal over it while its AppModel flag is set:
// Build, New Menu, New Slideshow, Change Disc Type and connections. The flag is the sheet's one
// truth: setting it opens the sheet, clearing it closes the sheet, and a sheet closed by the user
// (Escape, the window's close button) clears it. The host gives the
// contents no size and reads nothing back.
//
// When a sheet closes the keys go to what it made (a new menu's canvas, a new slideshow's row),
// else back to the control they were on when it opened, else to the editor's starting place.

#include "model/Selection.h"

#include <QObject>
#include <QPointer>

#include <array>

class QDialog;
class QWidget;

namespace tamber {
class AppModel;
class BuildController;
}

namespace tamber::ui {

enum class Sheet { build, newMenu, slideshowImport, changeType, connections };

class SheetHost : public QObject {
    Q_OBJECT
public:
    static constexpr std::array sheets{Sheet::build, Sheet::newMenu, Sheet::slideshowImport, Sheet::changeType,
                                       Sheet::connections};

    // The sheets open over `window`.
    SheetHost(AppModel& model, BuildController& builder, QWidget* window);
    ~SheetHost() override;

    // The sheet while it is open, else none.
    QDialog* sheet(Sheet which) const;
    static QString title(Sheet which);

private:
    bool flag(Sheet which) const;
    void setFlag(Sheet which, bool shown);
    void follow(Sheet which);
    void open(Sheet which);
    void close(Sheet which);
    void giveFocusBack(QWidget* before, const Selection& selectedBefore);

    AppModel& model_;
    BuildController& builder_;
    QWidget* window_;
    // An open sheet, the control that had the keys and what was selected when it opened.
    struct Open {
        QPointer<QDialog> dialog;
        QPointer<QWidget> before;
        Selection selected;
    };
    std::array<Open, sheets.size()> open_;
};

} // namespace tamber::ui
