#pragma once
// What the main window shows while no project is open: the kind of disc, its picture, the
// project's name and folder, and Create; or a project loaded from a panel, from the recent list or
// with one button for the last one, which right after launch loads by itself after ten seconds.
// The screen keeps its choices in the settings ("lastFormat", "lastStandard", "lastProgressive",
// "lastFolder") and tells the main window its natural size.
#include "ui/shell/CountdownLogic.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <map>
#include <optional>

class QLabel;
class QLineEdit;
class QHBoxLayout;
class QVBoxLayout;

namespace tamber {
class AppModel;
class Prompter;
}

namespace tamber::ui {

class BlueButton;
class ChoiceButton;
class DiscCard;
class NavyButton;
class RecentRow;
class Ticker;

class StartScreen : public QWidget {
    Q_OBJECT

public:
    // Without a ticker the countdown runs on a one-second timer.
    StartScreen(AppModel& model, Prompter& prompter, Ticker* ticker = nullptr, QWidget* parent = nullptr);
    ~StartScreen() override;

    // The user's actions, as the buttons run them.
    void create();
    void open(const std::filesystem::path& projectFile);
    void load();
    void chooseFolder();
    void stopCountdown();

    // What is on the screen, for the window and the tests.
    const Countdown& countdown() const { return countdown_; }
    const std::optional<QString>& error() const { return error_; }
    QString folderPath() const;

signals:
    void naturalSizeChanged(QSize size);
    // Every summary asked for has come back (tests wait for it).
    void summariesRead();

protected:
    void showEvent(QShowEvent* event) override;
    // While the countdown runs, any key, click or move of the focus on the screen stops it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildPictureColumn();
    QWidget* buildNameColumn();
    QWidget* buildFolderColumn();
    QWidget* buildActionRow();
    QWidget* buildRecent();
    void chooseFormat(const QString& raw);
    void choosePicture(int index);
    void refreshChoices();
    void refreshCountdown();
    void startCountdown();
    void tick();
    void showError(const QString& error);
    void readSummaries();

    AppModel& model_;
    Prompter& prompter_;
    Ticker* ticker_;
    Countdown countdown_;
    std::optional<QString> error_;
    int summaryRound_ = 0;
    bool shown_ = false;  // the first showing starts the countdown; a restored window does not

    std::vector<DiscCard*> cards_;
    QHBoxLayout* choiceRow_ = nullptr;
    std::vector<ChoiceButton*> choices_;
    QLineEdit* name_ = nullptr;
    QLabel* folder_ = nullptr;
    BlueButton* lastButton_ = nullptr;
    QLabel* countdownLine_ = nullptr;
    NavyButton* stopButton_ = nullptr;
    QLabel* errorLine_ = nullptr;
    BlueButton* createButton_ = nullptr;
    std::map<std::filesystem::path, RecentRow*> recentRows_;
    QLabel* appIcon_ = nullptr;
};

} // namespace tamber::ui
