/*
 * Checks a project and turns it into a disc, one build at a time. A build first repeats the
 * checks, stops if they show an error, then resets the displayed state and hands a job to a worker
 * thread. The worker does not write that state itself: log lines, progress and the outcome return
 * through the mailbox, and finish or fail ends the run by clearing running_. Drive scans and sound
 * checks have queues of their own and report the same way. Because all of these tasks use the
 * controller, its destructor has to stop and await them.
 */
#include "editor/BuildController.h"

#include <algorithm>

#include "encode/BuildContext.h"
#include "model/FileCheck.h"
#include "pipeline/BuildProblems.h"
#include "pipeline/BuildSequenceDetail.h"
#include "platform/Priority.h"
#include "platform/SleepInhibitor.h"
#include "platform/SystemSound.h"

namespace tamber {

namespace fs = std::filesystem;

// What one build's task works on.
struct BuildController::Job {
    OutputChoice output;
    // Shared with the controller's ctx_, so cancel reaches the very context the worker is running
    // on.
    std::shared_ptr<BuildContext> ctx;
    bool keepWork = false;
    std::chrono::steady_clock::time_point started;
    std::optional<std::string> burner;
};

namespace {

constexpr const char* fixFirst = "Fix the problems marked in red first.";
constexpr const char* noProblems = "No problems found.";

std::string doneSentence(OutputChoice output) {
    switch (output.value) {
    case OutputChoice::burn: return "Disc burned.";
    case OutputChoice::image: return "Disc image ready.";
    case OutputChoice::folder: return "Disc folder ready.";
    }
    return "Disc image ready.";
}

} // namespace

BuildController::BuildController(QObject* parent) : BuildController(Steps(), parent) {}

BuildController::BuildController(Steps steps, QObject* parent)
    : QObject(parent), steps_(std::move(steps)), mailbox_(this), driveScans_(1, Priority::Lookup),
      soundChecks_(1, Priority::Lookup) {}

// The order matters. The mailbox closes first so that late results are not delivered to a dying
// object, then everything is told to stop, and only then are the thread and the queues waited for.
// Waiting before cancelling could last as long as a whole build.
BuildController::~BuildController() {
    mailbox_.close();
    if (soundCancelled_) *soundCancelled_ = true;
    driveScans_.cancel();
    soundChecks_.cancel();
    children_.stop();
    if (running_ && ctx_) ctx_->cancel();
    if (worker_.joinable()) worker_.join();
    driveScans_.wait();
    soundChecks_.wait();
}

void BuildController::refreshDrives() {
    driveScans_.async([this] {
        // Without a listDrives step the result is an empty list, and it still replaces the drives
        // shown before.
        std::vector<Burner> drives = steps_.listDrives ? steps_.listDrives(children_) : std::vector<Burner>();
        mailbox_.post([this, drives = std::move(drives)] {
            drives_ = drives;
            emit changed();
        });
    });
}

void BuildController::build(const Editor& model, OutputChoice output, bool keepWork, std::optional<std::string> burner) {
    const std::optional<Project> open = model.project();
    if (!open) return;
    Project disc = open->forDisc();
    const std::optional<fs::path> buildFolder = model.buildFolder();
    if (!buildFolder || running_) return;

    check(model);
    // Only errors hold a build back. Sound warnings arrive later through the mailbox, so this test
    // does not wait for them.
    if (std::any_of(checks_.begin(), checks_.end(), [](const CheckItem& item) { return item.error; })) {
        result_ = fixFirst;
        failed_ = true;
        emit changed();
        return;
    }

    // Set before the thread starts and cleared only by finish or fail, so a second call in between
    // returns without effect.
    running_ = true;
    failed_ = false;
    result_.reset();
    resultPath_.reset();
    reportPath_.reset();
    log_.clear();
    fraction_ = 0;
    stage_ = "Starting";
    started_ = std::chrono::steady_clock::now();
    emit changed();

    // The build's context may outlive the controller: its callbacks post through a handle.
    auto log = [this, post = mailbox_.poster()](const std::string& line) {
        post([this, line] {
            log_.push_back(line);
            emit changed();
        });
    };
    auto progress = [this, post = mailbox_.poster()](const std::string& stage, double fraction) {
        post([this, stage, fraction] {
            stage_ = stage;
            fraction_ = fraction;
            emit changed();
        });
    };
    ctx_ = BuildSequence::context(std::move(disc), *buildFolder, log, progress);

    const Job job{output, ctx_, keepWork, started_, std::move(burner)};
    // Assigning to a std::thread that is still joinable ends the program, so the previous one must
    // be joined even though its work is over.
    if (worker_.joinable()) worker_.join(); // the last build's task has already reported
    worker_ = std::thread([this, job] { runBuild(job); });
}

void BuildController::runBuild(const Job& job) {
    // Lives until the function returns, so it covers the build, the burn and the handling of a
    // failure alike.
    const SleepInhibitor awake(job.output == OutputChoice::burn ? "Burning a disc" : "Building a disc");
    BuildSequence::Front front;
    front.reportSaved = [this](const std::optional<fs::path>& report) {
        mailbox_.post([this, report] {
            reportPath_ = report;
            emit changed();
        });
    };
    const BuildSequence::Options options{.output = job.output, .keepEncoded = job.keepWork, .burner = job.burner};
    try {
        // The build's encoders and workers run behind the windows; the burn comes back to this
        // thread's priority, since a burner that waits for the processor can starve its drive.
        BuildSequence::Result result;
        runLowered(Priority::Build, [&](const AtCallerPriority& atCallerPriority) {
            // The function holds atCallerPriority by reference, so it may be called only while
            // runLowered is still running; the build therefore has to run inside the same block.
            front.burn = [&](const BurnRequest& request, JobContext& burnJob, const fs::path& image,
                             const fs::path& buildFolder) {
                atCallerPriority([&] { steps_.burnAndLog(request, burnJob, image, buildFolder); });
            };
            result = steps_.kind ? BuildSequence::run(*job.ctx, *steps_.kind, options, front)
                                 : BuildSequence::run(*job.ctx, options, front);
        });
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - job.started).count();
        mailbox_.post([this, location = result.location, output = job.output, elapsed] {
            finish(location, output, elapsed);
        });
    } catch (const std::exception& error) {
        // Copied into a string, because the exception is gone by the time the posted call runs.
        const std::string sentence = error.what();
        mailbox_.post([this, sentence] { fail(sentence); });
    }
}

void BuildController::finish(const fs::path& made, OutputChoice output, std::int64_t elapsed) {
    running_ = false;
    fraction_ = 1;
    resultPath_ = made;
    // Whole minutes and the seconds left over: 754 seconds reads "12 min 34 s".
    result_ = doneSentence(output) + " (" + std::to_string(elapsed / 60) + " min " + std::to_string(elapsed % 60) + " s)";
    emit changed();
    playSystemSound("Glass");
}

// The sentence goes both to the result and to the end of the log. Stage and fraction stay where
// the build stopped.
void BuildController::fail(const std::string& sentence) {
    running_ = false;
    failed_ = true;
    result_ = sentence;
    log_.push_back("ERROR: " + sentence);
    emit changed();
}

// Works in two stages: the project's problems are listed at once, and the slower sound checks add
// their warnings when they finish. Starting a new check makes any earlier sound check void.
void BuildController::check(const Editor& model) {
    const std::optional<Project> project = model.project();
    if (!project) return;
    FileCheck::shared().forget();
    checks_ = BuildProblems::problems(*project);
    if (soundCancelled_) *soundCancelled_ = true;
    checkingSound_ = false;

    std::vector<SoundCheck> sounds = steps_.soundChecks ? steps_.soundChecks(*project) : std::vector<SoundCheck>();
    if (!sounds.empty()) {
        checkingSound_ = true;
        // Each check has a flag of its own, shared with its task. An older task thus still sees
        // its own raised flag after soundCancelled_ has moved on to the new one.
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        soundCancelled_ = cancelled;
        soundChecks_.async([this, sounds = std::move(sounds), cancelled] {
            std::vector<CheckItem> found;
            for (const SoundCheck& sound : sounds) {
                // Looked at between sounds, so a void check stops after the sound in hand and
                // posts nothing.
                if (*cancelled) return;
                if (std::optional<CheckItem> warning = sound(children_)) found.push_back(std::move(*warning));
            }
            mailbox_.post([this, cancelled, found = std::move(found)] {
                // Tested again on delivery, since a newer check may have begun after these
                // warnings were posted; they would otherwise be added to the wrong list.
                if (!*cancelled) addSoundWarnings(found);
            });
        });
    }
    emit changed();
}

void BuildController::addSoundWarnings(std::vector<CheckItem> found) {
    checkingSound_ = false;
    if (!found.empty()) {
        // The line saying that nothing was found would contradict the warnings about to be added,
        // so it goes first.
        std::erase_if(checks_, [](const CheckItem& item) { return !item.error && item.text == noProblems; });
        for (CheckItem& item : found) checks_.push_back(std::move(item));
    }
    emit changed();
}

// Only asks the build to stop. running_ stays true until the worker reports back, so a new build
// cannot start before then.
void BuildController::cancel() {
    if (running_ && ctx_) ctx_->cancel();
}

std::optional<BuildEstimate> BuildController::estimate(const Editor& model, OutputChoice output) {
    const auto project = model.project();
    if (!project) return std::nullopt;
    // A missing build folder does not prevent an estimate; only a missing project does.
    return BuildEstimate(*project, model.buildFolder(), output);
}

} // namespace tamber
