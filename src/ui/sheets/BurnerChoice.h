#pragma once
// The burner block of the build sheet: the drives in a pop-up, each saying what disc is in it or
// that it cannot burn the project's kind of disc, "Look Again", and one line about the drive
// shown. The chosen drive's id is the caller's (the stored "burner"); choosing a row hands it on.
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace tamber {
class AppModel;
class BuildController;
}

namespace tamber::ui {

class NavyPicker;

class BurnerChoice : public QWidget {
    Q_OBJECT
public:
    BurnerChoice(AppModel& model, BuildController& builder, std::function<std::string()> burnerID,
                 std::function<void(const std::string&)> choose, QWidget* parent = nullptr);

    void refresh();

private:
    AppModel& model_;
    BuildController& builder_;
    std::function<std::string()> burnerID_;
    std::function<void(const std::string&)> choose_;
    QLabel* noDrive_;
    NavyPicker* picker_;
    QPushButton* lookAgain_;
    QLabel* message_;
    QStringList shownRows_; // the pop-up's rows as last set, so an open pop-up is not rebuilt
};

} // namespace tamber::ui
