/*
 * Builds the inspector for one media item and keeps it in step with the open project. The
 * constructor makes the widgets for videos and slideshows alike; refresh() then fills them and
 * hides those that do not suit the item or the disc's format. Edits go from the widgets to the
 * model, and projectChanged brings the result back through refresh(). The handlers read media_
 * when they run, so showMedia() can point the same widgets at another item. Pictures arrive later,
 * and a run number sorts out the late ones.
 */
#include "ui/details/MediaDetails.h"

#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "editor/FieldCommands.h"
#include "editor/MediaCommands.h"
#include "editor/MediaFields.h"
#include "model/FormatTime.h"
#include "ui/details/BoundValues.h"
#include "ui/details/HDPictureSection.h"
#include "ui/details/MediaDetailsLogic.h"
#include "ui/details/MediaDetailsParts.h"
#include "ui/details/QualityNote.h"
#include "ui/details/SlideshowSettings.h"
#include "ui/details/TitleSetSection.h"
#include "ui/details/TracksSection.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/NavyButton.h"
#include "ui/widgets/ShowInFolder.h"
#include "ui/widgets/TargetPicker.h"
#include "ui/widgets/VolumeSlider.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace tamber::ui {

using namespace MediaDetailsLogic;

// The black box at the top with the item's picture fitted inside.
class MediaThumbBox : public QWidget {
public:
    explicit MediaThumbBox(QWidget* parent) : QWidget(parent) {
        setFixedHeight(160);
        setAccessibleName(QStringLiteral("Thumbnail"));
    }
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(box, Qt::black);
        if (picture.isNull()) return;
        // Keeps the picture inside the rounded corners, which a picture as large as the box would
        // otherwise cover with square ones.
        p.setClipPath(box);
        // The tighter side sets the scale and the space left over is split evenly. A 1920x1080
        // picture in a box 320 wide and 160 high becomes about 284 by 160 and is drawn about 18 in
        // from the left.
        const QSizeF fitted = QSizeF(picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), picture);
    }
};

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The constructor makes rows_ in this order, infoRow() finds a row by its index here, and
// refresh() lists its values in the same order. A new label needs a value at the same place there,
// or the loop in refresh() reads past the array.
const QStringList factLabels = {QStringLiteral("File"), QStringLiteral("Codec"), QStringLiteral("Size"),
                                QStringLiteral("Frame rate"), QStringLiteral("Duration"), QStringLiteral("Sound")};

// Byte counts in decimal units ("1.2 GB"), as file managers on Linux write them.
QString byteCount(std::int64_t bytes) {
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace

MediaInspector::MediaInspector(AppModel& model, UUID media, QWidget* parent)
    : QWidget(parent), model_(model), media_(media) {
    // As tall as its rows ask at the column's width (wrapped notes included), so a long inspector
    // scrolls in the column instead of being squeezed.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* column = Details::column(this, 8);
    box_ = new MediaThumbBox(this);
    column->addWidget(box_);
    name_ = new TextField(this);
    name_->setPlaceholderText(QStringLiteral("Name"));
    name_->setAccessibleName(QStringLiteral("Name"));
    // textEdited comes from typing and not from setText(), so text put in the field by code is not
    // taken for an edit and written back.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        FieldCommands::write(model_, MediaFields::name(media_), text.toStdString());
    });
    column->addWidget(name_);

    // "File": the facts and notes of a video.
    auto* fileBody = new QWidget;
    auto* fileColumn = Details::column(fileBody, 4);
    for (const QString& label : factLabels) {
        rows_.push_back(new InfoRow(label, QString(), fileBody));
        fileColumn->addWidget(rows_.back());
    }
    volume_ = new VolumeSlider(QStringLiteral("Volume"), std::nullopt, [this](std::optional<double> level) {
        FieldCommands::write(model_, MediaFields::volume(media_), level);
    }, fileBody);
    fileColumn->addWidget(volume_);
    fileSize_ = new InfoRow(QStringLiteral("File size"), QString(), fileBody);
    fileColumn->addWidget(fileSize_);
    rateNote_ = Details::note(QString(), systemOrange, fileBody);
    fileColumn->addWidget(rateNote_);
    scaleNote_ = Details::note(QString(), secondaryText, fileBody);
    fileColumn->addWidget(scaleNote_);
    quality_ = new QualityNote(model_, media_, fileBody);
    fileColumn->addWidget(quality_);
    auto* show = new NavyButton(QStringLiteral("Show in Folder"), QStringLiteral("folder"), fileBody);
    show->setAccessibleName(QStringLiteral("Show in Folder"));
    connect(show, &QAbstractButton::clicked, this, [this] {
        // Looked up at the click, since the project may have been closed or the item removed after
        // the button was made; then nothing happens.
        const auto& project = model_.openProject();
        const MediaItem* item = project ? project->mediaItem(media_) : nullptr;
        if (!item) return;
        Prompter& prompter = model_.prompter();
        showInFolder(item->path, [&prompter](const std::filesystem::path& folder) { prompter.openFile(folder); });
    });
    fileColumn->addWidget(show, 0, Qt::AlignLeft);
    file_ = new InspectorSection(QStringLiteral("File"), fileBody, this);
    column->addWidget(file_);

    slideshow_ = new SlideshowSettings(model_, media_);
    slideshowSection_ = new InspectorSection(QStringLiteral("Slideshow"), slideshow_, this);
    column->addWidget(slideshowSection_);

    tracks_ = new TracksSection(model_, media_, this);
    column->addWidget(tracks_);
    titleSet_ = new TitleSetSection(model_, media_, this);
    column->addWidget(titleSet_);
    hdPicture_ = new HDPictureSection(model_, media_, this);
    column->addWidget(hdPicture_);

    // "After it plays".
    auto* afterBody = new QWidget;
    auto* afterColumn = Details::column(afterBody, 6);
    TargetPicker::Setup end{QStringLiteral("End Action"), {}, true};
    end.options.allowRelative = true;
    endAction_ = new TargetPicker(model_, end, [this](const PlayTarget& target) {
        model_.media().setEndAction(media_, target);
    }, afterBody);
    afterColumn->addWidget(endAction_);
    firstPlay_ = Details::checkBox(QStringLiteral("First Play (plays when the disc goes in)"), 11, afterBody);
    connect(firstPlay_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            if (model_.media().confirmFirstPlay(PlayTarget::media(media_))) model_.media().setFirstPlay(media_);
        } else {
            // refresh() ticks the box only while this item is the project's first play, so
            // unticking it clears this item's entry and not another's.
            model_.media().clearFirstPlay();
        }
        // The box shows what the project holds, also after a refusal.
        refresh();
    });
    afterColumn->addWidget(firstPlay_);
    column->addWidget(new InspectorSection(QStringLiteral("After it plays"), afterBody, this));

    // "Chapters".
    auto* chaptersBody = new QWidget;
    auto* chaptersColumn = Details::column(chaptersBody, 4);
    slideChapters_ = new InfoRow(QStringLiteral("Chapters"), QString(), chaptersBody);
    chaptersColumn->addWidget(slideChapters_);
    slideChapterNote_ = Details::note(
        QStringLiteral("Chapter Forward and Back step through the slides. Chapter Forward on the last slide goes to the End Action."),
        secondaryText, chaptersBody);
    chaptersColumn->addWidget(slideChapterNote_);
    videoChapters_ = new QWidget(chaptersBody);
    auto* videoColumn = Details::column(videoChapters_, 4);
    // The start of the video is a fixed row outside chapters_, with no name to edit and no remove
    // button. The item's own markers follow it as rows numbered from 2.
    auto* startRow = new QWidget(videoChapters_);
    auto* startLine = new FlowRow(startRow);
    startLine->setContentsMargins(0, 0, 0, 0);
    auto* one = Details::caption(QStringLiteral("1"), 14, Qt::white, startRow);
    one->setFont(themeFont(14, QFont::Bold));
    one->setFixedWidth(22);
    startLine->addWidget(one);
    startLine->addWidget(Details::caption(QStringLiteral("Start"), 14, Qt::white, startRow));
    startLine->addStretch(1);
    startLine->addWidget(Details::caption(QStringLiteral("0:00"), 14, secondaryText, startRow));
    startLine->addSpacing(22);
    startRow->setAccessibleName(QStringLiteral("1 Start"));
    videoColumn->addWidget(startRow);
    chapters_ = new Bound::RowColumn(4, videoChapters_);
    videoColumn->addWidget(chapters_);
    videoColumn->addWidget(Details::note(
        QStringLiteral("Add markers in the Timeline (press M at the playhead), or use Auto Chapters. Chapter Forward in the last chapter skips to the end."),
        secondaryText, videoChapters_));
    chaptersColumn->addWidget(videoChapters_);
    column->addWidget(new InspectorSection(QStringLiteral("Chapters"), chaptersBody, this));
    column->addStretch(1);

    // These two steps come last because refresh() uses widgets from the sections above. The direct
    // call fills them for the first time without waiting for a projectChanged.
    connect(&model_, &AppModel::projectChanged, this, &MediaInspector::refresh);
    refresh();
}

// Reuses the built widgets for another item. media_ changes first because refresh() and the edit
// handlers read it; the sections were given an id when they were made, so they are told one by
// one. Asking for the item already shown returns at once and keeps its picture.
void MediaInspector::showMedia(UUID media) {
    if (media == media_) return;
    media_ = media;
    // The other item's picture never stands for this one, not even until this one's is in.
    box_->picture = QImage();
    box_->update();
    quality_->showMedia(media_);
    slideshow_->showMedia(media_);
    tracks_->showMedia(media_);
    titleSet_->showMedia(media_);
    hdPicture_->showMedia(media_);
    refresh();
}

const QImage& MediaInspector::thumb() const { return box_->picture; }

// Finds a row by its visible label. "File size" is not in factLabels because its row sits below
// the volume slider, apart from the others; an unknown label gives a null pointer.
InfoRow* MediaInspector::infoRow(const QString& label) const {
    const auto at = factLabels.indexOf(label);
    if (at >= 0) return rows_[size_t(at)];
    return label == QStringLiteral("File size") ? fileSize_ : nullptr;
}

void MediaInspector::refresh() {
    const auto& project = model_.openProject();
    const MediaItem* item = project ? project->mediaItem(media_) : nullptr;
    // A gone item hides the inspector until the column replaces it; it never shows itself again,
    // so one that the column is letting go stays hidden.
    if (!item) {
        hide();
        return;
    }
    loadThumb(*item);
    Bound::showText(name_, q(item->name));
    const bool video = item->kind == MediaKind::video;
    file_->setVisible(video);
    slideshowSection_->setVisible(!video);
    if (video) {
        const MediaInfo& info = item->info;
        const QString values[] = {q(std::filesystem::path(item->path).filename().string()), q(info.codec), sizeText(info),
                                  frameRateText(info), durationText(info),
                                  info.audio.empty() ? QStringLiteral("None (silence is added)") : q(info.audio)};
        for (size_t k = 0; k < rows_.size(); ++k) rows_[k]->setValue(values[k]);
        // An empty audio text means the video has no sound: the Sound row says that silence is
        // added, and there is no volume to set.
        volume_->setVisible(!info.audio.empty());
        volume_->setLevel(item->volume);
        fileSize_->setValue(byteCount(info.fileSize));
        Details::showNote(rateNote_, MediaDetailsLogic::frameRateNote(info, *project));
        Details::showNote(scaleNote_, MediaDetailsLogic::scalingNote(info, *project));
    }
    tracks_->setVisible(video);
    titleSet_->setVisible(project->format == DiscFormat::dvd);
    hdPicture_->setVisible(MediaLookups::doubleRate(*item, *project));
    endAction_->setValue(item->endAction);
    Bound::showChecked(firstPlay_, project->firstPlay == PlayTarget::media(media_));

    slideChapters_->setVisible(!video);
    slideChapterNote_->setVisible(!video);
    videoChapters_->setVisible(video);
    if (!video) {
        slideChapters_->setValue(QString::number(item->chapterTimes().size()) + QStringLiteral(", one per slide"));
        // A slideshow has no marker rows to sync; those left from a video shown before stay hidden
        // in videoChapters_ until a video is shown again.
        return;
    }
    QStringList keys;
    for (const Chapter& c : item->chapters) keys << q(c.id.text());
    // The closures hold plain pointers to widgets in the rows, so they go before sync() works on a
    // changed list. The keys are ids, so a rename or a new time leaves the list equal: the
    // closures stay, and the loop below brings the new text to the rows.
    if (chapters_->keys() != keys) chapterShows_.clear();
    chapters_->sync(keys, [this](int position) { return chapterRow(position); });
    for (auto& s : chapterShows_) s(*item);
}

// Builds the row for the marker at this position and adds the closure that fills in its name and
// time. The item is not checked for null here: refresh() has found it before it gives this method
// to sync().
QWidget* MediaInspector::chapterRow(int position) {
    const UUID id = model_.openProject()->mediaItem(media_)->chapters[size_t(position)].id;
    auto* row = new QWidget;
    auto* line = new FlowRow(row);
    line->setContentsMargins(0, 0, 0, 0);
    // The Start row is number 1, so the marker at position 0 shows 2 and the one at position 3
    // shows 5.
    auto* number = Details::caption(QString::number(position + 2), 14, Qt::white, row);
    number->setFont(themeFont(14, QFont::Bold));
    number->setFixedWidth(22);
    line->addWidget(number);
    auto* name = new TextField(row);
    name->setFont(themeFont(14));
    name->setAccessibleName(QStringLiteral("Chapter %1 name").arg(position + 2));
    connect(name, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        model_.media().renameChapter(media_, id, text.toStdString());
    });
    line->addWidget(name, 1);
    auto* time = Details::caption(QString(), 14, secondaryText, row);
    line->addWidget(time);
    auto* remove = Details::symbolButton(QStringLiteral("xmark.circle"), QStringLiteral("Remove this chapter marker"), row);
    connect(remove, &QToolButton::clicked, this, [this, id] { model_.media().removeChapter(media_, id); });
    line->addWidget(remove);
    // Copies the pointers and the id, since it outlives this call. It looks the chapter up by id,
    // and leaves the row as it was when the item no longer has it.
    chapterShows_.push_back([=](const MediaItem& item) {
        for (const Chapter& c : item.chapters)
            if (c.id == id) {
                Bound::showText(name, q(c.name));
                time->setText(q(formatTime(c.time)));
                row->setAccessibleName(QString::number(position + 2) + QStringLiteral(" ") + q(c.name));
            }
    });
    return row;
}

void MediaInspector::loadThumb(const MediaItem& item) {
    const std::string first = item.slideshow && !item.slideshow->slides.empty() ? item.slideshow->slides.front().path : "";
    // Holds what decides whether to load again: a rename or a new volume gives the same key and
    // returns early, while a new path or another first slide starts a load. The id keeps two items
    // with the same path apart.
    const std::string key = item.id.text() + "\n" + item.path + "\n" + first;
    if (key == thumbKey_) return;
    thumbKey_ = key;
    const unsigned run = ++thumbRun_;
    // The previous picture stays until the new one is in; a late one for another key is dropped.
    MediaLookups::thumbnail(model_.pools(), mailbox_.poster(), item, thumbnailSide, [this, run](QImage picture) {
        // If load 4 is still running when load 5 starts, thumbRun_ is 5 and picture 4 is dropped,
        // whichever of the two comes in first.
        if (run != thumbRun_) return;
        box_->picture = std::move(picture);
        box_->update();
        // Sent after the picture is in place, so a listener that calls thumb() gets the new one.
        emit thumbLoaded();
    });
}

} // namespace tamber::ui
