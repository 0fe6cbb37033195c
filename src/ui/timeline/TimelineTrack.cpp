/*
 * Draws one media item as a ruler, a lane of thumbnails with marks and trim handles, and an
 * information row, and turns mouse gestures on them into playhead moves and project edits. Drawing
 * works from item_, which setItem replaces; a drag instead reads the stored item from the open
 * project, changes a copy of the project and hands that back to the model. The rectangle helpers
 * serve painting, pressing and tooltips alike, so what is drawn and what is hit stay together.
 * They depend on infoHeight_, which placeInfo must set first. Thumbnails arrive one by one, and
 * generation_ tells a current load from a replaced one.
 */
#include "ui/timeline/TimelineTrack.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "editor/TimelineFrames.h"
#include "editor/ViewerMedia.h"
#include "model/FormatTime.h"
#include "ui/theme/Colors.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Theme.h"
#include "ui/timeline/TimelineAccessible.h"
#include "ui/timeline/TimelineLogic.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace tamber::ui {

namespace L = TimelineLogic;

namespace {

// The lane's empty slots: white level 0.1.
const QColor slotGrey = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
const QColor rulerGrey = QColor(140, 140, 140);

QString qs(const std::string& text) { return QString::fromStdString(text); }

QLabel* infoLabel(QWidget* parent, const QColor& colour, bool digits) {
    auto* label = new QLabel(parent);
    QFont font = themeFont(11);
    if (digits) font.setStyleHint(QFont::Monospace);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

TimelineTrack::TimelineTrack(AppModel& model, const MediaItem& item, QWidget* parent)
    : QWidget(parent), model_(model), item_(item), info_(new QWidget(this)) {
    installTimelineAccessibility();
    setObjectName(QStringLiteral("timelineTrack"));
    setAccessibleName(QStringLiteral("Timeline of ") + qs(item.name));
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new FlowRow(info_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    time_ = infoLabel(info_, Qt::white, true);
    count_ = infoLabel(info_, secondaryText, false);
    trim_ = infoLabel(info_, tamberBlue, true);
    name_ = new QLineEdit(info_);
    name_->setPlaceholderText(QStringLiteral("Chapter name"));
    name_->setAccessibleName(QStringLiteral("Chapter name"));
    name_->setFixedWidth(200);
    setCompact(name_);
    row->addWidget(time_);
    row->addWidget(count_);
    row->addWidget(trim_);
    row->addWidget(name_);
    row->addStretch(1);
    // textEdited fires for typing but not for setText, so refreshInfo can fill the field without
    // renaming the chapter.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!selected_) return;
        model_.media().renameChapter(item_.id, *selected_, text.toStdString());
    });
    // A playhead move changes the text and the drawing but no thumbnail, so loadThumbs is left out
    // here.
    connect(&model_.playback(), &Playback::timeChanged, this, [this] {
        refreshInfo();
        update();
    });
    refreshInfo();
}

TimelineTrack::~TimelineTrack() {
    ++generation_;  // a thumbnail still coming finds no load waiting for it
    // The registered interfaces were made with a pointer to this track, so they have to go before
    // it does.
    for (const auto& [key, id] : partIds_) QAccessible::deleteAccessibleInterface(id);
}

// Registers the interface for a part on first request and returns the same id afterwards. The map
// is also the destructor's list of what to delete.
unsigned TimelineTrack::partId(int key) {
    if (auto found = partIds_.find(key); found != partIds_.end()) return found->second;
    const unsigned id = QAccessible::registerAccessibleInterface(timelinePartInterface(this, key));
    partIds_[key] = id;
    return id;
}

void TimelineTrack::setItem(const MediaItem& item) {
    item_ = item;
    // The selection is an id, not an index, so it survives chapters being added, removed or
    // reordered. It is checked before refreshInfo, which looks that id up for the name field.
    if (selected_ && (isSlideshow() || std::none_of(item_.chapters.begin(), item_.chapters.end(),
                                                    [&](const Chapter& c) { return c.id == *selected_; }))) {
        // The picked chapter went (Undo, another edit): the pane hears it is none.
        selected_.reset();
        emit chapterPicked(selected_);
    }
    refreshInfo();
    loadThumbs();
    update();
}

// Unlike pick, this emits nothing: it is for a caller that already knows the selection, and an
// echo could send the two round in a circle.
void TimelineTrack::setSelectedChapter(const std::optional<UUID>& chapter) {
    if (selected_ == chapter) return;
    selected_ = chapter;
    refreshInfo();
    update();
}

// For a selection made on the track itself, so chapterPicked is emitted. The early return keeps a
// repeated press on the same mark from announcing it again.
void TimelineTrack::pick(const std::optional<UUID>& chapter) {
    if (selected_ == chapter) return;
    selected_ = chapter;
    refreshInfo();
    update();
    emit chapterPicked(chapter);
}

Playback& TimelineTrack::playback() const { return model_.playback(); }

// The item's real length, as the text shows it; a slideshow item without a slideshow counts as 0.
// Positions on the track use duration() instead, which passes this through trackDuration.
double TimelineTrack::length() const {
    if (isSlideshow()) return item_.slideshow ? item_.slideshow->duration() : 0;
    return item_.info.duration;
}

double TimelineTrack::duration() const { return L::trackDuration(length()); }
double TimelineTrack::xOf(double t) const { return L::xOf(t, duration(), width()); }
double TimelineTrack::stripTop() const { return L::rulerHeight + L::rowGap; }

QRectF TimelineTrack::laneRect() const {
    return QRectF(0, stripTop() + L::markerBand, width(), L::laneHeight(height(), infoHeight_));
}

// The mark's box is 34 pixels wide, centred on its time, and runs from the label down through the
// lane. Mouse tests take 8 pixels off either side: a mark at x 100 has the box 83 to 117 but is
// hit from 91 to 109.
QRectF TimelineTrack::markRect(double t) const {
    const double lane = L::laneHeight(height(), infoHeight_);
    return QRectF(xOf(t) - 17, stripTop(), 34, L::markerBand + lane);
}

// The offsets put the bracket's upright exactly on the trim time: drawHandle adds 3 and then 1 for
// In (-4 + 3 + 1 = 0), or 3 and then 13 for Out (-16 + 3 + 13 = 0). Both areas reach mostly
// inward, towards the part that is kept. The 18 extra pixels below the lane hold the tab.
QRectF TimelineTrack::handleRect(bool isIn) const {
    const QRectF lane = laneRect();
    const double left = isIn ? xOf(item_.trimIn()) - 4 : xOf(item_.trimOut()) - 16;
    return QRectF(left, lane.top(), 20, lane.height() + 18);
}

// Lists what the track shows with names, values and rectangles, computed afresh from the current
// item, size and playhead. A part's index is its place in chapterTimes() for slides but in
// item_.chapters for chapters.
std::vector<TimelineTrack::Part> TimelineTrack::parts() const {
    std::vector<Part> list;
    list.push_back({Part::lane, 0, QStringLiteral("Thumbnails"), {}, laneRect()});
    list.push_back({Part::start, 0, isSlideshow() ? QStringLiteral("Slide 1") : QStringLiteral("Chapter 1"),
                    qs(formatTime(isSlideshow() ? 0 : item_.trimIn())),
                    markRect(isSlideshow() ? 0 : item_.trimIn())});
    if (isSlideshow()) {
        const auto times = item_.chapterTimes();
        // Starts at 1 because time 0 of the list is the title's start, already added as "Slide 1".
        for (size_t k = 1; k < times.size(); ++k)
            list.push_back({Part::slide, int(k), QStringLiteral("Slide %1").arg(k + 1), qs(formatTime(times[k])),
                            markRect(times[k])});
    } else {
        for (size_t k = 0; k < item_.chapters.size(); ++k) {
            const Chapter& c = item_.chapters[k];
            // The start of the video is chapter 1 and is not in item_.chapters, so index 0 is
            // called "Chapter 2".
            QString name = QStringLiteral("Chapter %1").arg(k + 2);
            // A mark still called by its number ("Chapter 2") is not named twice.
            if (!c.name.empty() && qs(c.name) != name) name += QStringLiteral(": ") + qs(c.name);
            list.push_back({Part::mark, int(k), name, qs(formatTime(c.time)), markRect(c.time), selected_ == c.id});
        }
        list.push_back({Part::inHandle, 0, QStringLiteral("In point"), qs(formatTime(item_.trimIn())), handleRect(true)});
        list.push_back(
            {Part::outHandle, 0, QStringLiteral("Out point"), qs(formatTime(item_.trimOut())), handleRect(false)});
    }
    const double t = model_.playhead();
    const double x = xOf(t);
    list.push_back({Part::playhead, 0, QStringLiteral("Playhead"), qs(formatTime(t)),
                    QRectF(x - 1, stripTop(), 2, L::markerBand + L::laneHeight(height(), infoHeight_) + 6)});
    return list;
}

// ---- the information row

void TimelineTrack::refreshInfo() {
    const auto& project = model_.openProject();
    const double t = model_.playhead();
    // Without an open project there is no standard to take a frame rate from, and the time is
    // formatted without one.
    const std::optional<double> rate = project ? std::optional(L::frameRate(project->standard)) : std::nullopt;
    time_->setText(qs(formatTime(t, rate)) + QStringLiteral(" / ") + qs(formatTime(length())));
    count_->setText(QStringLiteral("\u00b7 ") + qs(L::chapterCount(item_.chapterTimes().size(), isSlideshow())));
    const bool trimmed = !isSlideshow() && item_.isTrimmed();
    trim_->setVisible(trimmed);
    if (trimmed)
        trim_->setText(QStringLiteral("\u00b7 In ") + qs(formatTime(item_.trimIn())) + QStringLiteral(" Out ") +
                       qs(formatTime(item_.trimOut())) + QStringLiteral(" \u00b7 ") + qs(formatTime(item_.duration())) +
                       QStringLiteral(" on the disc"));
    const Chapter* chapter = nullptr;
    // The name field needs a selected chapter and an item that is still in the open project;
    // otherwise chapter stays null and the field is hidden.
    if (selected_ && project && project->mediaItem(item_.id))
        for (const Chapter& c : item_.chapters)
            if (c.id == *selected_) chapter = &c;
    name_->setVisible(chapter != nullptr);
    // The field keeps what is being typed; another chapter shows its own name.
    if (chapter && name_->text() != qs(chapter->name)) name_->setText(qs(chapter->name));
    // Comes last because the texts and the visible fields set above decide how many lines the row
    // takes.
    placeInfo();
}

// The row never gets less than the design height, and a width of 0 or less is asked about as 1.
int TimelineTrack::infoHeightFor(int width) const {
    return std::max(int(L::infoHeight), info_->layout()->heightForWidth(std::max(width, 1)));
}

// Rounded up, so that a fractional height does not cost the track its last pixel.
int TimelineTrack::leastHeight(int width) const {
    return int(std::ceil(L::leastTrackHeight(infoHeightFor(width))));
}

// The row is as high as its letters and the name field need, on as many lines as the width
// takes (more than the design's 18 px with larger text or in a narrow pane); the lane gives way
// down to its least height, and the track stands no lower than that.
void TimelineTrack::placeInfo() {
    // Must be set before anything is placed or painted: laneRect, markRect and handleRect subtract
    // it from the widget's height. The row itself sits at the bottom edge.
    infoHeight_ = infoHeightFor(width());
    setMinimumHeight(leastHeight(width()));
    info_->setGeometry(0, height() - infoHeight_, width(), infoHeight_);
}

// ---- thumbnails

void TimelineTrack::loadThumbs() {
    // A hidden or zero-width track loads nothing; showEvent and resizeEvent call this again once
    // there is something to fill.
    if (!isVisible() || width() <= 0) return;
    const int slides = item_.slideshow ? int(item_.slideshow->slides.size()) : 0;
    // The key names what the pictures depend on here: the item, its path, the width's slot key and
    // the number of slides. Moving a chapter or a trim point leaves it unchanged, so a drag does
    // not restart the load.
    const QString key = qs(item_.id.text()) + QLatin1Char('|') + qs(item_.path) + QLatin1Char('|') +
                        QString::number(L::slotKey(width())) + QLatin1Char('|') + QString::number(slides);
    if (key == thumbKey_) return;
    thumbKey_ = key;
    // Raised before the first request, so a callback of the previous load sees a different number
    // and neither stores its picture nor asks for the next.
    const int generation = ++generation_;
    loaded_ = false;
    // Null images mark slots still to come; paintEvent skips them and the grey lane shows through.
    thumbs_.assign(size_t(L::slotCount(width())), QImage());
    update();
    loadSlot(generation, 0);
}

// Loads one slot and lets its callback ask for the next, so a load has one request under way at a
// time and stops by itself when it is replaced. Going past the last slot marks the load as
// finished.
void TimelineTrack::loadSlot(int generation, int slot) {
    const int n = int(thumbs_.size());
    if (slot >= n) {
        loaded_ = true;
        return;
    }
    // An infinite, undefined or negative length is taken as 0, so slotTime gets a usable number.
    const double t = L::slotTime(slot, n, std::isfinite(length()) ? std::max(length(), 0.0) : 0.0);
    std::function<QImage()> work;
    if (isSlideshow()) {
        if (!item_.slideshow) return loadSlot(generation, slot + 1);
        // The work holds its own copy of the slideshow, since item_ may be replaced before it
        // runs. The video branch copies the path for the same reason.
        work = [show = *item_.slideshow, t] { return TimelineFrames::slideshowFrame(show, t); };
    } else {
        work = [path = std::filesystem::path(item_.path), t] { return TimelineFrames::videoFrame(path, t); };
    }
    ViewerMedia::drawStrip(model_, std::move(work), this, [this, generation, slot](QImage picture) {
        // A load that was replaced (the key changed) or ended stores nothing.
        if (generation != generation_) return;
        if (slot < int(thumbs_.size())) thumbs_[size_t(slot)] = picture;
        update();
        loadSlot(generation, slot + 1);
    });
}

// ---- drawing

namespace {

void drawMark(QPainter& p, double x, double top, double lane, const QString& name, const QColor& colour) {
    QFont font = themeFont(13, QFont::Black);
    const QFontMetricsF metrics(font);
    // The label grows with the number but not below 22 pixels: a text 10 wide would need 18 and
    // gets 22, one 20 wide gets 28.
    const double w = std::max(22.0, metrics.horizontalAdvance(name) + 8);
    const QRectF label(x - w / 2, top, w, 18);
    QPainterPath arrow;
    arrow.moveTo(x - 7, top + 18);
    arrow.lineTo(x + 7, top + 18);
    arrow.lineTo(x, top + 26);
    arrow.closeSubpath();
    // The shadow, one pixel down and right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 153));
    p.drawRoundedRect(label.translated(1, 1), 3, 3);
    p.drawRect(QRectF(x, top + 26, 2, lane).translated(0.5, 0));
    p.setBrush(colour);
    p.drawRoundedRect(label, 3, 3);
    p.drawPath(arrow);
    p.fillRect(QRectF(x - 1, top + 26, 2, lane), colour);
    p.setPen(Qt::black);
    p.setFont(font);
    p.drawText(label, Qt::AlignCenter, name);
}

// Draws the bracket and its tab inside the rectangle from handleRect. The tab starts 1 pixel below
// the lane and is 16 high, so it ends at 17, within the 18 that the hit area adds there.
void drawHandle(QPainter& p, bool isIn, const QRectF& hit, double lane) {
    const double left = hit.left() + 3;  // the 14-pixel bracket centred in the 20-pixel hit area
    const double top = hit.top();
    QPainterPath bracket;
    if (isIn) {
        bracket.moveTo(left + 9, top + 1);
        bracket.lineTo(left + 1, top + 1);
        bracket.lineTo(left + 1, top + lane - 1);
        bracket.lineTo(left + 9, top + lane - 1);
    } else {
        bracket.moveTo(left + 5, top + 1);
        bracket.lineTo(left + 13, top + 1);
        bracket.lineTo(left + 13, top + lane - 1);
        bracket.lineTo(left + 5, top + lane - 1);
    }
    p.setBrush(Qt::NoBrush);
    // The dark stroke goes first, half a pixel off, so the white bracket stays visible over bright
    // thumbnails.
    p.setPen(QPen(QColor(0, 0, 0, 160), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(bracket.translated(0.5, 0.5));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(bracket);
    const QRectF tab(left, top + lane + 1, 14, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(tab, 3, 3);
    p.setPen(Qt::black);
    p.setFont(themeFont(11, QFont::Black));
    p.drawText(tab, Qt::AlignCenter, isIn ? QStringLiteral("[") : QStringLiteral("]"));
}

} // namespace

void TimelineTrack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double W = width();
    const double D = duration();
    const double lane = L::laneHeight(height(), infoHeight_);
    const double top = stripTop();
    if (W <= 0) return;

    // The ruler.
    p.setFont(themeFont(9));
    const double step = L::rulerStep(D);
    // A length from a broken probe could ask for millions of ticks: more than one a pixel adds nothing.
    const long long ticks = std::min<long long>((long long)std::floor(D / step), (long long)W);
    for (long long k = 0; k <= ticks; ++k) {
        const double t = double(k) * step;
        const double x = xOf(t);
        p.fillRect(QRectF(x, L::rulerHeight - 6, 1, 6), rulerGrey);
        p.setPen(rulerGrey);
        p.drawText(QRectF(x + 2, 0, 80, 10), Qt::AlignLeft | Qt::AlignVCenter, qs(formatTime(t)));
    }

    // The lane of thumbnails.
    const QRectF laneArea = laneRect();
    QPainterPath clip;
    clip.addRoundedRect(laneArea, 4, 4);
    p.save();
    p.setClipPath(clip);
    p.fillRect(laneArea, slotGrey);
    // At least 1, because thumbs_ is empty until the first load and the slot width is divided by
    // this.
    const int n = std::max(int(thumbs_.size()), 1);
    const double slot = W / n;
    for (size_t i = 0; i < thumbs_.size(); ++i) {
        if (thumbs_[i].isNull()) continue;
        const QRectF box(i * slot, laneArea.top(), slot, lane);
        const QImage& picture = thumbs_[i];
        // The larger ratio fills the box without distortion and lets the rest overflow. A 160 x 90
        // picture in an 80 x 60 box takes 60 / 90, not 80 / 160, and is drawn about 107 x 60 with
        // some 13 pixels cut from either side.
        const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
        const QSizeF drawn(picture.width() * scale, picture.height() * scale);
        p.save();
        // Intersecting keeps the lane's rounded corners while holding the overflow out of the
        // neighbouring slots.
        p.setClipRect(box, Qt::IntersectClip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                           drawn.height()),
                    picture);
        p.restore();
    }
    // The parts left off the disc.
    if (!isSlideshow()) {
        const QColor cut(0, 0, 0, int(std::lround(0.62 * 255)));
        // Two dark bands cover the lane from its left edge to In and from Out to its right edge.
        // The clamps keep a trim point beyond an edge from giving a band of negative width.
        const double in = std::max(xOf(item_.trimIn()), 0.0);
        const double out = xOf(item_.trimOut());
        p.fillRect(QRectF(0, laneArea.top(), in, lane), cut);
        p.fillRect(QRectF(out, laneArea.top(), std::max(W - out, 0.0), lane), cut);
    }
    // Drops the lane's clip; the labels above the lane and the handle tabs below it would
    // otherwise be cut off.
    p.restore();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tamberEdge, 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel inward, so the one-pixel outline falls on whole pixels inside the lane.
    p.drawRoundedRect(laneArea.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

    // The marks, back to front: the title's start, then the slides or the chapters.
    drawMark(p, xOf(isSlideshow() ? 0 : item_.trimIn()), top, lane, QStringLiteral("1"), systemYellow);
    if (isSlideshow()) {
        const auto times = item_.chapterTimes();
        for (size_t k = 1; k < times.size(); ++k)
            drawMark(p, xOf(times[k]), top, lane, QString::number(k + 1), systemYellow);
    } else {
        for (size_t k = 0; k < item_.chapters.size(); ++k) {
            const Chapter& c = item_.chapters[k];
            drawMark(p, xOf(c.time), top, lane, QString::number(k + 2), selected_ == c.id ? Qt::white : systemYellow);
        }
        // Drawn after the marks, and accordingly tested before them in mousePressEvent, so a
        // handle lying over a mark gets the press.
        drawHandle(p, true, handleRect(true), lane);
        drawHandle(p, false, handleRect(false), lane);
    }

    // The playhead, on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    const double x = xOf(model_.playhead());
    p.fillRect(QRectF(x - 1, top, 2, L::markerBand + lane + 6), tamberRed);

    // The focus mark round the part the keys move.
    if (hasFocus())
        for (const Part& part : parts())
            if (hasKeys(part)) {
                p.setPen(QPen(tamberBlue, 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(part.rect.adjusted(-3, -1, 3, 1));
            }
}

void TimelineTrack::resizeEvent(QResizeEvent*) {
    // A new width can wrap the information row differently, so its height is settled first.
    // loadThumbs then starts over only if the width's slot key changed.
    placeInfo();
    loadThumbs();
}

void TimelineTrack::showEvent(QShowEvent*) { loadThumbs(); }

// The mouse release may not reach a hidden track, so a drag under way is finished here.
void TimelineTrack::hideEvent(QHideEvent*) { cancelDrag(); }

// ---- gestures

void TimelineTrack::mousePressEvent(QMouseEvent* event) {
    // Before its first layout, or in a collapsed pane, the track names no time at all.
    if (event->button() != Qt::LeftButton || width() <= 0) return;
    const QPointF at = event->position();
    // Presses count between the top of the marks and the gap above the information row; the ruler
    // takes none.
    if (at.y() < stripTop() || at.y() > height() - infoHeight_ - L::rowGap) return;
    pressX_ = at.x();
    dragging_ = false;
    grabbedChapter_.reset();
    if (!isSlideshow()) {
        // Out is tested first because it is drawn over In where the two overlap.
        for (bool isIn : {false, true})
            if (handleRect(isIn).contains(at)) {
                // Grabbing a handle changes neither playhead nor selection until the drag
                // threshold is passed.
                grab_ = isIn ? Grab::inHandle : Grab::outHandle;
                return;
            }
        // The front-most mark takes the press: the last drawn.
        for (size_t k = item_.chapters.size(); k-- > 0;) {
            const Chapter& c = item_.chapters[k];
            if (markRect(c.time).adjusted(8, 0, -8, 0).contains(at)) {
                grab_ = Grab::mark;
                grabbedChapter_ = c.id;
                pick(c.id);
                model_.setPlayhead(c.time);
                return;
            }
        }
    } else {
        const auto times = item_.chapterTimes();
        // Runs from the last slide down to index 1. Mark 1 is left out, so a press on it falls
        // through to scrubbing.
        for (size_t k = times.size(); k-- > 1;)
            if (markRect(times[k]).adjusted(8, 0, -8, 0).contains(at)) {
                // A slide mark only moves the playhead; none keeps later mouse moves from dragging
                // or scrubbing.
                grab_ = Grab::none;
                model_.setPlayhead(times[k]);
                return;
            }
    }
    grab_ = Grab::scrub;
    if (auto t = L::scrubTime(at.x(), duration(), width())) model_.setPlayhead(*t);
}

void TimelineTrack::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || width() <= 0) return;
    // Measured from the press, not from the previous event, so the drag functions work out each
    // position from the starting time.
    const double travel = event->position().x() - pressX_;
    switch (grab_) {
    case Grab::none: return;
    case Grab::scrub:
        if (auto t = L::scrubTime(event->position().x(), duration(), width())) model_.setPlayhead(*t);
        return;
    case Grab::mark:
        // The threshold keeps a slightly shaky click from becoming an edit. Once dragging_ is set
        // it no longer applies, so the mark can be brought back to where it began.
        if (!dragging_ && std::abs(travel) < L::dragStart) return;
        dragging_ = true;
        return dragChapter(travel);
    case Grab::inHandle:
    case Grab::outHandle:
        if (!dragging_ && std::abs(travel) < L::handleDragStart) return;
        dragging_ = true;
        return dragHandle(grab_ == Grab::inHandle, travel);
    }
}

void TimelineTrack::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    endDrag();
}

void TimelineTrack::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || width() <= 0) return;
    const QPointF at = event->position();
    if (at.y() < stripTop() || at.y() > height() - infoHeight_ - L::rowGap) return;
    // The first click moved the playhead here already; a slideshow takes no chapters.
    if (!isSlideshow()) model_.media().addChapter(item_.id, model_.playhead());
    // The button is still down after a double click; without this, moving it could carry on an
    // earlier gesture.
    grab_ = Grab::none;
}

// Cancelling keeps the position reached so far: endDrag does not put the starting time back.
void TimelineTrack::cancelDrag() { endDrag(); }

QString TimelineTrack::toolTipAt(const QPointF& at) const {
    if (!isSlideshow()) {
        if (handleRect(true).contains(at)) return QStringLiteral("In point: drag to where the video starts on the disc");
        if (handleRect(false).contains(at)) return QStringLiteral("Out point: drag to where the video ends on the disc");
        // Searched from the last mark to the first with the same narrowed box as a press, so the
        // help names the mark a press would take.
        for (size_t k = item_.chapters.size(); k-- > 0;)
            if (markRect(item_.chapters[k].time).adjusted(8, 0, -8, 0).contains(at)) return qs(item_.chapters[k].name);
        return {};
    }
    const auto times = item_.chapterTimes();
    for (size_t k = times.size(); k-- > 1;)
        if (markRect(times[k]).adjusted(8, 0, -8, 0).contains(at)) return QStringLiteral("Slide %1").arg(k + 1);
    return {};
}

bool TimelineTrack::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), text, this);
        // Reported as handled even without a text, so the default tooltip handling does not run as
        // well.
        return true;
    }
    return QWidget::event(event);
}

// Moves the grabbed chapter to its starting time plus the whole travel. dragStartTime_ is empty
// until the first move that yields a time; that move remembers the start and opens the edit, and
// later ones reuse both. Adding to the chapter's current time instead would count the travel again
// with each event.
void TimelineTrack::dragChapter(double travel) {
    if (!grabbedChapter_) return;
    const auto index = model_.mediaIndex(item_.id);
    if (!index || !model_.openProject()) return;
    const MediaItem& stored = model_.openProject()->media[size_t(*index)];
    const double D = duration();
    double start = 0;
    if (dragStartTime_) {
        start = *dragStartTime_;
    } else {
        const auto c = std::find_if(stored.chapters.begin(), stored.chapters.end(),
                                    [&](const Chapter& c) { return c.id == *grabbedChapter_; });
        if (c == stored.chapters.end()) return;
        start = c->time;
    }
    const auto t = L::chapterDragTime(start, travel, D, width());
    if (!t) return;
    if (!dragStartTime_) {
        dragStartTime_ = start;
        // Called once per drag and before the first setProject, so the many small changes that
        // follow belong to one edit.
        model_.beginContinuousEdit("Move Chapter");
        pick(grabbedChapter_);
    }
    Project copy = *model_.openProject();
    // Looked up by id, and the list is left unsorted during the drag even when the mark passes a
    // neighbour; endDrag restores the order.
    for (Chapter& c : copy.media[size_t(*index)].chapters)
        if (c.id == *grabbedChapter_) c.time = *t;
    model_.setProject(std::move(copy));
    model_.showEdited();
    model_.setPlayhead(*t);
}

void TimelineTrack::dragHandle(bool isIn, double travel) {
    const auto index = model_.mediaIndex(item_.id);
    if (!index || !model_.openProject()) return;
    const MediaItem& stored = model_.openProject()->media[size_t(*index)];
    // As with chapters, the first move takes the stored point and later ones the remembered start,
    // so travel is not added twice.
    const double start = trimStart_ ? *trimStart_ : isIn ? stored.trimIn() : stored.trimOut();
    const auto move = L::handleDrag(isIn, start, travel, duration(), width(), stored.trimIn(), stored.trimOut(),
                                    stored.info.duration);
    // Without a result nothing has begun yet, so no edit is opened and the project stays as it
    // was.
    if (!move) return;
    if (!trimStart_) {
        trimStart_ = start;
        model_.beginContinuousEdit(isIn ? "Move In Point" : "Move Out Point");
    }
    Project copy = *model_.openProject();
    MediaItem& target = copy.media[size_t(*index)];
    (isIn ? target.inPoint : target.outPoint) = move->point;
    model_.setProject(std::move(copy));
    model_.showEdited();
    // handleDrag returns its own playhead time beside the new point, and that one is used here.
    model_.setPlayhead(move->playhead);
}

// Finishes whatever gesture is running. It also runs after plain clicks and on hiding, and then
// merely clears state, because dragStartTime_ is set only by a chapter that really moved.
void TimelineTrack::endDrag() {
    grab_ = Grab::none;
    dragging_ = false;
    if (dragStartTime_) {
        dragStartTime_.reset();
        const auto index = model_.mediaIndex(item_.id);
        if (index && model_.openProject()) {
            Project copy = *model_.openProject();
            auto& chapters = copy.media[size_t(*index)].chapters;
            // Puts the chapters back in time order, on which their numbers depend: dragging the
            // first of 10, 20, 30 to 25 leaves 25, 20, 30, which becomes 20, 25, 30. A stable sort
            // keeps chapters at equal times in their present order.
            std::stable_sort(chapters.begin(), chapters.end(),
                             [](const Chapter& a, const Chapter& b) { return a.time < b.time; });
            // A mark that passed no neighbour is already in order, so the project is not set
            // again.
            if (copy != *model_.openProject()) {
                model_.setProject(std::move(copy));
                model_.showEdited();
            }
        }
    }
    // A trim drag needs no finishing step, as each move has stored its point; the next drag must
    // read its start afresh.
    trimStart_.reset();
}

} // namespace tamber::ui
