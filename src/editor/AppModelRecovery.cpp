// Autosave and crash recovery: every 30 s the unsaved project goes to a recovery copy of its
// own in the user's data folder, and, when the project asks for it, to its file once half an
// hour has passed since the last save. Opening a project offers a copy newer than its file.
#include "editor/AppModel.h"

#include "encode/EncodeCache.h"
#include "model/ProjectFile.h"
#include "model/PlainFile.h"

#include <QDateTime>
#include <QLocale>
#include <QStandardPaths>


namespace tamber {

namespace fs = std::filesystem;

namespace {

QDateTime qtTime(std::chrono::system_clock::time_point at) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms);
}

std::optional<fs::file_time_type> modified(const fs::path& file) {
    std::error_code error;
    auto time = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    return time;
}

// A recovery copy that is not a plain file (a pipe would wait for ever) counts as none.
std::optional<std::string> readAll(const fs::path& file) {
    PlainFile::Whole whole = PlainFile::read(file, ProjectFile::largestFile);
    if (whole.problem != PlainFile::Problem::none) return std::nullopt;
    return std::move(whole.bytes);
}

} // namespace

fs::path AppModel::defaultRecoveryFolder() {
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) / "Tamber" /
           "Recovery";
}

fs::path AppModel::recoveryFile(const fs::path& projectFile) const {
    std::error_code error;
    fs::path path = fs::weakly_canonical(projectFile, error);
    if (error) path = projectFile.lexically_normal();
    return recoveryFolder_ / (EncodeCache::sha256(path.string()).substr(0, 24) + ".tamber");
}

void AppModel::startAutosave() {
    if (autosaveTimer_) return;
    autosaveTimer_ = new QTimer(this);
    autosaveTimer_->setInterval(tickInterval);
    connect(autosaveTimer_, &QTimer::timeout, this, &AppModel::tick);
    autosaveTimer_->start();
}

void AppModel::tick() {
    writeRecovery();
    autosaveIfDue(now());
}

// The copy is written on a worker: encoding a big project and waiting for the disk would hold
// the windows every thirty seconds.
void AppModel::writeRecovery() {
    if (!hasUnsavedChanges()) return;
    if (project_ == lastRecovered_) return;
    lastRecovered_ = project_;
    writes_.async([this, copy = *project_, folder = recoveryFolder_, file = recoveryFile(*projectFile_)] {
        std::error_code error;
        fs::create_directories(folder, error);
        try {
            if (error) throw fs::filesystem_error("recovery folder", folder, error);
            write(copy, file);
        } catch (const std::exception&) {
            // The next tick tries again; the copy written before stays.
            post([this, copy] {
                if (lastRecovered_ == copy) lastRecovered_.reset();
            });
        }
    });
}

void AppModel::autosaveIfDue(TimePoint at) {
    if (!project_ || !project_->autosave || !hasUnsavedChanges()) return;
    if (std::chrono::duration<double>(at - lastSave_).count() < autosaveAfter) return;
    try {
        saveNow();
        setStatus("Autosaved at " + QLocale().toString(qtTime(at).time(), QLocale::ShortFormat).toStdString() + ".");
    } catch (const std::exception& error) {
        setStatus(std::string("Could not autosave the project: ") + error.what());
    }
}

void AppModel::removeRecovery(const fs::path& projectFile) {
    finishWrites();  // a copy still being written would come back after its removal
    std::error_code error;
    fs::remove(recoveryFile(projectFile), error);
    lastRecovered_.reset();
}

void AppModel::offerRecovery(const fs::path& projectFile) {
    finishWrites();
    const fs::path copy = recoveryFile(projectFile);
    const auto copyTime = modified(copy);
    if (!copyTime) return;
    const auto fileTime = modified(projectFile).value_or(fs::file_time_type::min());
    if (*copyTime <= fileTime) {
        removeRecovery(projectFile);
        return;
    }
    std::optional<Project> kept;
    if (const auto bytes = readAll(copy)) {
        try {
            kept = Project::load(*bytes);
        } catch (const std::exception&) {
        }
    }
    if (!kept) {
        removeRecovery(projectFile);
        return;
    }
    kept->relink(projectFile.parent_path());
    if (kept == project_) {
        removeRecovery(projectFile);
        return;
    }
    const auto keptAt = std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(*copyTime));
    const std::string when = QLocale().toString(qtTime(keptAt), QLocale::ShortFormat).toStdString();
    const int answer = prompter_.alert(
        "Recover unsaved changes?",
        "Tamber stopped before \"" + kept->name + "\" was saved. Its changes were kept at " + when +
            ". Recover them, or discard them and keep the project as it was last saved.",
        {"Recover", "Discard Changes"});
    if (answer == 0) {
        lastRecovered_ = kept;
        assignProject(std::move(kept));
        setStatus("Unsaved changes recovered. Save to keep them.");
        return;
    }
    // An alert dismissed without an answer (no windows) keeps the copy for the next open.
    if (answer == 1) removeRecovery(projectFile);
}

} // namespace tamber
