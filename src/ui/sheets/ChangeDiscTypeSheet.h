#pragma once
// The Change Disc Type sheet: the kind of disc and picture to change the open project to, then
// either the change in place (one undo step) or a converted copy in a new folder beside it, made
// while the window goes on working. A copy that fails says why and keeps the sheet open.
#include "ui/sheets/SheetLogic.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class NavyPicker;

class ChangeDiscTypeSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 480;

    explicit ChangeDiscTypeSheet(AppModel& model, QWidget* parent = nullptr);

    DiscFormat format() const { return format_; }
    PictureChoice picture() const { return picture_; }
    bool copying() const { return copying_; }

private:
    void refresh();
    void changeInPlace();
    void makeCopy();
    void showError(const std::string& sentence);

    AppModel& model_;
    DiscFormat format_ = DiscFormat::bluray;
    PictureChoice picture_{TVStandard::pal, false};
    bool copying_ = false;
    NavyPicker* formatPicker_;
    NavyPicker* picturePicker_;
    QLabel* error_;
    QPushButton* cancel_;
    QPushButton* copy_;
    QPushButton* change_;
};

} // namespace tamber::ui
