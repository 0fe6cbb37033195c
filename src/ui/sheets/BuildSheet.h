#pragma once
// The Build Disc sheet: the project's problems with a way to each fix, what the build makes
// (a burned disc, an image or a folder) and on which burner, the estimate, and the build's stage,
// progress, log and result with what to open from it. A view over the build controller: apart
// from three stored settings ("outputChoice", "keepWork", "burner") it keeps nothing of its own.
#include "editor/BuildController.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class BurnerChoice;
class Segments;

class BuildSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 640;

    // The estimate for an output; by default the controller's, from the open project.
    using EstimateSource = std::function<std::optional<BuildEstimate>(OutputChoice output)>;

    BuildSheet(AppModel& model, BuildController& builder, QWidget* parent = nullptr);
    ~BuildSheet() override;

    void setEstimateSource(EstimateSource source);

    // ---- the three stored settings
    static std::string outputRaw();
    static bool keepWork();
    static std::string burnerID();

    // What the sheet shows now (after the pending refresh).
    void refreshNow();

private:
    // Opens the file in its application, or says where it is when nothing here can.
    void open(const std::filesystem::path& file);
    void scheduleRefresh();
    void refreshProblems();
    void refreshLog();
    void startBuild();
    void dismiss();

    AppModel& model_;
    BuildController& builder_;
    EstimateSource estimate_;
    bool refreshPending_ = false;
    // The estimate is worked out again only when the project, the output or the running state
    // changes, not for every line a build logs.
    std::optional<std::optional<BuildEstimate>> estimated_;
    std::string estimatedFor_;
    bool estimatedWhileRunning_ = false;
    std::vector<UUID> shownChecks_;
    bool shownChecking_ = false;
    const void* shownLogOf_ = nullptr; // the build whose log lines are shown
    size_t shownLogLines_ = 0;

    QLabel* kindLine_;
    QWidget* problems_;
    QVBoxLayout* problemRows_;
    Segments* output_;
    QWidget* burnerBlock_;
    BurnerChoice* burner_;
    QCheckBox* keep_;
    QWidget* estimateRow_;
    QLabel* estimateIcon_;
    QLabel* estimateText_;
    QWidget* progress_;
    QLabel* stage_;
    QLabel* percent_;
    QProgressBar* bar_;
    QWidget* resultRow_;
    QLabel* result_;
    QPushButton* burnLog_;
    QPushButton* report_;
    QPushButton* reveal_;
    QLabel* unopened_;
    QLineEdit* unopenedPath_;
    QToolButton* logToggle_;
    QPlainTextEdit* log_;
    QPushButton* checkAgain_;
    QPushButton* close_;
    QPushButton* cancel_;
    QPushButton* build_;
};

} // namespace tamber::ui
