/*
 * Puts the timeline's tools in a pane header and, below it, one of three contents: a hint, the
 * track of the selected media or the strip of the selected playlist. Buttons and keys send
 * commands to the model, whose signals come back to refresh() for the content and refreshTools()
 * for the header. The picked chapter is held both here and in the track; pickChapter() carries it
 * to the track, and the track's chapterPicked signal carries it back. Track and strip are made
 * when needed and dropped when the selection moves on.
 */
#include "ui/timeline/TimelinePane.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "ui/theme/Colors.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Pane.h"
#include "ui/theme/Theme.h"
#include "ui/timeline/PlaylistTrack.h"
#include "ui/timeline/TimelineLogic.h"
#include "ui/timeline/TimelineSettings.h"
#include "ui/timeline/TimelineTrack.h"
#include "ui/widgets/BareKeys.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tamber::ui {

namespace L = TimelineLogic;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The fixed size policy keeps a button at its full size, so a narrow header makes the row wrap
// instead of squeezing the text. The accessible name starts as the text; callers replace it where
// the text alone is unclear, as with the two Clear buttons.
QPushButton* tool(const QString& text, const QString& help, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    setCompact(button);
    if (!help.isEmpty()) button->setToolTip(help);
    button->setAccessibleName(text);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(themeFont(11));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryText);
    label->setPalette(palette);
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 14);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,60); border: none;"));
    return line;
}

QHBoxLayout* toolRow(QWidget* box, int spacing) {
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// A minutes value typed in the user's locale, or in the C form ("2.5" under a comma locale).
std::optional<double> readNumber(const QString& text) {
    // The locale's reading comes first and wins if it succeeds; the C form is tried after it
    // fails. Text that neither can read, an empty field included, gives no value.
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok) value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

} // namespace

// The order matters: refresh() at the end sets the pane's title, switches the stack and updates
// the tools, so all of these must exist by then.
TimelinePane::TimelinePane(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), body_(new QWidget), accessory_(new QWidget) {
    setObjectName(QStringLiteral("timelinePane"));
    auto* accessoryRow = toolRow(accessory_, 0);
    // One line of tools fills the header's height; in a narrow centre column the video tools
    // break onto further lines and the header grows, so no button is cut below its text.
    accessoryRow->setContentsMargins(0, 4, 0, 4);
    accessoryRow->addStretch(1);
    videoTools_ = new QWidget(accessory_);
    playlistTools_ = new QWidget(accessory_);
    slideshowNote_ = note(QStringLiteral("Every slide is a chapter"), accessory_);
    // The three share one place at the right end, since refreshTools() shows at most one of them
    // at a time.
    accessoryRow->addWidget(videoTools_);
    accessoryRow->addWidget(playlistTools_);
    accessoryRow->addWidget(slideshowNote_);
    buildVideoTools();
    buildPlaylistTools();

    stack_ = new QStackedLayout(body_);
    hint_ = new QLabel(
        QStringLiteral("Select a video or slideshow in the Media pane to add chapter markers, or a playlist to arrange it."),
        body_);
    hint_->setFont(themeFont(12));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    QPalette palette = hint_->palette();
    palette.setColor(QPalette::WindowText, secondaryText);
    hint_->setPalette(palette);
    stack_->addWidget(hint_);

    pane_ = new Pane(QStringLiteral("Timeline — Chapters"), body_, accessory_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pane_);

    connect(&model_, &AppModel::projectChanged, this, &TimelinePane::refresh);
    connect(&model_, &AppModel::selectionChanged, this, &TimelinePane::refresh);
    // The start or end of a scene search changes the Auto button but not the content, so the
    // header alone is redone.
    connect(&model_, &AppModel::findingScenesChanged, this, &TimelinePane::refreshTools);
    refresh();
}

// ---- the tools

void TimelinePane::buildVideoTools() {
    auto* row = new FlowRow(videoTools_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    addChapter_ = tool(QStringLiteral("Add Chapter"), QStringLiteral("Add a chapter at the playhead (M)"), videoTools_);
    delete_ = tool(QStringLiteral("Delete"), {}, videoTools_);
    auto_ = tool(QStringLiteral("Auto Chapters"), {}, videoTools_);
    minutes_ = new StoredField(videoTools_);
    minutes_->setFixedWidth(38);
    minutes_->setToolTip(QStringLiteral("Minutes between chapters (1 to 60)"));
    minutes_->setAccessibleName(QStringLiteral("Minutes between chapters"));
    setCompact(minutes_);
    // Shows the setting as it is stored; commitMinutes() is what brings typed values into range.
    minutes_->showStored(QLocale().toString(TimelineSettings::autoChapterMinutes()));
    // Lets eventFilter() see when the field gets the focus.
    minutes_->installEventFilter(this);
    scenes_ = new QCheckBox(QStringLiteral("at scene changes"), videoTools_);
    scenes_->setFont(themeFont(11));
    scenes_->setToolTip(
        QStringLiteral("Move each chapter to the nearest cut between scenes, so chapters start on a new shot"));
    // Set before the toggled signal is connected below, so restoring the setting neither writes it
    // back nor stops a search.
    scenes_->setChecked(TimelineSettings::autoChapterAtScenes());
    scenes_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    clearChapters_ = tool(QStringLiteral("Clear"),
                          QStringLiteral("Removes all of this video's chapter markers (Undo brings them back)"), videoTools_);
    clearChapters_->setAccessibleName(QStringLiteral("Clear Chapters"));
    in_ = tool(QStringLiteral("In"), QStringLiteral("Set the In point at the playhead (I)"), videoTools_);
    out_ = tool(QStringLiteral("Out"), QStringLiteral("Set the Out point at the playhead (O)"), videoTools_);
    reset_ = tool(QStringLiteral("Reset"), {}, videoTools_);
    reset_->setAccessibleName(QStringLiteral("Reset In and Out"));
    row->addWidget(addChapter_);
    row->addWidget(delete_);
    row->addWidget(divider(videoTools_));
    row->addWidget(auto_);
    row->addWidget(note(QStringLiteral("every"), videoTools_));
    row->addWidget(minutes_);
    row->addWidget(note(QStringLiteral("min"), videoTools_));
    row->addWidget(scenes_);
    row->addWidget(clearChapters_);
    row->addWidget(divider(videoTools_));
    row->addWidget(in_);
    row->addWidget(out_);
    row->addWidget(reset_);

    // The media is looked up at the click, not when the button is made, so the tools can serve
    // whichever video is selected then.
    connect(addChapter_, &QPushButton::clicked, this, [this] {
        if (auto id = videoID()) model_.media().addChapter(*id, model_.playhead());
    });
    connect(delete_, &QPushButton::clicked, this, &TimelinePane::deleteChapter);
    connect(auto_, &QPushButton::clicked, this, &TimelinePane::pressAuto);
    connect(minutes_, &StoredField::left, this, &TimelinePane::commitMinutes);
    // Unticking ends a running search, which no longer has a use; ticking starts none, as that is
    // left to the Auto button.
    connect(scenes_, &QCheckBox::toggled, this, [this](bool on) {
        TimelineSettings::setAutoChapterAtScenes(on);
        if (!on) model_.media().stopFindingScenes();
    });
    connect(clearChapters_, &QPushButton::clicked, this, &TimelinePane::clearChapters);
    connect(in_, &QPushButton::clicked, this, [this] {
        if (auto id = videoID()) setTrim(*id, true);
    });
    connect(out_, &QPushButton::clicked, this, [this] {
        if (auto id = videoID()) setTrim(*id, false);
    });
    connect(reset_, &QPushButton::clicked, this, &TimelinePane::resetTrim);

    // The single keys live while the video tools show; each reports its key used.
    BareKeys::attach(videoTools_, {
        {QStringLiteral("m"), [this] {
             // Takes the same path as the button, as do the two keys below, so key and click can't
             // differ in what they write.
             if (auto id = videoID()) model_.media().addChapter(*id, model_.playhead());
             return true;
         }},
        {QStringLiteral("i"), [this] {
             if (auto id = videoID()) setTrim(*id, true);
             return true;
         }},
        {QStringLiteral("o"), [this] {
             if (auto id = videoID()) setTrim(*id, false);
             return true;
         }},
    });
}

void TimelinePane::buildPlaylistTools() {
    auto* row = new FlowRow(playlistTools_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    count_ = new QLabel(playlistTools_);
    QFont digits = themeFont(11);
    digits.setStyleHint(QFont::Monospace);
    count_->setFont(digits);
    add_ = tool(QStringLiteral("Add"), {}, playlistTools_);
    // Starts empty and is filled on opening by the handler below.
    add_->setMenu(new QMenu(add_));
    clearPlaylist_ = tool(QStringLiteral("Clear"), {}, playlistTools_);
    clearPlaylist_->setAccessibleName(QStringLiteral("Clear Playlist"));
    row->addWidget(count_);
    row->addWidget(add_);
    row->addWidget(clearPlaylist_);
    // Rebuilt each time it opens, so media added, renamed or removed since the last time are
    // right.
    connect(add_->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu* menu = add_->menu();
        // Comes before the early return, so without a project or a playlist no entries from the
        // last opening remain.
        menu->clear();
        const auto& project = model_.openProject();
        const auto list = model_.selectedPlaylistID();
        if (!project || !list) return;
        // The entries hold copies of the ids, not references into the project, which may have
        // changed by the time one is chosen. The choice goes to the playlist that was selected
        // when the menu opened.
        const UUID playlist = *list;
        std::vector<UUID> all;
        for (const MediaItem& item : project->media) all.push_back(item.id);
        // Passes the whole list in one call, unlike a drop on the strip, which makes one call per
        // item.
        menu->addAction(QStringLiteral("All Media"), this, [this, playlist, all] { model_.media().addToPlaylist(playlist, all); });
        menu->addSeparator();
        for (const MediaItem& item : project->media)
            menu->addAction(qs(item.name), this, [this, playlist, id = item.id] { model_.media().addToPlaylist(playlist, {id}); });
    });
    connect(clearPlaylist_, &QPushButton::clicked, this, &TimelinePane::clearPlaylist);
}

// The selected media that the video tools may work on: none without a project or a selection, or
// for a slideshow. An id the project doesn't know is passed on as it is, so code that needs the
// item has to look it up and test it, as setTrim() does.
std::optional<UUID> TimelinePane::videoID() const {
    const auto id = model_.selectedMediaID();
    if (!id || !model_.openProject()) return std::nullopt;
    const MediaItem* item = model_.openProject()->mediaItem(id);
    if (item && item->kind == MediaKind::slideshow) return std::nullopt;
    return id;
}

void TimelinePane::setTrim(const UUID& media, bool isIn) {
    const MediaItem* item = model_.openProject() ? model_.openProject()->mediaItem(media) : nullptr;
    if (!item) return;
    // The rule keeps at least 1 s. With a kept part from 10 to 20 in a 60 s file and the playhead
    // at 19.6, In is written as 19. With the playhead at 0.02 the result is a write without a
    // value, which clears the In point.
    const auto write = L::setTrim(isIn, model_.playhead(), item->trimIn(), item->trimOut(), item->info.duration);
    // False when the playhead is not a finite number; the item then stays untouched.
    if (!write.write) return;
    model_.media().setTrim(media, isIn ? MediaCommands::TrimEnd::in : MediaCommands::TrimEnd::out, write.value);
}

void TimelinePane::deleteChapter() {
    if (!selectedChapter_) return;
    const auto id = videoID();
    if (!id) return;
    // Removed before the pick is cleared, because the pick holds the id the command needs.
    model_.media().removeChapter(*id, *selectedChapter_);
    pickChapter(std::nullopt);
}

void TimelinePane::clearChapters() {
    const auto id = videoID();
    if (!id) return;
    model_.media().clearChapters(*id);
    // The picked chapter went with the rest; keeping it would leave Delete enabled for a mark that
    // no longer exists.
    pickChapter(std::nullopt);
}

void TimelinePane::resetTrim() {
    const auto id = videoID();
    if (!id) return;
    model_.media().resetTrim(*id);
}

void TimelinePane::clearPlaylist() {
    const auto list = model_.selectedPlaylistID();
    if (!list) return;
    model_.media().clearPlaylist(*list);
}

// Takes what was typed when the field is left. Unreadable text changes nothing, so the stored
// minutes stay. Otherwise the value is rounded and limited first: "2.5" is stored as 3, "0" as 1
// and "90" as 60.
void TimelinePane::commitMinutes(const QString& typed) {
    const auto value = readNumber(typed);
    if (!value) return;
    TimelineSettings::setAutoChapterMinutes(L::normalisedMinutes(*value));
    // A running search was started with the old interval, so its result would no longer fit the
    // setting.
    model_.media().stopFindingScenes();
    // Hands the stored number back to the field, so a typed 90 is followed by 60, and brings the
    // button's tooltip up to date.
    refreshTools();
}

// One button with two meanings: during a search it stops it and does nothing more, otherwise it
// replaces the video's chapters. The search is tested first so that it can be stopped even when no
// video is selected any more.
void TimelinePane::pressAuto() {
    if (model_.findingScenes()) return model_.media().stopFindingScenes();
    const auto id = videoID();
    if (!id) return;
    MediaCommands::AutoChapters how;
    how.marks = MediaCommands::AutoChapters::Marks::replace;
    how.placing = scenes_->isChecked() ? MediaCommands::AutoChapters::Placing::atScenes
                                       : MediaCommands::AutoChapters::Placing::everyInterval;
    // Limited again on reading, so a stored value outside 1 to 60 doesn't reach the command.
    model_.media().autoChapters(*id, L::normalisedMinutes(TimelineSettings::autoChapterMinutes()), how);
}

bool TimelinePane::eventFilter(QObject* watched, QEvent* event) {
    // Clicking into the minutes field stops a scene search.
    if (watched == minutes_ && event->type() == QEvent::FocusIn) model_.media().stopFindingScenes();
    // The event is watched, not used up, so the field still gets its focus as usual.
    return QWidget::eventFilter(watched, event);
}

// ---- what the pane shows

QString TimelinePane::title() const {
    const auto& project = model_.openProject();
    if (project)
        if (const Playlist* list = project->playlist(model_.selectedPlaylistID()))
            return QStringLiteral("Timeline — Playlist: ") + qs(list->name);
    return QStringLiteral("Timeline — Chapters");
}

// The least height at which the pane can show its header and content at this width. The hint
// counts as 0, so with nothing selected the header alone decides.
int TimelinePane::leastHeight(int width) const {
    const QWidget* header = pane_->header();
    // Tools that wrap need more height the narrower the pane is, so the height is asked for this
    // width; the size hint serves a header that doesn't depend on it.
    const int tools = header->hasHeightForWidth() ? header->heightForWidth(width) : header->sizeHint().height();
    // The hint wraps into whatever room there is; the track and the strip have a least height,
    // the track's growing as its information row takes more lines in a narrow pane.
    const QWidget* shown = stack_->currentWidget();
    int content = 0;
    if (track_ && shown == trackBox_) {
        const QMargins inset = trackBox_->layout()->contentsMargins();
        // The track is asked for the width left inside the insets. At a width of 300 with 10 px on
        // both sides it gets 280, and 6 px above and below add 12 to its answer.
        content = inset.top() + track_->leastHeight(width - inset.left() - inset.right()) + inset.bottom();
    } else if (shown && shown != hint_) {
        content = std::max(shown->minimumHeight(), shown->minimumSizeHint().height());
    }
    return std::max(header->minimumHeight(), tools) + content;
}

// For changes that start in the pane, so the track has to be told. When the track itself picks a
// chapter, the handler in refresh() sets the field directly and doesn't send it back.
void TimelinePane::pickChapter(const std::optional<UUID>& chapter) {
    selectedChapter_ = chapter;
    if (track_) track_->setSelectedChapter(chapter);
    refreshTools();
}

// Ends a drag before letting the track go. The track is a child of its box and is deleted with it,
// but track_ is cleared at once so that no code here uses it while it waits.
void TimelinePane::dropTrack() {
    if (track_) track_->cancelDrag();
    track_ = nullptr;
    if (!trackBox_) return;
    stack_->removeWidget(trackBox_);
    trackBox_->hide();
    // Deleted later because this may run inside one of the track's own signals, such as a request
    // to delete a chapter that leads to a refresh.
    trackBox_->deleteLater();
    trackBox_ = nullptr;
}

void TimelinePane::dropStrip() {
    if (!strip_) return;
    stack_->removeWidget(strip_);
    strip_->hide();
    // Later for the same reason: the click that led here may have come from a card in this strip.
    strip_->deleteLater();
    strip_ = nullptr;
}

void TimelinePane::showContent(QWidget* content) {
    // Added on first showing only; adding a widget again on each refresh would give the stack a
    // second entry for it.
    if (content && stack_->indexOf(content) < 0) stack_->addWidget(content);
    // Null stands for nothing to show and brings up the hint, which stays in the stack throughout.
    stack_->setCurrentWidget(content ? content : hint_);
}

// Runs after every change of project or selection, so it keeps what still fits: the same media
// keeps its track, the same playlist its strip. Track and strip don't exist side by side, since
// each branch drops what it doesn't show.
void TimelinePane::refresh() {
    pane_->setTitle(title());
    const auto& project = model_.openProject();
    const MediaItem* item = project ? project->mediaItem(model_.selectedMediaID()) : nullptr;
    const Playlist* list = project ? project->playlist(model_.selectedPlaylistID()) : nullptr;

    // Another media item (not the first display) leaves no chapter picked.
    const std::optional<UUID> media = model_.selectedMediaID();
    // Compares ids, so an edit to the same item keeps the picked chapter, while going from one
    // video to another clears it.
    if (!firstShown_ && media != shownMedia_) selectedChapter_.reset();
    firstShown_ = false;
    shownMedia_ = media;

    if (item) {
        // A track stays with one media item for its life. Another id gets a new track; the same id
        // gets its new data through setItem() below.
        if (track_ && track_->item().id != item->id) dropTrack();
        if (!track_) {
            trackBox_ = new QWidget(body_);
            auto* inset = new QVBoxLayout(trackBox_);
            inset->setContentsMargins(10, 6, 10, 6);
            track_ = new TimelineTrack(model_, *item, trackBox_);
            inset->addWidget(track_);
            connect(track_, &TimelineTrack::chapterPicked, this, [this](const std::optional<UUID>& chapter) {
                selectedChapter_ = chapter;
                refreshTools();
            });
            connect(track_, &TimelineTrack::deleteChapterAsked, this, &TimelinePane::deleteChapter);
            track_->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(track_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
                // Slideshows get no context menu. The track is tested because the handler belongs
                // to the pane and reads the member, not the sender.
                if (!track_ || track_->isSlideshow()) return;
                QMenu menu;
                // Copied out before the menu opens: exec() runs its own event loop, in which a
                // refresh could drop this track.
                const UUID id = track_->item().id;
                menu.addAction(QStringLiteral("Create Chapter Menu from this Video"), this,
                               [this, id] { model_.menus().createChapterMenu(id); });
                menu.exec(track_->mapToGlobal(at));
            });
        } else {
            track_->setItem(*item);
        }
        // Comes after the track was made or updated, so a new track learns the pick held here and
        // an old one learns that it was cleared.
        track_->setSelectedChapter(selectedChapter_);
        dropStrip();
        showContent(trackBox_);
    } else if (list) {
        dropTrack();
        // The strip keeps the playlist id it was made with, so another playlist needs a new strip.
        if (strip_ && strip_->playlist() != list->id) dropStrip();
        // A new strip fills itself in its constructor, so just an existing one needs the refresh.
        if (!strip_) strip_ = new PlaylistTrack(model_, list->id, body_);
        else strip_->refresh();
        showContent(strip_);
    } else {
        dropTrack();
        dropStrip();
        showContent(nullptr);
    }
    refreshTools();
}

// Sets which tool group shows and what it says and allows. It changes no content, so it can run on
// its own after a pick, a new interval or a change in the scene search.
void TimelinePane::refreshTools() {
    const auto& project = model_.openProject();
    const Playlist* list = project ? project->playlist(model_.selectedPlaylistID()) : nullptr;
    const MediaItem* item = project ? project->mediaItem(model_.selectedMediaID()) : nullptr;
    const bool slideshow = item && item->kind == MediaKind::slideshow;
    // True as well for a selected id without an item in the project, the same as videoID(). The
    // tests of item further down are needed for that case.
    const bool video = !list && model_.selectedMediaID() && !slideshow;
    playlistTools_->setVisible(list != nullptr);
    slideshowNote_->setVisible(!list && slideshow);
    videoTools_->setVisible(video);

    if (list) {
        const size_t n = list->items.size();
        count_->setText(QStringLiteral("%1 of %2").arg(n).arg(MediaCommands::playlistItemLimit));
        QPalette palette = count_->palette();
        // Turns red once the playlist is full: with a limit of 30, "29 of 30" is still grey and
        // "30 of 30" is red, the same point at which Add is disabled below.
        palette.setColor(QPalette::WindowText, n >= MediaCommands::playlistItemLimit ? tamberRed : secondaryText);
        count_->setPalette(palette);
        add_->setEnabled(n < MediaCommands::playlistItemLimit && !project->media.empty());
        clearPlaylist_->setEnabled(n > 0);
    }
    // Hidden video tools keep their last state; it is set again before they matter, as this runs
    // on each change of selection.
    if (video) {
        delete_->setEnabled(selectedChapter_.has_value());
        clearChapters_->setEnabled(item && !item->chapters.empty());
        // Takes a real video with a set In or Out point; other kinds of media have Reset disabled.
        reset_->setEnabled(item && item->kind == MediaKind::video && item->isTrimmed());
        const double minutes = L::normalisedMinutes(TimelineSettings::autoChapterMinutes());
        if (model_.findingScenes()) {
            auto_->setText(QStringLiteral("Stop Finding Scenes"));
            // tool() set the accessible name once from the first text, so it has to follow by hand
            // whenever the text changes.
            auto_->setAccessibleName(auto_->text());
            auto_->setToolTip(QStringLiteral("Stops looking for scene changes; the chapters stay as they were"));
        } else {
            auto_->setText(QStringLiteral("Auto Chapters"));
            auto_->setAccessibleName(auto_->text());
            auto_->setToolTip(QStringLiteral("Replaces this video's chapters with one every ") + QLocale().toString(minutes) +
                              QStringLiteral(" minutes (Undo brings the old ones back)"));
        }
        // Done on each pass, so the field follows the setting and not the last text typed.
        minutes_->showStored(QLocale().toString(TimelineSettings::autoChapterMinutes()));
    }
}

} // namespace tamber::ui
