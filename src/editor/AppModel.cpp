// The controller's state and its documents: create, open, the save question, save and close.
#include "editor/AppModel.h"

#include "editor/DiscCommands.h"
#include "editor/EditorPools.h"
#include "editor/ProjectCommands.h"
#include "editor/WindowState.h"
#include "editor/ElementCommands.h"
#include "editor/FolderCopy.h"
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "editor/NativePath.h"
#include "editor/PhotoshopCommands.h"
#include "editor/PlanKeeper.h"
#include "editor/Publish.h"
#include "editor/StoredSettings.h"

#include "encode/Passthrough.h"
#include "media/ProbeAnswers.h"
#include "model/AtomicFile.h"
#include "model/FileCheck.h"
#include "model/FileName.h"
#include "model/ProjectFile.h"
#include "model/Words.h"
#include "model/PlainFile.h"
#include "pipeline/BuildProblems.h"
#include "pipeline/PreviousResults.h"

#include <QStringList>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <variant>

namespace tamber {

namespace fs = std::filesystem;

namespace {

// Only a plain file is read: a pipe would wait for ever for a writer, and /dev/zero never ends.
std::string readAll(const fs::path& file) {
    PlainFile::Whole whole = PlainFile::read(file, ProjectFile::largestFile);
    if (whole.problem != PlainFile::Problem::none)
        throw std::runtime_error("The file " + file.filename().string() + " " + whole.reason() + ".");
    return std::move(whole.bytes);
}

// Why a save failed, as one sentence for the status line: the project stays open with its
// changes, still marked unsaved.
std::string notSaved(const std::exception& error) {
    const auto* write = dynamic_cast<const WriteError*>(&error);
    // Zero stands for an error without a system code, which is then shown in its own words.
    const int code = write ? write->error() : 0;
    std::string why;
    switch (code) {
    case 0: return std::string("Could not save the project: ") + error.what();
    case EACCES:
    case EPERM:
    case EROFS: why = "its folder is read-only"; break;
    case ENOSPC:
    case EDQUOT: why = "the disk is full"; break;
    default: why = std::strerror(code); break;
    }
    return "Could not save the project: " + why + "; your changes are kept but not saved.";
}

// Gives one spelling for a file reached through links or dots, so that two paths can be compared.
// The file need not exist; when the system cannot resolve the path, it is only tidied as text.
fs::path resolved(const fs::path& file) {
    std::error_code error;
    auto path = fs::weakly_canonical(file, error);
    return error ? file.lexically_normal() : path;
}

} // namespace

// The base class is built before the member, so the message still reads the whole name before it
// is moved away.
AppModel::ProjectExists::ProjectExists(std::string name)
    : std::runtime_error("A Project called \"" + name + "\" is already in this folder. Open it, or choose another name."),
      name(std::move(name)) {}

AppModel::AppModel(QObject* parent) : AppModel(Setup{}, parent) {}

// Whatever the setup leaves out gets a default here. Members are set up in the order they are
// declared, so ownWindow_ must be declared before window_, which may refer to it, and now_ before
// lastSave_, which calls it.
AppModel::AppModel(Setup setup, QObject* parent)
    : QObject(parent),
      prompter_(setup.prompter ? *setup.prompter : quiet_),
      now_(setup.now ? std::move(setup.now) : [] { return std::chrono::system_clock::now(); }),
      recoveryFolder_(setup.recoveryFolder.empty() ? defaultRecoveryFolder() : std::move(setup.recoveryFolder)),
      ownWindow_(setup.window ? nullptr : std::make_unique<WindowState>()),
      window_(setup.window ? *setup.window : *ownWindow_),
      playback_(new Playback(this)),
      lastSave_(now_()),
      mailbox_(this),
      pools_(std::make_unique<EditorPools>(setup.poolPriority)),
      probes_(1, Priority::Lookup),
      copies_(1, Priority::Build),
      saveAsCopies_(1, Priority::Build),
      writes_(1, Priority::Build),
      plan_(std::make_unique<PlanKeeper>(*this)),
      menus_(std::make_unique<MenuCommands>(*this)),
      elements_(std::make_unique<ElementCommands>(*this)),
      media_(std::make_unique<MediaCommands>(*this)),
      photoshop_(std::make_unique<PhotoshopCommands>(*this)),
      disc_(std::make_unique<DiscCommands>(*this)),
      settings_(std::make_unique<ProjectCommands>(*this)) {
    // Connected before any window is, so the looks are on their way when the sheet opens.
    connect(&window_, &WindowState::showNewMenuChanged, this, [this] {
        if (window_.showNewMenu()) menus().prepareLooks();
    });
}

AppModel::~AppModel() {
    // Work still running posts nothing more; the windows' pools then drop what waits and join
    // what runs, before the caches that work fills go, and each group waits for its own.
    mailbox_.close();
    pools_->stop();
}

// ---- published state

void AppModel::assignProject(std::optional<Project> project) {
    // Every change of the project passes through here so that the edited mark follows it;
    // showEdited compares with savedProject_, which must therefore be right before a freshly
    // loaded project is assigned.
    project_ = std::move(project);
    emit projectChanged();
    showEdited();
}

void AppModel::setProject(std::optional<Project> project) { assignProject(std::move(project)); }

void AppModel::setProjectFile(std::optional<fs::path> file) {
    // Probe answers go with the project, so a reopened project probes only what changed.
    ProbeAnswers::keepIn(file ? std::optional(file->parent_path() / "Build") : std::nullopt);
    if (publish(projectFile_, std::move(file))) emit projectFileChanged();
}

void AppModel::setClipboard(std::optional<ElementClip> clip) {
    if (publish(clipboard_, std::move(clip))) emit clipboardChanged();
}

void AppModel::setSelection(Selection selection) {
    if (publish(selection_, std::move(selection))) emit selectionChanged();
}

void AppModel::setStatus(std::string status) {
    // The signal goes out even when the sentence is the same as before, since its time is new.
    statusTime_ = now();
    status_ = std::move(status);
    emit statusChanged();
}

void AppModel::setFindingScenes(std::optional<UUID> item) {
    if (publish(findingScenes_, item)) emit findingScenesChanged();
}

// ---- the document's state

bool AppModel::hasUnsavedChanges() const {
    // Changes are found by comparing whole projects, not by a flag, so undoing back to the saved
    // state counts as saved. A project with a file but no saved copy yet counts as changed.
    if (!project_ || !projectFile_) return false;
    return !savedProject_ || *project_ != *savedProject_;
}

void AppModel::showEdited() {
    const bool edited = hasUnsavedChanges();
    // The answer is worked out now and carried by value; each later assignment or save sends its
    // own.
    post([this, edited] { prompter_.showEdited(edited); });
}

std::optional<fs::path> AppModel::buildFolder() const {
    if (!projectFile_) return std::nullopt;
    return projectFile_->parent_path() / "Build";
}

std::optional<fs::path> AppModel::assetsFolder() const {
    if (!projectFile_) return std::nullopt;
    return projectFile_->parent_path() / "Assets";
}

// The files a video needs: its own, then those of sound tracks kept in a separate file, then its
// subtitles. A sound track without a path adds nothing.
std::vector<std::string> AppModel::videoFiles(const MediaItem& item) {
    std::vector<std::string> files{item.path};
    for (const auto& track : item.soundTracks)
        if (track.path) files.push_back(*track.path);
    for (const auto& track : item.subtitles) files.push_back(track.path);
    return files;
}

std::vector<std::string> AppModel::missingPaths() const {
    if (!project_) return {};
    std::vector<std::string> paths;
    for (const auto& item : project_->media) {
        if (item.kind == MediaKind::video)
            for (auto& file : videoFiles(item)) paths.push_back(std::move(file));
        if (!item.slideshow) continue;
        for (const auto& slide : item.slideshow->slides) paths.push_back(slide.path);
        if (item.slideshow->music) paths.push_back(*item.slideshow->music);
    }
    for (const auto& menu : project_->menus) {
        if (const auto* picture = menu.background.imagePath()) paths.push_back(*picture);
        if (const auto* video = menu.background.asVideo()) paths.push_back(video->path);
        if (menu.music) paths.push_back(*menu.music);
        for (const auto& element : menu.elements)
            if (const auto* picture = element.kind.imagePath()) paths.push_back(*picture);
    }
    const double now = FileCheck::uptime();
    // Empty paths are dropped, as no file was named that could be missing. One clock reading
    // serves all the checks of this call.
    std::erase_if(paths, [&](const std::string& path) { return path.empty() || FileCheck::shared().exists(path, now); });
    return paths;
}

int AppModel::missingFiles(const MediaItem& item) {
    const double now = FileCheck::uptime();
    auto missing = [&](const std::string& path) { return FileCheck::shared().exists(path, now) ? 0 : 1; };
    int count = 0;
    if (item.kind == MediaKind::slideshow) {
        if (!item.slideshow) return 0;
        for (const auto& slide : item.slideshow->slides) count += missing(slide.path);
        if (item.slideshow->music) count += missing(*item.slideshow->music);
        return count;
    }
    for (const auto& file : videoFiles(item)) count += missing(file);
    return count;
}

// ---- files and names

void AppModel::write(const Project& project, const fs::path& file) { ProjectFile::write(project, file); }

std::string AppModel::fileName(std::string_view text, std::string_view fallback) {
    return tamber::fileName(text, fallback);
}

namespace {

// The newest recent list while a worker writes it to the settings file.
std::mutex recentMutex;
std::optional<QStringList> recentWaiting;

// While a worker still has a list to write, that list is the true one and the settings file may be
// behind. The mutex is let go before the settings are opened, so a slow disk does not hold up
// others that need it.
QStringList storedRecent() {
    {
        std::lock_guard hold(recentMutex);
        if (recentWaiting) return *recentWaiting;
    }
    return StoredSettings::open().value(StoredSettings::Key::recentProjects).toStringList();
}

// An entry already in the list is taken out first, so it moves to the front instead of appearing
// twice: A, B, C with B gives B, A, C. Entries beyond the limit fall off the end.
QStringList withFirst(QStringList stored, const fs::path& projectFile) {
    const QString path = NativePath::stored(projectFile);
    stored.removeAll(path);
    stored.prepend(path);
    while (size_t(stored.size()) > AppModel::recentLimit) stored.removeLast();
    return stored;
}

} // namespace

// Files that cannot be found now are left out of the answer but stay in the stored list, so a
// project on a drive that comes back shows up again.
std::vector<fs::path> AppModel::recent() {
    const QStringList stored = storedRecent();
    std::vector<fs::path> found;
    for (const auto& entry : stored) {
        fs::path file = NativePath::fromStored(entry);
        std::error_code error;
        if (fs::exists(file, error)) found.push_back(std::move(file));
    }
    return found;
}

// Writes on the calling thread, unlike rememberRecent, which leaves the settings file to a worker.
void AppModel::addRecent(const fs::path& projectFile) {
    QSettings settings = StoredSettings::open();
    settings.setValue(StoredSettings::Key::recentProjects, withFirst(storedRecent(), projectFile));
}

void AppModel::rememberRecent(const fs::path& projectFile) {
    QStringList list;
    {
        // The new list is built and published under one lock, so two calls in quick succession
        // build on each other and neither loses its project.
        std::lock_guard hold(recentMutex);
        list = withFirst(recentWaiting ? *recentWaiting
                                       : StoredSettings::open().value(StoredSettings::Key::recentProjects).toStringList(),
                         projectFile);
        recentWaiting = list;
    }
    writes_.async([list] {
        {
            // The inner block ends the QSettings object, handing over its change, before the
            // waiting copy may be dropped.
            QSettings settings = StoredSettings::open();
            settings.setValue(StoredSettings::Key::recentProjects, list);
        }
        std::lock_guard hold(recentMutex);
        // Only the list just written is dropped. If A and then B were opened quickly, the write
        // for A finds the newer list waiting and leaves it for the write for B.
        if (recentWaiting == list) recentWaiting.reset();
    });
}

// Blocks until the queued recent lists are written.
void AppModel::finishWrites() { writes_.wait(); }

// ---- documents

void AppModel::resetJournal() {
    history_.clear();
    future_.clear();
    group_.reset();
    emit journalChanged();
}

// Makes the folder, closes the open project, then takes the lock, sets the new project up and
// saves it at once, so that the file exists and savedProject_ is filled. Throws ProjectExists
// before anything has changed, and returns without a new project when the user cancels closing the
// old one.
void AppModel::create(const std::string& name, DiscFormat format, TVStandard standard, bool progressive,
                      const fs::path& folder) {
    prompter_.endTextEditing();
    const std::string safe = fileName(name, "Untitled Disc");
    const fs::path projectFolder = folder / safe;
    const fs::path file = projectFolder / (safe + ".tamber");
    if (fs::exists(file)) throw ProjectExists(safe);
    // The folder first, so a place that cannot hold it leaves the open project as it is.
    std::error_code error;
    // Remembered so that a cancelled close removes only a folder made by this call. symlink_status
    // does not follow links, so even a link that leads nowhere counts as existing.
    const bool existed = fs::exists(fs::symlink_status(projectFolder, error));
    makeFolder(projectFolder / "Assets");
    if (project_ && !close()) {
        if (!existed) fs::remove_all(projectFolder, error);
        return;
    }
    // The lock can be taken only after close, which releases the one held for the old project.
    lock_.acquire(file);
    // The file comes before saveNow, which does nothing without both a file and a project.
    setProjectFile(file);
    resetJournal();
    assignProject(Project::newProject(safe, format, standard, progressive));
    setSelection(Selection::none());
    saveNow();
    rememberRecent(file);
}

// Runs on a worker when called from openInBackground, so it touches none of the model's state and
// returns all it found. An unreadable file throws; a project that merely cannot be built comes
// back with the first error as its refusal.
AppModel::Opened AppModel::readProject(const fs::path& file) {
    Opened opened{Project::load(readAll(file))};
    opened.moved = opened.project.relink(file.parent_path());
    for (const CheckItem& item : BuildProblems::problems(opened.project))
        if (item.error) {
            opened.refusal = item.text;
            break;
        }
    return opened;
}

// Compares resolved paths, so the open project is recognised through a link or another spelling
// too.
bool AppModel::isOpen(const fs::path& file) const {
    return project_ && projectFile_ && resolved(*projectFile_) == resolved(file);
}

void AppModel::open(const fs::path& file) {
    prompter_.endTextEditing();
    if (isOpen(file)) {
        prompter_.bringForward();
        return;
    }
    // The windows open projects in the background and say when one cannot be built; an open
    // asked for here keeps the status line to what it found of the files.
    Opened opened = readProject(file);
    opened.refusal.reset();
    adopt(file, std::move(opened));
}

void AppModel::openInBackground(const fs::path& file, std::function<void(const std::string&)> failed) {
    prompter_.endTextEditing();
    if (isOpen(file)) {
        prompter_.bringForward();
        return;
    }
    using Answer = std::variant<Opened, std::string>;
    pools().lookUp(
        mailbox_.poster(),
        [file]() -> Answer {
            // Errors travel back as text in the answer, since an exception on the worker would not
            // reach the caller.
            try {
                return readProject(file);
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
        },
        [this, file, failed = std::move(failed)](const Answer& answer) {
            if (const auto* why = std::get_if<std::string>(&answer)) {
                if (failed) failed(*why);
                return;
            }
            // adopt runs back here rather than on the worker and can fail as well, for instance
            // while taking the lock, so its errors go to the same callback.
            try {
                adopt(file, std::get<Opened>(answer));
            } catch (const std::exception& error) {
                if (failed) failed(error.what());
            }
        });
}

void AppModel::adopt(const fs::path& file, Opened opened) {
    // The lock is checked before the save question, so a project that cannot be taken over is
    // refused without bothering the user. It is taken only after the answer, because until then
    // the old project stays open.
    ProjectLock::check(file);
    if (!confirmSave()) return;
    lock_.acquire(file);
    // A build that was killed may have left the last good disc set aside: it goes back first.
    PreviousResults::recoverIfFree(file.parent_path() / "Build");
    // Refers into opened, which lasts as long as this call; the lambda given to probes_ runs later
    // and so captures a copy of the project.
    const Project& loaded = opened.project;

    // Set before assignProject, whose showEdited would otherwise compare the new project with the
    // old one's saved copy.
    savedProject_ = loaded;
    lastSave_ = now();
    lastRecovered_.reset();
    assignProject(loaded);
    setProjectFile(file);
    resetJournal();

    setPlayhead(0);
    setClipboard(std::nullopt);
    setFindingScenes(std::nullopt);

    // Selects the menu the disc starts with. If the disc starts with something else, or that menu
    // is not found, the first menu is taken, and without menus nothing is selected.
    const DiscMenu* first = nullptr;
    if (loaded.firstPlay.kind == PlayTarget::Kind::menu) first = loaded.menu(loaded.firstPlay.id);
    if (!first && !loaded.menus.empty()) first = &loaded.menus.front();
    setSelection(first ? Selection::menu(first->id) : Selection::none());

    offerRecovery(file);
    // The plan counts copied videos once their stream facts are in.
    probes_.async([this, loaded] {
        Passthrough::prepare(loaded);
        post([this] { plan_->refresh(); });
    });
    window_.setLaunchCountdown(false);
    rememberRecent(file);

    // The status line has room for one finding: missing files come first, then a moved folder,
    // then the reason the project cannot be built.
    const auto missing = missingPaths();
    if (!missing.empty()) {
        std::vector<std::string> names;
        for (const auto& item : loaded.media)
            if (missingFiles(item) > 0) names.push_back(item.name);
        std::string line = plural(std::int64_t(missing.size()), "file is", "files are") + " missing";
        // Only media items have names to list, so no names means that the missing files all belong
        // to menus.
        if (names.empty()) {
            setStatus(line + " (menu pictures or music)");
            return;
        }
        std::string list;
        // At most five names are spelled out; with seven the line ends in "and 2 more".
        for (size_t i = 0; i < names.size() && i < 5; ++i) list += (i ? ", " : "") + names[i];
        if (names.size() >= 6) list += " and " + std::to_string(names.size() - 5) + " more";
        setStatus(line + ": " + list + ". Click Find… beside it in the Media list");
        return;
    }
    if (opened.moved > 0)
        setStatus("The Project's folder has moved: " + plural(opened.moved, "file was", "files were") +
                  " found in its new place.");
    else if (opened.refusal)
        setStatus("This Project opens for editing, but it cannot be built as it is: " + *opened.refusal);
}

// True means the caller may replace or close the project: it is unchanged, was saved, or its
// changes were given up. On Cancel or a failed save it returns false and the project stays as it
// is.
bool AppModel::confirmSave() {
    if (!hasUnsavedChanges()) {
        // Nothing is unsaved, so a recovery copy would only offer what the project file already
        // holds.
        if (projectFile_) removeRecovery(*projectFile_);
        return true;
    }
    const int answer = prompter_.alert(
        "Do you want to save your project?",
        "\"" + project_->name + "\" has changes that have not been saved. If you don't save, they will be lost.",
        {"Save", "Don't Save", "Cancel"});
    // The answer is the button's place in the list above: 0 is Save, 1 is Don't Save, and any
    // other keeps the project open.
    if (answer == 0) {
        try {
            saveNow();
            return true;
        } catch (const std::exception& error) {
            prompter_.alert("The project could not be saved.", error.what(), {"OK"});
            return false;
        }
    }
    if (answer == 1) {
        // Counting the present state as saved keeps a second call from asking again about changes
        // the user has just given up.
        savedProject_ = project_;
        if (projectFile_) removeRecovery(*projectFile_);
        return true;
    }
    return false;
}

// Reports failure in the status line, while saveNow lets the error through to callers such as
// create and confirmSave.
void AppModel::saveProject() {
    if (project_ == savedProject_) return;
    try {
        saveNow();
        setStatus("Project saved.");
    } catch (const std::exception& error) {
        setStatus(notSaved(error));
    }
}

void AppModel::saveNow() {
    if (!project_ || !projectFile_) return;
    const Project written = *project_;
    // The write comes first: if it throws, savedProject_ and the recovery copy stay as they were
    // and the project still counts as unsaved. The recovery copy goes last, once the project file
    // holds the same changes.
    write(written, *projectFile_);
    savedProject_ = written;
    lastSave_ = now();
    showEdited();
    removeRecovery(*projectFile_);
}

bool AppModel::close() {
    prompter_.endTextEditing();
    // Asked before anything is cleared, so a Cancel leaves the project, its selection and its lock
    // alone.
    if (!confirmSave()) return false;
    assignProject(std::nullopt);
    setProjectFile(std::nullopt);
    savedProject_.reset();
    setSelection(Selection::none());
    resetJournal();
    setClipboard(std::nullopt);
    setFindingScenes(std::nullopt);
    lock_.release();
    window_.setLaunchCountdown(false);
    // Read after closing, so the start window offers the newest project that can still be found,
    // or none.
    const auto recents = recent();
    window_.setStartupLast(recents.empty() ? std::nullopt : std::optional<fs::path>(recents.front()));
    return true;
}

// ---- the selection

std::optional<int> AppModel::menuIndex(const UUID& id) const {
    // The answer is a position in the present list and must not be kept across an edit that adds,
    // removes or moves menus.
    if (!project_) return std::nullopt;
    for (size_t i = 0; i < project_->menus.size(); ++i)
        if (project_->menus[i].id == id) return int(i);
    return std::nullopt;
}

std::optional<int> AppModel::mediaIndex(const UUID& id) const {
    if (!project_) return std::nullopt;
    for (size_t i = 0; i < project_->media.size(); ++i)
        if (project_->media[i].id == id) return int(i);
    return std::nullopt;
}

void AppModel::fixSelection() {
    if (!project_) return;
    const bool elements = selection_.kind == Selection::Kind::elements;
    // repaired works on a copy of the selection and the current project, so this belongs after the
    // project has changed, not before.
    Selection fixed = repaired(selection_, *project_);
    // Elements are stored anew even when none was dropped, so their observers look again.
    if (elements) {
        selection_ = std::move(fixed);
        emit selectionChanged();
        return;
    }
    setSelection(std::move(fixed));
}

} // namespace tamber
