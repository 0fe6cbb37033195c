/*
 * Runs one disc build at a time on a worker thread and keeps the state shown for it: stage,
 * fraction, log, problem list and result. build() checks the project on the caller's thread, packs
 * a Job and starts runBuild(), which plans, authors, checks, reports, images and burns through the
 * functions in steps_. The worker changes the controller's fields by posting closures through the
 * Mailbox, and these run on the controller's thread and emit changed(). Drive listing and sound
 * checks report the same way from detached threads.
 */
#include "build/BuildController.h"

#include <QMetaObject>

#include <algorithm>
#include <mutex>

#include "build/BitratePlan.h"
#include "build/BuildContext.h"
#include "build/BuildError.h"
#include "build/BuildEstimate.h"
#include "model/FileCheck.h"
#include "platform/SleepInhibitor.h"
#include "platform/SystemSound.h"

namespace tamber {

namespace fs = std::filesystem;

// Hands calls from any thread to the controller on the main thread, in the order they were
// made; calls made after the controller is gone are dropped.
struct BuildController::Mailbox {
    // Held for the whole of post(), so the destructor cannot clear the owner between the null test
    // and invokeMethod().
    std::mutex lock;
    BuildController* owner = nullptr;

    void post(std::function<void(BuildController&)> call) {
        std::lock_guard guard(lock);
        if (!owner) return;
        BuildController* target = owner;
        // Queued, so the call runs later in the target's event loop. Qt discards queued calls of a
        // destroyed object, which keeps the raw pointer valid whenever the call does run.
        QMetaObject::invokeMethod(target, [target, call = std::move(call)] { call(*target); }, Qt::QueuedConnection);
    }
};

// What one build's task works on.
struct BuildController::Job {
    OutputChoice output;
    fs::path buildFolder;
    fs::path workFolder;
    fs::path discFolder;
    // Shared with ctx_, so a cancel made through the controller reaches the running worker.
    std::shared_ptr<BuildContext> ctx;
    bool keepWork = false;
    std::chrono::steady_clock::time_point started;
};

namespace {

constexpr const char* fixFirst = "Fix the problems marked in red first.";
// addSoundWarnings() finds the line by this exact text, so the entry in the problem list must be
// worded the same.
constexpr const char* noProblems = "No problems found.";

// Throwing sends a cancel down the same catch path as a failure, clean-up included.
void throwIfCancelled(const BuildContext& ctx) {
    if (ctx.cancelled()) throw BuildError::cancelled();
}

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
    : QObject(parent), steps_(std::move(steps)), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->owner = this;
}

BuildController::~BuildController() {
    {
        // The lock is released before the join below. A worker waiting in post() for a lock held
        // here could not finish, and the join would wait for it without end.
        std::lock_guard guard(mailbox_->lock);
        mailbox_->owner = nullptr;
    }
    if (running_ && ctx_) ctx_->cancel();
    if (worker_.joinable()) worker_.join();
}

void BuildController::refreshDrives() {
    // Captures the mailbox and a copy of the function, not the controller, because the detached
    // thread may outlive it.
    std::thread([mailbox = mailbox_, list = steps_.listDrives] {
        std::vector<Burner> drives = list ? list() : std::vector<Burner>();
        mailbox->post([drives = std::move(drives)](BuildController& c) {
            c.drives_ = drives;
            emit c.changed();
        });
    }).detach();
}

void BuildController::build(const Editor& model, OutputChoice output, bool keepWork, std::optional<std::string> burner) {
    const std::optional<Project> open = model.project();
    if (!open) return;
    Project disc = open->forDisc();
    const std::optional<fs::path> buildFolder = model.buildURL();
    if (!buildFolder || running_) return;

    // Refreshes checks_ from the whole project, so the test below sees its present errors.
    // Warnings do not stop a build.
    check(model);
    if (std::any_of(checks_.begin(), checks_.end(), [](const CheckItem& item) { return item.error; })) {
        result_ = fixFirst;
        failed_ = true;
        emit changed();
        return;
    }

    running_ = true;
    failed_ = false;
    result_.reset();
    resultURL_.reset();
    reportURL_.reset();
    log_.clear();
    fraction_ = 0;
    stage_ = "Starting";
    started_ = std::chrono::steady_clock::now();
    emit changed();

    // Worked out before the project is moved into the context below.
    const fs::path discFolder = Housekeeping::discFolder(disc, *buildFolder);
    const fs::path work = *buildFolder / "Work";
    auto mailbox = mailbox_;
    // Both callbacks capture the mailbox by value and so may be called from the worker, even while
    // the controller is being destroyed.
    auto log = [mailbox](const std::string& line) {
        mailbox->post([line](BuildController& c) {
            c.log_.push_back(line);
            emit c.changed();
        });
    };
    auto progress = [mailbox](const std::string& stage, double fraction) {
        mailbox->post([stage, fraction](BuildController& c) {
            c.stage_ = stage;
            c.fraction_ = fraction;
            emit c.changed();
        });
    };
    ctx_ = std::make_shared<BuildContext>(std::move(disc), work, discFolder, log, progress);
    ctx_->cache = work / "Encoded";
    ctx_->burner = std::move(burner);

    const Job job{output, *buildFolder, work, discFolder, ctx_, keepWork, started_};
    // Assigning to a thread that is still joinable would end the program. The wait is short, since
    // running_ is cleared by the call the worker posts as its last step.
    if (worker_.joinable()) worker_.join(); // the last build's task has already reported
    worker_ = std::thread([this, job] { runBuild(job); });
}

void BuildController::runBuild(const Job& job) const {
    const SleepInhibitor awake(job.output == OutputChoice::burn ? "Burning a disc" : "Building a disc");
    BuildContext& ctx = *job.ctx;
    const Project& disc = ctx.project;
    // Old results go before the estimate below, or the room they take would count against the new
    // build.
    removeOwned(job.discFolder, job.buildFolder);
    removeOldImage(disc, job.buildFolder);
    removeOwned(reportFile(job.discFolder), job.buildFolder);

    // These two tell cleanUp() how far the build came when an exception ends it.
    bool authored = false;
    bool discChecked = false;
    try {
        fs::create_directories(job.workFolder);
        fs::create_directories(*ctx.cache);
        fs::create_directories(job.discFolder);
        const BuildEstimate estimate(disc, job.buildFolder, job.output);
        // When the free space is unknown, the build goes ahead.
        if (estimate.freeBytes && *estimate.freeBytes < estimate.needBytes) throw BuildError::check(estimate.text());

        ctx.progress("Checking the videos", 0);
        const BitratePlan plan(disc, true, &ctx);
        throwIfCancelled(ctx);
        // The author is given just the context and the video rate, so the rest of the plan has to
        // travel in the context.
        ctx.copies = plan.copies;
        ctx.rates = plan.rates;
        // Whole-number division drops the remainder: 4,999,999 b/s is logged as 4999 kb/s.
        ctx.log("Building " + std::string(disc.format.label()) + " \"" + disc.name + "\": video " +
                std::to_string(plan.videoRate / 1000) + " kb/s, sound " + std::to_string(plan.audioRate / 1000) +
                " kb/s");
        logShared(ctx, plan);

        const Made made = steps_.author(ctx, plan.videoRate);
        authored = true;
        if (steps_.checkDisc) steps_.checkDisc(ctx, made);
        // A cancel during the disc check is caught before discChecked is set, so cleanUp() is told
        // that the disc was not checked.
        throwIfCancelled(ctx);
        discChecked = true;

        std::optional<fs::path> report = steps_.saveReport ? steps_.saveReport(ctx, made) : std::nullopt;
        // Posted before the image and the burn, so the report stays reachable if one of those
        // fails.
        mailbox_->post([report](BuildController& c) {
            c.reportURL_ = report;
            emit c.changed();
        });

        fs::path result = made.folder;
        // A burn makes the image first and then burns that file, so for both kinds of output the
        // result is the image.
        if (job.output != OutputChoice::folder) {
            ctx.progress("Writing the disc image", 0);
            const fs::path image = steps_.makeImage(ctx, made, job.buildFolder);
            ctx.log("Disc image: " + image.string());
            result = image;
            if (job.output == OutputChoice::burn) {
                ctx.progress("Burning the disc", 0);
                if (!steps_.burnAndLog)
                    throw BuildError::tool("This version of Tamber cannot burn discs. The disc image is kept, so it "
                                           "can be burned with another program.");
                steps_.burnAndLog(ctx, image, job.buildFolder);
            }
        }

        if (job.keepWork) {
            ctx.pruneCache();
        } else {
            // The disc is finished by now, so a work folder that cannot be deleted does not turn
            // the build into a failure.
            std::error_code ignored;
            fs::remove_all(job.workFolder, ignored);
        }
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - job.started).count();
        const OutputChoice output = job.output;
        mailbox_->post([result, output, elapsed](BuildController& c) { c.finish(result, output, elapsed); });
    } catch (const std::exception& error) {
        // Done before the failure is posted: running_ stays true until then, so no new build can
        // start in the same folders during the clean-up.
        cleanUp(error, ctx, discChecked, authored);
        // Copied, because the exception is gone by the time the closure runs.
        const std::string sentence = error.what();
        mailbox_->post([sentence](BuildController& c) { c.fail(sentence); });
    }
}

void BuildController::finish(const fs::path& made, OutputChoice output, std::int64_t elapsed) {
    running_ = false;
    fraction_ = 1;
    resultURL_ = made;
    // 125 seconds after a burn gives "Disc burned. (2 min 5 s)".
    result_ = doneSentence(output) + " (" + std::to_string(elapsed / 60) + " min " + std::to_string(elapsed % 60) + " s)";
    emit changed();
    playSystemSound("Glass");
}

// A cancelled build ends here too, with the cancel sentence as its result. Stage and fraction stay
// where the build stopped.
void BuildController::fail(const std::string& sentence) {
    running_ = false;
    failed_ = true;
    result_ = sentence;
    log_.push_back("ERROR: " + sentence);
    emit changed();
}

void BuildController::check(const Editor& model) {
    const std::optional<Project> project = model.project();
    if (!project) return;
    FileCheck::shared().forget();
    checks_ = problems(*project);
    // Stops the previous run of sound checks before its next item and makes it drop what it found.
    if (soundCancelled_) *soundCancelled_ = true;
    checkingSound_ = false;

    std::vector<SoundCheck> sounds = steps_.soundChecks ? steps_.soundChecks(*project) : std::vector<SoundCheck>();
    if (!sounds.empty()) {
        checkingSound_ = true;
        // A new flag for this run, shared by the thread and its posted closure, so cancelling an
        // older run leaves this one alone.
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        soundCancelled_ = cancelled;
        std::thread([mailbox = mailbox_, sounds = std::move(sounds), cancelled] {
            std::vector<CheckItem> found;
            for (const SoundCheck& sound : sounds) {
                if (*cancelled) return;
                if (std::optional<CheckItem> warning = sound()) found.push_back(std::move(*warning));
            }
            mailbox->post([cancelled, found = std::move(found)](BuildController& c) {
                // Tested again on the controller's thread, as a newer check may have started after
                // the post. Otherwise old warnings would join the new list and checkingSound_
                // would be cleared too early.
                if (!*cancelled) c.addSoundWarnings(found);
            });
        }).detach();
    }
    emit changed();
}

void BuildController::addSoundWarnings(std::vector<CheckItem> found) {
    checkingSound_ = false;
    if (!found.empty()) {
        // The "no problems" line goes only when a warning was found; with none it stays.
        std::erase_if(checks_, [](const CheckItem& item) { return !item.error && item.text == noProblems; });
        for (CheckItem& item : found) checks_.push_back(std::move(item));
    }
    emit changed();
}

} // namespace tamber
