#pragma once
// The open document: the project, where it lives on disk and its lock, the edit journal (every
// step named, so the Edit menu can say "Undo Move Element"), the selection, the status line,
// autosave and recovery, open, save, Save As and close, and the signals that announce each change.
// It lives on the main thread for the life of the process and is the only code that replaces
// the open project; without windows it runs as it is, asking everything through its Prompter.
// What the windows show apart from the document (sheets, the start screen's countdown, work in
// progress) is the WindowState beside it, and the windows' background questions run on the pools
// it owns (editor/EditorPools.h).
//
// The operations on the document are grouped by area, one class and header each, owned by the
// document and reached through it; a view includes only the groups it uses:
//   editor/MenuCommands.h       menus(): the menu list, chapter menus, templates and looks
//   editor/ElementCommands.h    elements(): a menu's elements and buttons, adding, the clipboard,
//                               layers, arranging and routes
//   editor/MediaCommands.h      media(): importing, replacing and deleting media, chapters,
//                               playlists and First Play
//   editor/PhotoshopCommands.h  photoshop(): Photoshop documents, their fonts and their menus
//   editor/DiscCommands.h       disc(): the disc type, converted duplicates, the label and cover
//   editor/ProjectCommands.h    settings(): the project's own settings, from its name to its bit rate
// so a window calls `model.menus().newMenu(...)`. Each operation makes at most one journal step,
// named for what the user did. Rules that need no document (button names and targets, a menu's
// look) are free functions in editor/MenuEdits.h.
//
// Its members are defined by job: documents (AppModel.cpp), the journal (AppModelJournal.cpp),
// recovery and autosave (AppModelRecovery.cpp), relinking and collecting (AppModelFiles.cpp) and
// Save As (AppModelSaveAs.cpp).
#include "editor/BuildSource.h"
#include "editor/ElementClip.h"
#include "editor/Playback.h"
#include "editor/ProjectLock.h"
#include "editor/Prompter.h"
#include "editor/WindowState.h"
#include "model/Project.h"
#include "model/Selection.h"
#include "platform/MainThread.h"
#include "platform/WorkPool.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tamber {

class EditorPools;
class MenuCommands;
class ElementCommands;
class MediaCommands;
class PhotoshopCommands;
class DiscCommands;
class ProjectCommands;
class PlanKeeper;

class AppModel : public QObject, public BuildSource {
    Q_OBJECT

public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Body = std::function<void(Project&)>;

    // What the controller is made with; unset members take the real thing.
    struct Setup {
        Prompter* prompter = nullptr;        // none: a quiet one
        std::function<TimePoint()> now;      // none: the wall clock
        std::filesystem::path recoveryFolder; // empty: $XDG_DATA_HOME/Tamber/Recovery
        Priority poolPriority = Priority::Lookup; // the windows' pools (pools())
        WindowState* window = nullptr;       // none: one of its own
    };

    class ProjectExists : public std::runtime_error {
    public:
        explicit ProjectExists(std::string name);
        const std::string name;
    };
    class SaveAsError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr size_t undoLimit = 200;
    static constexpr double mergeWindow = 2.0;     // seconds
    static constexpr double autosaveAfter = 1800;  // seconds since the last read or write
    static constexpr int tickInterval = 30'000;    // milliseconds

    explicit AppModel(QObject* parent = nullptr);
    explicit AppModel(Setup setup, QObject* parent = nullptr);
    ~AppModel() override;

    // ---- the command groups
    MenuCommands& menus() { return *menus_; }
    ElementCommands& elements() { return *elements_; }
    MediaCommands& media() { return *media_; }
    PhotoshopCommands& photoshop() { return *photoshop_; }
    DiscCommands& disc() { return *disc_; }
    ProjectCommands& settings() { return *settings_; }
    // The open project's bit-rate plan, made off the main thread after every change.
    PlanKeeper& plan() { return *plan_; }
    // The pools on which the windows' questions are answered; stopped when the controller goes.
    EditorPools& pools() { return *pools_; }
    // What the windows show apart from the document (sheets, countdown, work in progress).
    WindowState& window() const { return window_; }

    // ---- BuildSource
    std::optional<Project> project() const override { return project_; }
    // The project's "Build" folder; none before it has a file.
    std::optional<std::filesystem::path> buildFolder() const override;

    // ---- published state (each change announced by its signal)
    const std::optional<Project>& openProject() const { return project_; }
    // A direct assignment (a drag's movements): no undo step; the edited mark follows.
    void setProject(std::optional<Project> project);
    const std::optional<std::filesystem::path>& projectFile() const { return projectFile_; }
    const std::optional<ElementClip>& clipboard() const { return clipboard_; }
    void setClipboard(std::optional<ElementClip> clip);
    const Selection& selection() const { return selection_; }
    void setSelection(Selection selection);
    Playback& playback() { return *playback_; }
    const std::string& status() const { return status_; }
    // Sets the status line and stamps its time.
    void setStatus(std::string status);
    // Now, on the controller's clock (the one statusTime and merging go by).
    TimePoint clockNow() const { return now_(); }
    TimePoint statusTime() const { return statusTime_; }
    const std::optional<UUID>& findingScenes() const { return findingScenes_; }
    void setFindingScenes(std::optional<UUID> item);
    bool collecting() const { return collecting_; }
    const std::optional<Project>& savedProject() const { return savedProject_; }
    const std::optional<Project>& lastRecovered() const { return lastRecovered_; }
    TimePoint lastSave() const { return lastSave_; }
    const ProjectLock& lock() const { return lock_; }

    double playhead() const { return playback_->time(); }
    void setPlayhead(double time) { playback_->setTime(time); }

    // Where the command groups ask their questions.
    Prompter& prompter() const { return prompter_; }
    // Runs the work on the main thread later, unless the controller is gone by then; any thread.
    void post(std::function<void()> work) const { mailbox_.post(std::move(work)); }
    // The same posting for workers that may outlive the controller: their work is dropped then.
    MainThreadMailbox::Post poster() const { return mailbox_.poster(); }

    // ---- the document's state
    bool hasUnsavedChanges() const;
    // Refreshes the main window's edited mark on the next turn of the main queue.
    void showEdited();
    std::optional<std::filesystem::path> assetsFolder() const;
    // The open project's missing files (menu and slideshow files too), a path used twice listed twice.
    std::vector<std::string> missingPaths() const;
    // How many of the item's own files are missing (an empty path counts as missing).
    static int missingFiles(const MediaItem& item);
    static std::vector<std::string> videoFiles(const MediaItem& item);

    // ---- files and names
    static void write(const Project& project, const std::filesystem::path& file);
    static std::string fileName(std::string_view text, std::string_view fallback);
    // Recent projects that still exist, newest first.
    static std::vector<std::filesystem::path> recent();
    // Puts the project first in the recent list and writes the settings file at once.
    static void addRecent(const std::filesystem::path& projectFile);
    // Returns once the recovery copies and recent lists handed to the disk are written there.
    // Writing waits for the disk, so the windows hand it to a worker and never wait for it.
    void finishWrites();
    static constexpr size_t recentLimit = 10;

    // ---- documents
    void create(const std::string& name, DiscFormat format, TVStandard standard, bool progressive,
                const std::filesystem::path& folder);
    void open(const std::filesystem::path& projectFile);
    // Opens as `open` does, with the file read and decoded on a worker, so that a project of
    // any size leaves the windows turning; `failed` hears why when it cannot be opened.
    void openInBackground(const std::filesystem::path& projectFile, std::function<void(const std::string&)> failed);
    bool confirmSave();
    void saveProject();
    void saveNow();
    bool close();
    // Save As: what can be refused is refused at once (SaveAsError); the Assets are then copied and
    // the copy written on a worker, and the copy opened on the main thread, `done` hearing the
    // error if any.
    using SaveAsFinished = std::function<void(const std::optional<std::string>& error)>;
    void saveAs(const std::filesystem::path& folder, SaveAsFinished done = {});
    bool savingAs() const { return savingAs_; }

    // ---- the journal; `step` names the step as the Edit menu shows it ("Move Element")
    void edit(std::string step, const Body& body);
    // A keyed change: merged with the previous one from the same call site, key and selection
    // when it comes less than 2 s after it.
    template <class Key>
    void change(std::string step, const Key& key, const Body& body,
                std::source_location where = std::source_location::current()) {
        changeKeyed(std::move(step), keyText(key), where.file_name(), where.line(), body);
    }
    // A step that lands in parts (the videos of one import, as their probes finish): each part
    // after the first joins the first's step while no other edit came between.
    void editInParts(std::string step, const std::string& batch, const Body& body);
    // Whatever the body edits becomes one step.
    void asOneStep(std::string step, const std::function<void()>& body);
    // A drag or a held key: one step now, the project then set directly while it lasts.
    void beginContinuousEdit(std::string step);
    // Ends the merging run: the next keyed change starts a step of its own. A gesture that wrote
    // through setProject calls it when it ends, as does a fresh key press after held repeats.
    void endMerging();
    void undo();
    void redo();
    // The names of the steps that undo and redo would take; none when there is nothing to take.
    std::optional<std::string> undoName() const;
    std::optional<std::string> redoName() const;

    // ---- the selection
    std::optional<UUID> selectedMenuID() const { return selection_.menuID(); }
    std::optional<UUID> selectedMediaID() const { return selection_.mediaID(); }
    std::optional<UUID> selectedPlaylistID() const { return selection_.playlistID(); }
    std::optional<int> menuIndex(const UUID& id) const;
    std::optional<int> mediaIndex(const UUID& id) const;
    void fixSelection();

    // ---- autosave and recovery
    // Starts the 30 s timer once; each tick runs tick().
    void startAutosave();
    void tick();
    void writeRecovery();
    void autosaveIfDue(TimePoint now);
    std::filesystem::path recoveryFile(const std::filesystem::path& projectFile) const;
    static std::filesystem::path defaultRecoveryFolder();
    void removeRecovery(const std::filesystem::path& projectFile);
    void offerRecovery(const std::filesystem::path& projectFile);

    // ---- relinking and collecting
    void findMissing(const MediaItem& item);
    void collectFiles();
    // The same copy: equal size, modification times less than 1 s apart and equal contents.
    static bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

    // Replaces the open project without a journal step (a step's own follow-up work).
    void assignProject(std::optional<Project> project);

signals:
    void projectChanged();
    void projectFileChanged();
    void clipboardChanged();
    void selectionChanged();
    void statusChanged();
    void findingScenesChanged();
    // The journal changed: the Edit menu's undo and redo names may differ.
    void journalChanged();

private:
    friend struct AppModelDetail;

    // A project file read and decoded, relinked to its folder, and judged as a build would be.
    struct Opened {
        Project project;
        int moved = 0;
        std::optional<std::string> refusal;
    };
    static Opened readProject(const std::filesystem::path& file);
    bool isOpen(const std::filesystem::path& file) const;
    void adopt(const std::filesystem::path& file, Opened opened);

    // One journal entry: the project as it was, and what the step did.
    struct Step {
        Project project;
        std::string name;
    };
    struct Group {
        std::string key;
        TimePoint time;
    };

    static std::string keyText(std::string_view key) { return std::string(key); }
    static std::string keyText(const UUID& key) { return key.text(); }
    template <class Int>
        requires std::is_integral_v<Int>
    static std::string keyText(Int key) {
        return std::to_string(key);
    }
    void changeKeyed(std::string step, const std::string& key, std::string_view file, unsigned line, const Body& body);
    void pushUndo(Project snapshot, std::string step);

    TimePoint now() const { return now_(); }
    void setProjectFile(std::optional<std::filesystem::path> file);
    void resetJournal();
    void finishSaveAs(const std::filesystem::path& noted, const std::filesystem::path& folder,
                      const std::filesystem::path& oldAssets, const std::filesystem::path& newAssets,
                      const std::string& newName, std::optional<std::string> failure, const SaveAsFinished& done,
                      const Project& written);
    // The recent list as addRecent makes it, shown by recent() at once and written on a worker.
    void rememberRecent(const std::filesystem::path& projectFile);
    void finishCollect(const std::optional<std::filesystem::path>& noted,
                       const std::vector<std::pair<std::string, std::string>>& copied,
                       const std::vector<std::string>& failed);

    mutable Prompter quiet_;
    Prompter& prompter_;
    std::function<TimePoint()> now_;
    std::filesystem::path recoveryFolder_;
    std::unique_ptr<WindowState> ownWindow_;
    WindowState& window_;

    std::optional<Project> project_;
    std::optional<std::filesystem::path> projectFile_;
    std::optional<ElementClip> clipboard_;
    Selection selection_;
    Playback* playback_;
    std::string status_;
    std::optional<UUID> findingScenes_;
    TimePoint statusTime_{};
    bool collecting_ = false;
    bool collectAgain_ = false;
    bool savingAs_ = false;
    std::vector<Step> history_;
    std::vector<Step> future_;
    std::optional<Group> group_;
    std::optional<Project> savedProject_;
    TimePoint lastSave_;
    QTimer* autosaveTimer_ = nullptr;
    std::optional<Project> lastRecovered_;
    ProjectLock lock_;

    MainThreadMailbox mailbox_;
    std::unique_ptr<EditorPools> pools_;
    WorkPool probes_{1};  // the copy-or-encode facts of an opened project
    WorkPool copies_{1};  // collecting files
    WorkPool saveAsCopies_{1};  // the Assets a Save As copies
    WorkPool writes_{1};        // recovery copies and the recent list, in the order they were made
    std::unique_ptr<PlanKeeper> plan_;
    // Last, so they end their work first, while everything it reaches is still here.
    std::unique_ptr<MenuCommands> menus_;
    std::unique_ptr<ElementCommands> elements_;
    std::unique_ptr<MediaCommands> media_;
    std::unique_ptr<PhotoshopCommands> photoshop_;
    std::unique_ptr<DiscCommands> disc_;
    std::unique_ptr<ProjectCommands> settings_;
};

} // namespace tamber
