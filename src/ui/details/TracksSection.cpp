/*
 * Shows and edits the sound and subtitle tracks of one media item, looked up by id in the open
 * project. Edits go to the model, whose projectChanged signal leads back to refresh; that syncs
 * the rows with the track ids and then runs the stored show functions to fill them. A background
 * probe, started by refresh when the file's path changes, first lists the sound streams and then
 * the caption tracks, and calls refresh after each. The streams feed the Add Sound Track menu and
 * the captions feed the captions menu.
 */
#include "ui/details/TracksSection.h"
#include "ui/details/DetailsParts.h"

#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "editor/MediaCommands.h"
#include "model/FileCheck.h"
#include "model/Language.h"
#include "ui/details/BoundValues.h"
#include "ui/details/MediaDetailsParts.h"
#include "ui/details/LanguageMenu.h"
#include "ui/details/SubtitleEditor.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/NavyButton.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace tamber::ui {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QString fileName(const std::string& path) { return q(std::filesystem::path(path).filename().string()); }

QLabel* numberLabel(int number, QWidget* parent) {
    auto* label = new QLabel(QString::number(number), parent);
    label->setFont(themeFont(12, QFont::Bold));
    // Fixed, so that titles start at the same place in rows with one-digit and two-digit numbers.
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(18);
    return label;
}

QLabel* titleLabel(QWidget* parent) {
    auto* label = new ElidedLabel(QString(), parent);
    label->setFont(themeFont(11));
    // Cutting in the middle keeps both the start of a file name and its extension in view.
    label->setElideMode(Qt::ElideMiddle);
    label->setMinimumWidth(20);
    // Ignored drops the label's size hint, so a long file name can't widen the row; the label
    // takes what the layout has left, down to 20 pixels.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// A title, shortened in the middle to the label's width while the column is narrow.
void showTitle(QLabel* label, const QString& text, bool missing) {
    label->setText(text);
    // The accessible name carries the whole text, since the visible one may be shortened.
    label->setAccessibleName(text);
    Details::setColour(label, missing ? tamberRed : QColor(Qt::white));
}

bool missing(const std::string& path) { return !FileCheck::shared().exists(path, FileCheck::uptime()); }

QPushButton* pullDown(const QString& title, const QString& symbol, const QString& help, QWidget* parent) {
    auto* button = new QPushButton(symbolIcon(symbol), title, parent);
    button->setFlat(true);
    button->setFont(themeFont(11));
    button->setToolTip(help);
    button->setAccessibleName(title);
    // QPushButton::setMenu doesn't take ownership, so the button is made the menu's parent. The
    // menu starts empty; fillSoundMenu and fillCaptionsMenu fill it later.
    button->setMenu(new QMenu(button));
    return button;
}

} // namespace

// The limit counts the video's own sound too: with 8 for a DVD, seven tracks can be added.
int TracksSection::soundLimit(DiscFormat format) {
    switch (format.value) {
    case DiscFormat::vcd: return 1;
    case DiscFormat::dvd: return 8;
    default: return 32;
    }
}

TracksSection::TracksSection(AppModel& model, UUID media, QWidget* parent)
    : QWidget(parent), model_(model), media_(media) {
    auto* column = Details::column(this, 0);

    // All three sections are built once, here; refresh shows either this sentence or the two track
    // sections, depending on the disc format.
    vcd_ = new InspectorSection(QStringLiteral("Sound and subtitles"),
                                Details::note(QStringLiteral("A Video CD has one sound track and no subtitles."), secondaryText),
                                this);
    column->addWidget(vcd_);

    auto* soundBody = new QWidget;
    auto* soundColumn = Details::column(soundBody, 4);
    soundRows_ = new Bound::RowColumn(4, soundBody);
    soundColumn->addWidget(soundRows_);
    addSound_ = pullDown(QStringLiteral("Add Sound Track"), QStringLiteral("plus"),
                         QStringLiteral("Another language or a commentary: another of the video's sound streams, or a "
                                        "separate audio file that starts with the video"),
                         soundBody);
    soundColumn->addWidget(addSound_, 0, Qt::AlignLeft);
    sound_ = new InspectorSection(QStringLiteral("Sound tracks"), soundBody, this);
    column->addWidget(sound_);

    auto* subtitleBody = new QWidget;
    auto* subtitleColumn = Details::column(subtitleBody, 6);
    subtitleRows_ = new Bound::RowColumn(6, subtitleBody);
    subtitleColumn->addWidget(subtitleRows_);
    addRow_ = new QWidget(subtitleBody);
    auto* addLine = new FlowRow(addRow_);
    addLine->setContentsMargins(0, 0, 0, 0);
    auto* addFiles = new NavyButton(QStringLiteral("Add Subtitles…"), QStringLiteral("captions.bubble"), addRow_);
    addFiles->setToolTip(QStringLiteral("An SRT or WebVTT file with this video's subtitles"));
    addFiles->setAccessibleName(QStringLiteral("Add Subtitles…"));
    connect(addFiles, &QAbstractButton::clicked, this, &TracksSection::addSubtitles);
    addLine->addWidget(addFiles);
    captionsButton_ = pullDown(QStringLiteral("Captions in the Video → Subtitles"), QStringLiteral("text.bubble"),
                               QStringLiteral("The video file carries text captions: make a subtitle track from them "
                                              "(saved as an SRT file in the Project's Assets folder)"),
                               addRow_);
    addLine->addWidget(captionsButton_);
    addLine->addStretch(1);
    subtitleColumn->addWidget(addRow_);
    subtitleColumn->addWidget(Details::note(
        QStringLiteral("Viewers choose with the remote's Audio and Subtitle buttons, or with menu buttons that go to Sound or Subtitles."),
        secondaryText));
    subtitles_ = new InspectorSection(QStringLiteral("Subtitles"), subtitleBody, this);
    column->addWidget(subtitles_);

    // Connecting and refreshing come last because refresh uses the widgets created above, and
    // their pointers hold nothing valid before that. This first refresh also starts the first
    // probe.
    connect(&model_, &AppModel::projectChanged, this, &TracksSection::refresh);
    refresh();
}

// Null when no project is open or the item is no longer in it. Callers look the item up when they
// need it and keep only its id for later, as the project can change in between.
const MediaItem* TracksSection::item() const {
    const auto& project = model_.openProject();
    return project ? project->mediaItem(media_) : nullptr;
}

void TracksSection::showMedia(UUID media) {
    if (media == media_) return;
    media_ = media;
    // Forces a new probe even if the new item has the same path as the old one; refresh would
    // otherwise compare the paths and keep the old lists.
    probedOnce_ = false;
    refresh();
    // The probe started by refresh has emptied captions_, but refresh doesn't touch this menu.
    // Without this call it would still offer the previous video's captions until the new listing
    // arrives.
    fillCaptionsMenu();
}

// Brings the section in line with the project; it runs on each project change and after both
// stages of a probe. A missing item hides the section, and a Video CD stops before the track rows
// are synced.
void TracksSection::refresh() {
    const MediaItem* shown = item();
    DetailsParts::showWhilePresent(this, shown != nullptr);
    // The probe follows the file's path, also while nothing shows its results.
    const std::string path = shown ? shown->path : std::string();
    if (!probedOnce_ || path != probedPath_) probe();
    if (!shown) return;
    const Project& project = *model_.openProject();
    const bool vcd = project.format == DiscFormat::vcd;
    vcd_->setVisible(vcd);
    sound_->setVisible(!vcd);
    subtitles_->setVisible(!vcd);
    if (vcd) return;

    // The video's own sound has no track id, so the fixed key "own" stands for it and keeps it at
    // position 0; the added tracks follow with their ids as keys.
    QStringList soundKeys{QStringLiteral("own")};
    for (const SoundTrack& t : shown->soundTracks) soundKeys << q(t.id.text());
    // The show functions hold raw pointers to the widgets of their rows, so they must go when the
    // rows change. Clearing has to come before sync: soundRow appends the new functions while the
    // rows are being built, and a later clear would lose them.
    if (soundRows_->keys() != soundKeys) soundShows_.clear();
    soundRows_->sync(soundKeys, [this](int position) { return soundRow(position); });
    for (auto& show : soundShows_) show(*shown);
    // The 1 is the video's own sound. On a DVD with six added tracks 6 + 1 < 8 keeps the button;
    // with seven, 7 + 1 < 8 fails and it is hidden.
    addSound_->setVisible(int(shown->soundTracks.size()) + 1 < soundLimit(project.format));
    fillSoundMenu(*shown);

    QStringList subtitleKeys;
    for (const SubtitleTrack& t : shown->subtitles) subtitleKeys << q(t.id.text());
    if (subtitleRows_->keys() != subtitleKeys) subtitleShows_.clear();
    subtitleRows_->sync(subtitleKeys, [this](int position) { return subtitleBlock(position); });
    for (auto& show : subtitleShows_) show(*shown);
    addRow_->setVisible(int(shown->subtitles.size()) < subtitleLimit);
    captionsButton_->setVisible(!captions_.empty());
}

// Starts a new listing of the file's streams and captions and drops the old lists at once. Both
// results come back as callbacks, the captions only being asked for once the streams have arrived.
void TracksSection::probe() {
    const MediaItem* shown = item();
    // Both fields are set before any lookup starts, because the stream callback calls refresh:
    // with the path already noted, refresh finds nothing changed and doesn't start another probe.
    probedOnce_ = true;
    probedPath_ = shown ? shown->path : std::string();
    // Counted up before the return for an empty path, so that results still on their way for the
    // previous file are dropped even when there is no new file to probe. If run 3 is pending when
    // run 4 starts, its callback sees 3 != 4 and returns.
    const unsigned run = ++probeRun_;
    streams_.clear();
    captions_.clear();
    if (probedPath_.empty()) return;
    const std::filesystem::path file = probedPath_;
    // Streams first, so their items appear before the slower caption listing ends.
    auto streams = [this, run, file](std::vector<std::string> labels) {
        if (run != probeRun_) return;
        streams_ = std::move(labels);
        refresh();
        auto tracks = [this, run](std::vector<Captions::Track> found) {
            // Tested again here, since the file shown may have changed between the stream listing
            // and the caption listing.
            if (run != probeRun_) return;
            captions_ = std::move(found);
            fillCaptionsMenu();
            refresh();
            emit probed();
        };
        MediaLookups::captionTracks(model_.pools(), mailbox_.poster(), file, std::move(tracks));
    };
    MediaLookups::soundStreams(model_.pools(), mailbox_.poster(), file, std::move(streams));
}

void TracksSection::fillSoundMenu(const MediaItem& shown) {
    QMenu* menu = addSound_->menu();
    menu->clear();
    // Starts at 1 because stream 0 is the video's own sound, which already has the first row. A
    // list of three streams gives two items, for positions 1 and 2.
    for (int i = 1; i < int(streams_.size()); ++i) {
        QAction* action = menu->addAction(q(streams_[size_t(i)]), this, [this, i] { addStream(i); });
        // A stream can be added once; its item is then greyed out. The test for no path matters
        // because addAudioFile also sets stream to 1: without it, adding a separate audio file
        // would block the video's own stream 1.
        const bool taken = std::any_of(shown.soundTracks.begin(), shown.soundTracks.end(),
                                       [i](const SoundTrack& t) { return !t.path && t.stream == i; });
        action->setEnabled(!taken);
    }
    if (streams_.size() >= 2) menu->addSeparator();
    menu->addAction(QStringLiteral("Audio File…"), this, &TracksSection::addAudioFile);
}

void TracksSection::fillCaptionsMenu() {
    QMenu* menu = captionsButton_->menu();
    menu->clear();
    // The action captures a copy of the track, as captions_ may be cleared by a new probe before
    // the item is chosen.
    for (const Captions::Track& track : captions_)
        menu->addAction(q(track.name), this, [this, track] { addCaptions(track); });
}

// Builds the row at a position and appends the function that fills it to soundShows_. Position 0
// is the video's own sound, which can't be removed and takes no commentary callback; position n
// from 1 up is soundTracks[n - 1]. It is called from refresh, which has already made sure that the
// item exists.
QWidget* TracksSection::soundRow(int position) {
    auto* row = new QWidget;
    auto* line = new FlowRow(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(numberLabel(position + 1, row));
    QLabel* title = titleLabel(row);
    line->addWidget(title, 1);
    if (position == 0) {
        auto* menu = new LanguageMenu([this](const std::string& code) {
            // The empty id stands for the video's own sound, which is no entry of soundTracks.
            model_.media().setSoundLanguage(media_, std::nullopt, code);
        }, {}, row);
        line->addWidget(menu);
        // The remove symbol's place, kept empty so the menus of all rows line up.
        auto* placeholder = Details::symbolButton(QStringLiteral("xmark.circle"), QString(), row);
        QSizePolicy keep = placeholder->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        placeholder->setSizePolicy(keep);
        line->addWidget(placeholder);
        placeholder->hide();
        soundShows_.push_back([title, menu, row](const MediaItem& m) {
            const QString text = m.info.audio.empty() ? QStringLiteral("Silence") : QStringLiteral("The video's sound");
            showTitle(title, text, false);
            // Without a stored language the menu shows "en"; this only affects what is shown and
            // writes nothing to the item.
            menu->showLanguage(m.language.value_or("en"));
            row->setAccessibleName(QStringLiteral("1 ") + text);
        });
        return row;
    }
    // The callbacks below use the track's id and not its position, since a position would point at
    // another track once an earlier one is removed.
    const UUID id = model_.openProject()->mediaItem(media_)->soundTracks[size_t(position - 1)].id;
    auto* menu = new LanguageMenu([this, id](const std::string& code) { model_.media().setSoundLanguage(media_, id, code); },
                                  [this, id](bool on) { model_.media().setCommentary(media_, id, on); }, row);
    line->addWidget(menu);
    auto* remove = Details::symbolButton(QStringLiteral("xmark.circle"), QStringLiteral("Remove this sound track"), row);
    connect(remove, &QToolButton::clicked, this, [this, id] { model_.media().removeSoundTrack(media_, id); });
    line->addWidget(remove);
    soundShows_.push_back([title, menu, row, id, position](const MediaItem& m) {
        for (const SoundTrack& t : m.soundTracks) {
            if (t.id != id) continue;
            // Streams count from 0 but are shown from 1, so stream 1 reads "The video's sound 2".
            // A track with a path shows its file name instead, in red when the file is missing.
            const QString text = t.path ? fileName(*t.path) : QStringLiteral("The video's sound %1").arg(t.stream + 1);
            showTitle(title, text, t.path && missing(*t.path));
            title->setToolTip(t.path ? q(*t.path) : QStringLiteral("Sound stream %1 of the video").arg(t.stream + 1));
            menu->showLanguage(t.language, t.commentary);
            row->setAccessibleName(QString::number(position + 1) + QStringLiteral(" ") + text);
        }
    });
    return row;
}

// Builds the block of one subtitle track: a line with number, title, language and remove button,
// then the start checkbox and the foldable editor, indented beneath it. As in soundRow, a function
// appended to subtitleShows_ fills it, and refresh has checked the item before this runs.
QWidget* TracksSection::subtitleBlock(int position) {
    const SubtitleTrack track = model_.openProject()->mediaItem(media_)->subtitles[size_t(position)];
    const UUID id = track.id;
    auto* block = new QWidget;
    auto* lines = Details::column(block, 3);

    auto* first = new QWidget(block);
    auto* line = new FlowRow(first);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(numberLabel(position + 1, first));
    QLabel* title = titleLabel(first);
    line->addWidget(title, 1);
    auto* menu = new LanguageMenu([this, id](const std::string& code) { model_.media().setSubtitleLanguage(media_, id, code); },
                                  {}, first);
    line->addWidget(menu);
    auto* remove = Details::symbolButton(QStringLiteral("xmark.circle"), QStringLiteral("Remove these subtitles"), first);
    connect(remove, &QToolButton::clicked, this, [this, id] { model_.media().removeSubtitles(media_, id); });
    line->addWidget(remove);
    lines->addWidget(first);

    auto* shownAtStart = Details::checkBox(QStringLiteral("Shown at start"), 10, block);
    shownAtStart->setToolTip(QStringLiteral(
        "On as the video starts; otherwise viewers turn them on with the remote's Subtitle button or a menu button"));
    connect(shownAtStart, &QCheckBox::toggled, this,
            [this, id](bool on) { model_.media().setSubtitlesShownAtStart(media_, id, on); });
    auto* indented = new QWidget(block);
    auto* indent = Details::column(indented, 3);
    indent->setContentsMargins(24, 0, 0, 0);
    indent->addWidget(shownAtStart);
    auto* disclosure = new QToolButton(indented);
    disclosure->setText(QStringLiteral("Look and timing"));
    disclosure->setAccessibleName(QStringLiteral("Look and timing"));
    disclosure->setCheckable(true);
    disclosure->setAutoRaise(true);
    disclosure->setFont(themeFont(10));
    disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure->setArrowType(Qt::RightArrow);
    indent->addWidget(disclosure);
    auto* editor = new SubtitleEditor(model_, media_, track, indented);
    // The editor exists from the start but stays folded away, so the show function below can keep
    // it current even while it is hidden.
    editor->hide();
    connect(disclosure, &QToolButton::toggled, editor, [editor, disclosure](bool open) {
        disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        editor->setVisible(open);
    });
    indent->addWidget(editor);
    lines->addWidget(indented);

    subtitleShows_.push_back([title, menu, shownAtStart, editor, block, id, position](const MediaItem& m) {
        // The track is found by id in the item passed in. If it isn't there, the block is left as
        // it was.
        for (const SubtitleTrack& t : m.subtitles) {
            if (t.id != id) continue;
            const QString name = fileName(t.path);
            showTitle(title, name, missing(t.path));
            title->setToolTip(q(t.path));
            menu->showLanguage(t.language);
            // A plain setChecked that changes the state emits toggled, which is connected to a
            // write into the model; the value is therefore shown through Bound::showChecked.
            Bound::showChecked(shownAtStart, t.shownAtStart);
            editor->showTrack(t);
            block->setAccessibleName(QString::number(position + 1) + QStringLiteral(" ") + name);
        }
    });
    return block;
}

void TracksSection::addStream(int position) {
    // The list may have been emptied or replaced by a newer probe since the position was taken, so
    // a position outside it adds nothing.
    if (position < 0 || position >= int(streams_.size())) return;
    SoundTrack track;
    // The language is read from the label the probe gave the stream; the position itself becomes
    // the stream number.
    track.language = streamLanguage(streams_[size_t(position)]);
    track.path.reset();
    track.stream = position;
    model_.media().addSoundTrack(media_, track);
}

void TracksSection::addAudioFile() {
    Panel panel;
    panel.message = "Choose an audio file that starts with the video";
    std::string patterns;
    // Joins the extensions into one filter with spaces between: two extensions a and b give "Audio
    // files (*.a *.b)".
    for (const std::string& ext : MediaLookups::audioExtensions()) patterns += (patterns.empty() ? "*." : " *.") + ext;
    panel.filters = {"Audio files (" + patterns + ")"};
    const auto files = model_.prompter().openFiles(panel);
    if (files.empty()) return;
    SoundTrack track;
    // Made absolute and freed of "." and ".." parts, so the stored path doesn't depend on the
    // working directory. The path is what marks the track as a separate file in the rows and the
    // menu.
    track.path = std::filesystem::absolute(files.front()).lexically_normal().string();
    track.stream = 1;
    track.language = guessLanguage(files.front());
    model_.media().addSoundTrack(media_, track);
}

void TracksSection::addSubtitles() {
    Panel panel;
    panel.message = "Choose SRT or WebVTT subtitle files";
    panel.filters = {"Subtitles (*.srt *.vtt)"};
    panel.several = true;
    const auto files = model_.prompter().openFiles(panel);
    // An empty list means that nothing was chosen, and the project stays untouched.
    if (files.empty()) return;
    // The tracks land in one step on the item found again by its id, even when the inspector
    // has gone meanwhile.
    model_.media().addSubtitleFiles(media_, files);
}

// Checks that the captions can be stored and aren't there already, then extracts them in the
// background. The subtitle track is added only when the extraction reports at least one cue and
// the item still exists.
void TracksSection::addCaptions(const Captions::Track& track) {
    const MediaItem* shown = item();
    const auto assets = model_.assetsFolder();
    if (!shown || !assets) {
        model_.setStatus("Save the Project first: the captions are kept in its Assets folder.");
        return;
    }
    // Part of the item's id goes into the name so that two videos with the same file name don't
    // share a captions file. For film.mp4, track number 0 and an id starting 1a2b3c4d the name is
    // "film captions 1 1a2b3c4d.srt".
    const std::string name = std::filesystem::path(shown->path).stem().string() + " captions " +
                             std::to_string(track.number + 1) + " " + shown->id.text().substr(0, 8) + ".srt";
    const std::filesystem::path destination = *assets / name;
    const bool already = std::any_of(shown->subtitles.begin(), shown->subtitles.end(),
                                     [&](const SubtitleTrack& t) { return t.path == destination.string(); });
    // A second choice while the first extraction of the same file still runs is the same track.
    if (already || MediaLookups::extracting(destination)) {
        model_.setStatus(track.name + " is already one of this video's subtitle tracks.");
        return;
    }
    // The extraction can outlast this section, so the callback captures the model, the id and
    // copies of the values, but not this section; it is also posted through the model's poster
    // instead of mailbox_.
    AppModel* model = &model_;
    const UUID media = shown->id;
    MediaLookups::extractCaptions(
        model_.pools(), model_.poster(), shown->path, track.number, destination,
        [model, media, track, destination](std::optional<int> cues, std::string error) {
            if (!cues) {
                model->setStatus(error);
                return;
            }
            if (*cues < 1) {
                model->setStatus(track.name + " has no words in it.");
                return;
            }
            // The item may have been removed while the extraction ran; then no track is added and
            // no status is set.
            if (!model->mediaIndex(media)) return;
            SubtitleTrack made;
            made.path = destination.string();
            made.language = track.language;
            model->media().addSubtitles(media, {made});
            model->setStatus(std::to_string(*cues) + " captions added as subtitles.");
        });
}

} // namespace tamber::ui
