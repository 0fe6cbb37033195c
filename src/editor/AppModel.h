#pragma once
// The editor's one controller: it owns the open project and where it lives on disk, the undo
// journal, the selection, the status line and the editor's passing state, and it is the only
// code that replaces the open project. It lives on the main thread for the life of the process;
// the windows and the menu commands share the one instance. Without windows it runs as it is:
// everything it would ask a person goes through its Prompter.
//
// Its members are defined by job: documents (AppModel.cpp), the journal (AppModelJournal.cpp),
// recovery and autosave (AppModelRecovery.cpp), relinking and collecting (AppModelFiles.cpp),
// Save As (AppModelSaveAs.cpp), the label and cover (AppModelDiscArt.cpp), Photoshop documents
// with their fonts (AppModelPhotoshop.cpp), the menu list (AppModelMenus.cpp), chapter menus
// (AppModelChapterMenus.cpp), user templates (AppModelTemplates.cpp), the edits of one menu's
// elements and buttons (AppModelButtons.cpp, AppModelAdding.cpp, AppModelClipboard.cpp,
// AppModelLayers.cpp, AppModelPhotoshopMenus.cpp) and the disc's structure: importing, replacing
// and deleting media, playlists and First Play (AppModelImport.cpp, AppModelReplace.cpp,
// AppModelDeleteMedia.cpp, AppModelPlaylists.cpp, AppModelFirstPlay.cpp, AppModelChapters.cpp,
// AppModelDiscType.cpp, AppModelDuplicate.cpp).
#include "editor/BuildController.h"
#include "editor/ElementClip.h"
#include "editor/MenuEdits.h"
#include "editor/InfoArea.h"
#include "editor/Playback.h"
#include "editor/ProjectLock.h"
#include "editor/WorkPool.h"
#include "editor/Prompter.h"
#include "layout/ButtonStyleChoice.h"
#include "model/Project.h"
#include "model/Selection.h"
#include "platform/SerialQueue.h"
#include "render/ArrowKeys.h"
#include "platform/WaitGroup.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace tamber {

struct MenuTemplate;
struct UserTemplate;

class AppModel : public QObject, public BuildController::Editor {
    Q_OBJECT

public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Body = std::function<void(Project&)>;

    // What the controller is made with; unset members take the real thing.
    struct Setup {
        Prompter* prompter = nullptr;        // none: a quiet one
        std::function<TimePoint()> now;      // none: the wall clock
        std::filesystem::path recoveryFolder; // empty: $XDG_DATA_HOME/Tamber/Recovery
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

    // ---- BuildController::Editor
    std::optional<Project> project() const override { return project_; }
    std::optional<std::filesystem::path> buildFolder() const override { return buildURL(); }

    // ---- published state (each change announced by its signal)
    const std::optional<std::filesystem::path>& startupLast() const { return startupLast_; }
    void setStartupLast(std::optional<std::filesystem::path> file);
    bool launchCountdown() const { return launchCountdown_; }
    const std::optional<Project>& openProject() const { return project_; }
    // A direct assignment (a drag's movements): no undo step; the edited mark follows.
    void setProject(std::optional<Project> project);
    const std::optional<std::filesystem::path>& projectURL() const { return projectURL_; }
    const std::optional<ElementClip>& clipboard() const { return clipboard_; }
    void setClipboard(std::optional<ElementClip> clip);
    const Selection& selection() const { return selection_; }
    void setSelection(Selection selection);
    Playback& playback() { return *playback_; }
    const std::string& status() const { return status_; }
    // Sets the status line and stamps its time.
    void setStatus(std::string status);
    TimePoint statusTime() const { return statusTime_; }
    const std::optional<UUID>& findingScenes() const { return findingScenes_; }
    void setFindingScenes(std::optional<UUID> item);
    const std::optional<UUID>& sceneRun() const { return sceneRun_; }
    void setSceneRun(std::optional<UUID> token) { sceneRun_ = token; }
    InfoArea infoArea() const { return infoArea_; }
    void setInfoArea(InfoArea area);
    int previewRequest() const { return previewRequest_; }
    void requestPreview();
    int importing() const { return importing_; }
    void setImporting(int count);
    bool showBuild() const { return showBuild_; }
    void setShowBuild(bool shown);
    bool showNewMenu() const { return showNewMenu_; }
    void setShowNewMenu(bool shown);
    bool showSlideshowImport() const { return showSlideshowImport_; }
    void setShowSlideshowImport(bool shown);
    bool showChangeType() const { return showChangeType_; }
    void setShowChangeType(bool shown);
    bool showConnections() const { return showConnections_; }
    void setShowConnections(bool shown);
    const std::vector<std::filesystem::path>& pendingSlides() const { return pendingSlides_; }
    void setPendingSlides(std::vector<std::filesystem::path> pictures);
    bool collecting() const { return collecting_; }
    const std::vector<Project>& history() const { return history_; }
    const std::vector<Project>& future() const { return future_; }
    const std::optional<Project>& savedProject() const { return savedProject_; }
    const std::optional<Project>& lastRecovered() const { return lastRecovered_; }
    TimePoint lastSave() const { return lastSave_; }
    const ProjectLock& lock() const { return lock_; }

    double playhead() const { return playback_->time(); }
    void setPlayhead(double time) { playback_->setTime(time); }

    // ---- the document's state
    bool hasUnsavedChanges() const;
    // Refreshes the main window's edited mark on the next turn of the main queue.
    void showEdited();
    std::optional<std::filesystem::path> buildURL() const;
    std::optional<std::filesystem::path> assetsURL() const;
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
    static void addRecent(const std::filesystem::path& projectFile);
    static constexpr size_t recentLimit = 10;

    // ---- documents
    void create(const std::string& name, DiscFormat format, TVStandard standard, bool progressive,
                const std::filesystem::path& folder);
    void open(const std::filesystem::path& projectFile);
    bool confirmSave();
    void saveProject();
    void saveNow();
    bool close();
    void saveAs(const std::filesystem::path& folder);

    // ---- the journal
    void edit(const Body& body);
    // A keyed change: merged with the previous one from the same call site, key and selection
    // when it comes less than 2 s after it.
    template <class Key>
    void change(const Key& key, const Body& body, std::source_location where = std::source_location::current()) {
        changeKeyed(keyText(key), where.file_name(), where.line(), body);
    }
    void pushUndo(Project snapshot);
    void asOneStep(const std::function<void()>& body);
    void beginContinuousEdit();
    void undo();
    void redo();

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
    std::filesystem::path recoveryURL(const std::filesystem::path& projectFile) const;
    static std::filesystem::path defaultRecoveryFolder();
    void removeRecovery(const std::filesystem::path& projectFile);
    void offerRecovery(const std::filesystem::path& projectFile);

    // ---- relinking and collecting
    void findMissing(const MediaItem& item);
    void collectFiles();
    // The same copy: equal size, modification times less than 1 s apart and equal contents.
    static bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

    // ---- the menu list (AppModelMenus.cpp)
    // Adds a menu, or a look's pages and extra menus, and selects the first; false without a project.
    bool newMenu(const std::string& name, const MenuBackground& background, ButtonStyleChoice buttons,
                 const MenuTemplate* look, bool extras);
    // The look's painted background in the assets folder; none (its failure on the status line)
    // when it cannot be made, or before the project has a folder.
    std::optional<std::string> templateBackground(const MenuTemplate& look);
    // Probes the video on a worker, then makes it the menu's looping background.
    void setVideoBackground(const UUID& menu, const std::filesystem::path& video, bool undoable);
    // Returns when every video background asked for so far is probed (tests, quitting).
    void waitForVideoBackgrounds();
    // Deletes the menu with the chapter menus made from it.
    void deleteMenu(const UUID& menu);
    static void removeMenus(const std::unordered_set<UUID>& menus, Project& project);
    // Moves the menus at the positions before the one at destination; the first menu stays first.
    void moveMenus(const std::set<int>& sources, int destination);
    // Gives every other menu the menu's look, as one undo step.
    void useStyleOnAllMenus(const UUID& source);

    // ---- chapter menus (AppModelChapterMenus.cpp)
    // The videos, in media order, with chapter menus made from the menu.
    std::vector<UUID> chapterMenuMedia(const UUID& parent) const;
    // Makes the parent's chapter menus exactly those of the listed qualifying videos.
    void setChapterMenus(const UUID& parent, const std::vector<UUID>& media);
    // A chapter menu for one video, with the chapters and main menu it needs, as one undo step.
    void createChapterMenu(const UUID& media);
    // Default names: an empty name or one beginning "Chapter " becomes "Chapter " + (position + 2).
    static void renameChapters(MediaItem& item);

    // ---- user templates (AppModelTemplates.cpp)
    void saveTemplate(const UUID& menu, const std::string& name);
    bool newMenu(const std::string& name, const UserTemplate& from, ButtonStyleChoice buttons);

    // ---- the disc label and cover
    void makeDiscArt();
    // The label PDF of the open project (none without a project file).
    std::optional<std::filesystem::path> discArtURL() const;
    // Returns when every label requested so far is written (tests, quitting).
    void waitForDiscArt();

    // ---- Photoshop documents
    // Reads and converts the document in the background and adds it to the project, or selects
    // the earlier import of the same file. Nothing happens before the project has a folder.
    void importPhotoshop(const std::filesystem::path& document);
    // Tells about fonts the document named usedBy needs and this computer lacks, and offers to
    // download them and then to search the web for the rest.
    void offerFonts(const std::vector<std::string>& missing, const std::string& usedBy);

    // ---- one menu's elements and buttons; a menu id that names no menu does nothing
    std::optional<std::string> buttonProblem(const DiscMenu& menu, const std::vector<UUID>& elements) const;
    void makeButton(const UUID& menu, const std::vector<UUID>& elements);
    void takeOutOfButton(const UUID& menu, const UUID& element);
    void removeButton(const UUID& menu, const UUID& button);
    void addText(const UUID& menu);
    void addShape(const UUID& menu);
    void addPreview(const UUID& menu, const UUID& media);
    void addPicture(const UUID& menu, const std::filesystem::path& file);
    // The point in design units.
    void dropMedia(const UUID& menu, const UUID& media, double x, double y);
    void setZoneButton(const UUID& menu, const UUID& zone, bool on);
    void copyElements(const UUID& menu, const std::vector<UUID>& elements);
    void pasteElements(const UUID& menu);
    void duplicateElements(const UUID& menu, const std::vector<UUID>& elements, bool inPlace);
    void deleteElements(const UUID& menu, const std::vector<UUID>& elements);
    // Positive places toward the front.
    void moveLayer(const UUID& menu, const UUID& element, long long places);
    void arrange(const UUID& menu, const std::vector<UUID>& elements, Arrange how);
    // No target clears the route.
    void setRoute(const UUID& menu, const UUID& button, Direction direction, std::optional<UUID> target);
    void makeMenuFromPhotoshop(const UUID& document);
    void deletePhotoshop(const UUID& document);
    void setLayer(const UUID& menu, const PhotoshopLayer& layer, bool on);
    void addLayer(const UUID& menu, const PhotoshopLayer& layer);
    void setLayerButton(const UUID& menu, const PhotoshopLayer& layer, bool on);
    // ---- media and the disc's structure
    static constexpr size_t pictureThreshold = 6; // more pictures than this make a slideshow unasked
    static const std::set<std::string>& soundExtensions();
    // Opens, imports or refuses each file by its kind: videos, Photoshop documents, pictures.
    void importFiles(const std::vector<std::filesystem::path>& files);
    // Probes the files on workers, at most one per core, adding each readable one as it finishes.
    void importVideos(const std::vector<std::filesystem::path>& files);
    void createSlideshow(const std::string& name, const std::vector<std::filesystem::path>& images, double slideLength,
                         Transition transition, bool kenBurns, SlideFit fit);
    // Returns when every import probe started so far has ended (tests, quitting).
    void waitForImports();
    // Probes the new file on a worker, then points the video at it in one undo step.
    void replaceFile(const UUID& media, const std::filesystem::path& file);
    // Removes the item and repairs every reference to it, in one undo step.
    void deleteMedia(const UUID& media);
    static constexpr size_t playlistLimit = 20;
    static constexpr size_t playlistItemLimit = 30;
    void addPlaylist();
    void addToPlaylist(const UUID& playlist, const std::vector<UUID>& media);
    void deletePlaylist(const UUID& playlist);
    static std::string freePlaylistName(const Project& project);
    // Why the playlist cannot play first; none when it can.
    std::optional<std::string> firstPlayProblem(const UUID& playlist) const;
    // True to go ahead; asks before First Play moves away from a named menu, playlist or title.
    bool confirmFirstPlay(const PlayTarget& target);
    void setFirstPlay(const UUID& media);
    void setFirstPlay(const PlayTarget& target);
    // A mark at the time in the file, unless one is within 0.5 s or it is too near either end.
    void addChapter(const UUID& media, double time);
    // Marks every `minutes` inside the kept part, now or moved onto the scene changes found on
    // a worker; only the newest search is applied.
    void autoChapters(const UUID& media, double minutes, bool replace, bool atScenes);
    void stopFindingScenes();
    // Returns when every scene search started so far has ended (tests, quitting).
    void waitForSceneSearches();
    // Converts the open project to another disc kind or picture, in one undo step.
    void changeDiscType(DiscFormat to, TVStandard standard, std::optional<bool> progressive);
    // " Main has more than the 18 buttons a SD DVD menu can have: ..." or empty.
    static std::string tooManyButtons(const Project& project);
    // Saves, then copies the project's Assets into a new folder beside it on a worker and
    // returns; the converted copy is then written and opened on the main thread. Throws what
    // saving or making the folder throws; later failures reach `done` as a sentence (none on
    // success, and no call at all when the open project changed meanwhile).
    using Finished = std::function<void(const std::optional<std::string>& error)>;
    void duplicate(DiscFormat as, TVStandard standard, std::optional<bool> progressive, Finished done = {});
    // The share of the Assets copied so far, 0 … 1; none while no copy runs.
    const std::optional<double>& duplicating() const { return duplicating_; }
    // Returns when every copy started so far has ended (tests, quitting).
    void waitForDuplicates();

signals:
    void startupLastChanged();
    void launchCountdownChanged();
    void projectChanged();
    void projectURLChanged();
    void clipboardChanged();
    void selectionChanged();
    void statusChanged();
    void findingScenesChanged();
    void infoAreaChanged();
    void previewRequestChanged();
    void importingChanged();
    void showBuildChanged();
    void showNewMenuChanged();
    void showSlideshowImportChanged();
    void showChangeTypeChanged();
    void showConnectionsChanged();
    void pendingSlidesChanged();
    void duplicatingChanged();

private:
    struct Group {
        std::string key;
        TimePoint time;
    };
    struct Mailbox;

    static std::string keyText(std::string_view key) { return std::string(key); }
    static std::string keyText(const UUID& key) { return key.text(); }
    template <class Int>
        requires std::is_integral_v<Int>
    static std::string keyText(Int key) {
        return std::to_string(key);
    }
    void addAsButton(MenuElement element, int menuIndex, std::optional<PlayTarget> target);
    void layerButtonBody(const UUID& menu, int menuIndex, const PhotoshopLayer& layer, bool on);
    void changeKeyed(const std::string& key, std::string_view file, unsigned line, const Body& body);

    TimePoint now() const { return now_(); }
    void assignProject(std::optional<Project> project);
    void setProjectURL(std::optional<std::filesystem::path> file);
    void setLaunchCountdown(bool on);
    void resetJournal();
    void finishCollect(const std::optional<std::filesystem::path>& noted,
                       const std::vector<std::pair<std::string, std::string>>& copied,
                       const std::vector<std::string>& failed);
    // Runs the work on the main thread later, unless the controller is gone by then.
    void post(std::function<void()> work);

    Prompter quiet_;
    Prompter& prompter_;
    std::function<TimePoint()> now_;
    std::filesystem::path recoveryFolder_;

    std::optional<std::filesystem::path> startupLast_;
    bool launchCountdown_ = true;
    std::optional<Project> project_;
    std::optional<std::filesystem::path> projectURL_;
    std::optional<ElementClip> clipboard_;
    Selection selection_;
    Playback* playback_;
    std::string status_;
    std::optional<UUID> findingScenes_;
    std::optional<UUID> sceneRun_;
    TimePoint statusTime_{};
    InfoArea infoArea_ = InfoArea::none;
    int previewRequest_ = 0;
    int importing_ = 0;
    bool showBuild_ = false;
    bool showNewMenu_ = false;
    bool showSlideshowImport_ = false;
    bool showChangeType_ = false;
    bool showConnections_ = false;
    bool collecting_ = false;
    bool collectAgain_ = false;
    std::vector<std::filesystem::path> pendingSlides_;
    std::optional<double> duplicating_;
    std::vector<Project> history_;
    std::vector<Project> future_;
    std::optional<Group> group_;
    std::optional<Project> savedProject_;
    TimePoint lastSave_;
    QTimer* autosaveTimer_ = nullptr;
    std::optional<Project> lastRecovered_;
    ProjectLock lock_;

    std::shared_ptr<Mailbox> mailbox_;
    SerialQueue probes_;  // the copy-or-encode facts of an opened project
    SerialQueue copies_;  // collecting files
    SerialQueue art_;     // label PDFs, one at a time
    SerialQueue menuVideos_; // video backgrounds' probes
    SerialQueue replacing_;  // probes of replacement files
    WaitGroup scenes_;       // scene searches, side by side; the newest one counts
    SerialQueue duplicates_; // Assets copies of converted duplicates
    WorkPool imports_;       // probes of imported videos, one per core
    WaitGroup reads_;     // Photoshop documents, side by side; made last, so it ends first
};

} // namespace tamber
