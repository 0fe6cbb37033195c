#pragma once
// Carries one build from the press of Build to its result. It owns the state the build sheet
// shows (problems, running flag, stage and fraction, log, result, links to what was made and to
// the report, the drives), runs each build as one task on a background thread, and hands the
// task's log lines and progress back to the main thread, in the order they were made. The
// application makes exactly one.
// The build itself is the pipeline's one build sequence, which the command line runs too.
#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "burn/BurnImage.h"
#include "burn/Burners.h"
#include "editor/BuildSource.h"
#include "editor/SoundLevelChecks.h"
#include "model/Project.h"
#include "pipeline/BuildEstimate.h"
#include "pipeline/CheckItem.h"
#include "pipeline/DiscKinds.h"
#include "pipeline/OutputChoice.h"
#include "platform/Burner.h"
#include "platform/ChildGroup.h"
#include "platform/MainThread.h"
#include "platform/WorkPool.h"

namespace tamber {

class BuildContext;

class BuildController : public QObject {
    Q_OBJECT

public:
    using Editor = BuildSource;

    // One sound of the sound-level check, measured on a worker thread: its warning, if any.
    using SoundCheck = SoundLevelCheck;

    using Made = DiscKind::Made;

    // What the windowed build adds to the build sequence: burning with its log, the drive list
    // (the machine's drives, asked afresh each time) and the sound-level check of every sound of
    // the disc. Tests replace them, and stand in a disc kind of their own. The drive list and the
    // sound checks run their programs as children of the controller, which quitting ends.
    struct Steps {
        std::function<void(const BurnRequest&, JobContext&, const std::filesystem::path& image,
                           const std::filesystem::path& buildDir)>
            burnAndLog = [](const BurnRequest& request, JobContext& job, const std::filesystem::path& image,
                            const std::filesystem::path& buildDir) {
                tamber::burnAndLog(request, job, image, buildDir, Burners::list());
            };
        std::function<std::vector<Burner>(ProcessRegistry& children)> listDrives = [](ProcessRegistry&) {
            return Burners::list();
        };
        std::function<std::vector<SoundCheck>(const Project&)> soundChecks = soundLevelChecks;
        // Stands in for the project's entry of the table of disc kinds (tests).
        std::optional<DiscKind> kind;
    };

    explicit BuildController(QObject* parent = nullptr);
    explicit BuildController(Steps steps, QObject* parent = nullptr);
    ~BuildController() override;

    // ---- published state; set only on the main thread, each change announced by changed()

    const std::vector<CheckItem>& checks() const { return checks_; }
    bool checkingSound() const { return checkingSound_; }
    bool running() const { return running_; }
    const std::string& stage() const { return stage_; }
    double fraction() const { return fraction_; }
    const std::vector<std::string>& log() const { return log_; }
    const std::optional<std::string>& result() const { return result_; }
    const std::optional<std::filesystem::path>& resultPath() const { return resultPath_; }
    const std::optional<std::filesystem::path>& reportPath() const { return reportPath_; }
    bool failed() const { return failed_; }
    const std::vector<Burner>& drives() const { return drives_; }
    // The context of the build started last (kept after it ends); the sheet cancels through it.
    std::shared_ptr<BuildContext> ctx() const { return ctx_; }

    // ---- operations, called on the main thread

    // Lists the drives off the main thread and publishes them.
    void refreshDrives();
    // Starts a build of the open project; returns at once. Nothing happens without a project,
    // without a build folder or while a build runs; errors among the problems refuse it.
    void build(const Editor& model, OutputChoice output, bool keepWork, std::optional<std::string> burner);
    // Publishes the problem list of the open project and starts the sound-level check.
    void check(const Editor& model);
    // Cancels the running build: its flag is set and every child process it runs is ended.
    void cancel();
    // How long a build of the open project to the output takes and the room it needs, from the
    // memoised plan (no probing); none without a project.
    static std::optional<BuildEstimate> estimate(const Editor& model, OutputChoice output);

signals:
    void changed();

private:
    struct Job;

    void runBuild(const Job& job);
    void finish(const std::filesystem::path& made, OutputChoice output, std::int64_t elapsed);
    void fail(const std::string& sentence);
    void addSoundWarnings(std::vector<CheckItem> found);

    const Steps steps_;
    MainThreadMailbox mailbox_;

    std::vector<CheckItem> checks_;
    bool checkingSound_ = false;
    std::shared_ptr<std::atomic<bool>> soundCancelled_; // of the latest sound-level check
    bool running_ = false;
    std::string stage_;
    double fraction_ = 0;
    std::vector<std::string> log_;
    std::optional<std::string> result_;
    std::optional<std::filesystem::path> resultPath_;
    std::optional<std::filesystem::path> reportPath_;
    bool failed_ = false;
    std::vector<Burner> drives_;
    std::shared_ptr<BuildContext> ctx_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::thread worker_;
    // Drive scans and sound checks: their children end when the controller goes, queued work is
    // dropped and the workers are joined. Last, so they end first.
    ChildGroup children_;
    WorkPool driveScans_{1};
    WorkPool soundChecks_{1};
};

} // namespace tamber
