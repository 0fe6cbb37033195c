// The canvas itself: its scale and place, the picture and when it is drawn again, the live
// previews and the painted layers.
#include "ui/canvas/MenuCanvas.h"

#include "editor/AppModel.h"
#include "editor/ViewerMedia.h"
#include "render/MenuRenderer.h"
#include "ui/canvas/ButtonBoxes.h"
#include "ui/canvas/CanvasLogic.h"
#include "ui/canvas/LivePreview.h"
#include "ui/canvas/MenuPictures.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Icons.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <QTextEdit>
#include <QTimer>

#include <cmath>

namespace tamber::ui {

namespace L = CanvasLogic;

// The order is shared with code that works out positions from the number: an odd corner lies on
// the right edge and a corner of 2 or more on the bottom one. paintEditing and the accessible
// child's rect both use that rule, so reordering the names alone would label the wrong corners.
const char* const MenuCanvas::handleNames[4] = {"Resize top left", "Resize top right", "Resize bottom left",
                                                "Resize bottom right"};

// Defined in MenuCanvasAccessible.cpp and declared in no header, so the two signatures have to be
// kept alike by hand.
void installCanvasAccessibility();

MenuCanvas::MenuCanvas(AppModel& model, const DiscMenu& menu, Options options, QWidget* parent)
    : QWidget(parent), model_(model), menu_(menu), options_(options), buttonBoxes_(std::make_unique<ButtonBoxes>()) {
    // Comes before setAccessibleName, which can make Qt build and cache an accessible interface
    // for this widget. If the factory were not yet installed, that would be a plain one, and
    // announceKeyElement casts it to MenuCanvasAccessible without a check.
    installCanvasAccessibility();
    setMinimumSize(60, 40);
    setAcceptDrops(true);
    setMouseTracking(false);
    if (options_.readOnly) {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    } else {
        setFocusPolicy(Qt::StrongFocus);
    }
    setAccessibleName(QString::fromStdString(menu.name));
    // A selection change can move the highlight, which is part of the picture, so a picture is
    // asked for; askPicture drops the request when the highlighted button stayed the same. The
    // outlines and handles are painted over the picture and need the plain update() in either
    // case.
    connect(&model_, &AppModel::selectionChanged, this, [this] {
        askPicture();
        refreshAccessible();
        announceKeyElement();
        update();
    });
    // The shown menu follows the project's edits (the viewer hands it on too).
    connect(&model_, &AppModel::projectChanged, this, [this] {
        const auto& project = model_.openProject();
        // The comparison keeps edits elsewhere in the project from running setMenu. When the
        // project is closed or the menu is no longer in it, nothing happens here and the canvas
        // keeps its last copy.
        if (const DiscMenu* menu = project ? project->menu(menu_.id) : nullptr)
            if (!(*menu == menu_)) setMenu(*menu);
    });
    followPreviews();
    askPicture();
}

// Defaulted here and not in the header, where LivePreview and ButtonBoxes are only declared: the
// unique_ptr members need the complete types to delete them.
MenuCanvas::~MenuCanvas() = default;

// ---- inputs

void MenuCanvas::setMenu(const DiscMenu& menu) {
    if (menu.id != menu_.id) {
        // Another menu: what belonged to the old one goes, the typed words already saved.
        editing_.reset();
        // deleteLater leaves editor_ non-null until the event loop deletes the widget. editing_ is
        // cleared at once, which is why paintEditing tests both before it draws the editor's
        // outline.
        if (editor_) editor_->deleteLater();
        marquee_.reset();
        endDrag();
        litButton_.reset();
        routeDrag_.reset();
        // Puts the target back to none, so that a press begun on the old menu carries no element
        // id or corner into the new one.
        gesture_ = {};
    }
    // The steps below all read menu_, so the new copy has to be in place before them. Pointers
    // from lit() into the old copy must not be kept across this line.
    menu_ = menu;
    setAccessibleName(QString::fromStdString(menu.name));
    if (editing_ && !menu_.element(*editing_)) {
        // The element went while it was edited: the editor goes with it.
        editing_.reset();
        if (editor_) editor_->deleteLater();
    }
    followPreviews();
    askPicture();
    placeEditor();
    refreshAccessible();
    update();
}

// The guides are painted over the picture, so a repaint is enough and no new picture is asked for.
void MenuCanvas::setShowSafe(bool on) {
    options_.showSafe = on;
    update();
}

void MenuCanvas::setShowButtons(bool on) {
    options_.showButtons = on;
    update();
}

// The highlight is drawn into the picture itself, so this asks for a new one; the repaint follows
// when that picture is stored.
void MenuCanvas::setShowHighlight(bool on) {
    options_.showHighlight = on;
    askPicture();
}

// Only the step from off to on ends the inline edit and takes the focus, which the arrow keys need
// to reach the canvas. The picture is asked for in both directions, because remote mode forces the
// highlight on and takes its button from the light instead of the selection.
void MenuCanvas::setRemote(bool on) {
    const bool was = options_.remote;
    options_.remote = on;
    if (on && !was && !options_.readOnly) {
        endEditing();
        setFocus(Qt::OtherFocusReason);
    }
    askPicture();
    refreshAccessible();
    update();
}

// ---- geometry

double MenuCanvas::scale() const {
    // Without a project a 1920 by 1080 design stands in. canvasRect uses the same fallback and the
    // same L::place call; the two must stay in step, since toWidget and toDesign combine their
    // results.
    const Size design = model_.openProject() ? model_.openProject()->designSize() : Size{1920, 1080};
    return L::place(QSizeF(size()), design).scale;
}

QRectF MenuCanvas::canvasRect() const {
    const Size design = model_.openProject() ? model_.openProject()->designSize() : Size{1920, 1080};
    return L::place(QSizeF(size()), design).canvas;
}

// Scales first, then moves by the canvas corner: at scale 0.5 with the canvas at (10, 20), the
// design point (100, 40) lands on (60, 40).
QPointF MenuCanvas::toWidget(double x, double y) const {
    const double s = scale();
    return canvasRect().topLeft() + QPointF(x * s, y * s);
}

QPointF MenuCanvas::toDesign(QPointF widgetPoint) const {
    const double s = scale();
    const QPointF p = widgetPoint - canvasRect().topLeft();
    // A widget with no room gives scale 0; the answer is then the design origin and not a division
    // by zero.
    return s > 0 ? QPointF(p.x() / s, p.y() / s) : QPointF();
}

QRectF MenuCanvas::elementRect(const UUID& element) const {
    const MenuElement* e = menu_.element(element);
    if (!e) return {};
    const Rect box = L::hitBox(*e);
    if (!L::finite(box)) return {};
    return L::scaled(box, scale()).translated(canvasRect().topLeft());
}

// ---- what is shown

std::vector<UUID> MenuCanvas::selectedIDs() const {
    // A selection of another kind, or one made in another menu, counts as empty here. The order is
    // the selection's own, and selectedButton relies on its first entry.
    const Selection& selection = model_.selection();
    if (selection.kind == Selection::Kind::elements && selection.id == menu_.id) return selection.elements;
    return {};
}

// When the stored id matches no button, for example after that button was deleted, the light falls
// back to the first button. The result can point into menu_, so it lasts only until the next
// setMenu.
const MenuButton* MenuCanvas::lit() const {
    if (litButton_)
        for (const MenuButton& b : menu_.buttons)
            if (b.id == *litButton_) return &b;
    return firstButton(menu_);
}

// Remote mode follows the light. Otherwise the first selected element decides, and if it belongs
// to no button there is no highlight at all; the menu's first button is used only when nothing in
// this menu is selected.
std::optional<UUID> MenuCanvas::selectedButton() const {
    if (options_.remote) {
        const MenuButton* b = lit();
        return b ? std::optional(b->id) : std::nullopt;
    }
    const std::vector<UUID> selected = selectedIDs();
    if (!selected.empty()) {
        const MenuButton* b = menu_.button(selected.front());
        return b ? std::optional(b->id) : std::nullopt;
    }
    const MenuButton* b = firstButton(menu_);
    return b ? std::optional(b->id) : std::nullopt;
}

// The test on stored_ is needed because asked_ and storedFor_ both begin at 0 and would match
// before any picture exists. After a render that gave no picture storedFor_ lags behind asked_, so
// this stays false until a later one is stored.
bool MenuCanvas::pictureCurrent() const { return stored_ > 0 && storedFor_ == asked_ && !rendering_; }

std::map<UUID, std::string> MenuCanvas::livePreviewKeys() const {
    std::map<UUID, std::string> keys;
    for (const auto& [id, preview] : previews_) keys[id] = preview->key();
    return keys;
}

QImage MenuCanvas::livePreviewFrame(const UUID& element) const {
    const auto found = previews_.find(element);
    return found == previews_.end() ? QImage() : found->second->frame();
}

// ---- the picture

void MenuCanvas::askPicture() {
    const auto& project = model_.openProject();
    if (!project) return;
    // What the picture shows: the menu, whether a highlight is asked for, the highlighted button
    // and the element typed into (its words are left out).
    std::size_t key = 0;
    // A new canvas setting that startRender reads has to join this hash too, or changing it would
    // leave the old picture up.
    hashAppend(key, menu_);
    hashMix(key, options_.showHighlight || options_.remote);
    hashAppend(key, selectedButton());
    hashAppend(key, editing_);
    hashAppend(key, project->designSize());
    // Compared with the last request, not the last stored picture, so repeated calls during a
    // render ask for nothing new. It also means that a render which gave no picture is not tried
    // again until the key changes.
    if (renderedKey_ && *renderedKey_ == key) return;
    renderedKey_ = key;
    // Counts up even while a render runs, and that is how the render learns it is out of date. If
    // request 5 is being drawn and two edits raise this to 7, the result for 5 is dropped and the
    // next render starts directly for 7; 6 is never drawn.
    ++asked_;
    if (!rendering_) startRender();
}

void MenuCanvas::startRender() {
    const auto& project = model_.openProject();
    if (!project) return;
    // A copy, because the loop below hides elements and clears words for the drawing only; menu_
    // must keep them.
    DiscMenu m = menu_;
    for (std::size_t i = 0; i < m.elements.size(); ++i) {
        MenuElement& e = m.elements[i];
        // An element without a place is drawn nowhere.
        if (!L::finite(e.frame)) e.hidden = true;
        // The inline editor shows the words while they are typed, so drawing them too would double
        // them. A text element is left out whole; any other element loses only its caption's
        // string and keeps the rest of its look.
        if (editing_ && e.id == *editing_) {
            if (e.kind.isText()) e.hidden = true;
            else if (e.caption) e.caption->string.clear();
        }
    }
    std::optional<UUID> request;
    if (options_.showHighlight || options_.remote) {
        request = selectedButton();
        if (request) {
            const MenuButton* b = nullptr;
            for (const MenuButton& button : m.buttons)
                if (button.id == *request) b = &button;
            // A button whose frame is empty or not finite gives no place for a highlight. Only the
            // highlight is given up then; the rest of the menu is still drawn.
            if (!b || !L::finite(m.buttonFrame(*b)) || m.buttonFrame(*b).isNull()) request.reset();
        }
    }
    const QSize pixels = L::picturePixels(project->designSize());
    const std::uint64_t forRequest = asked_;
    // Cleared only in the result callback below. While it is set askPicture starts nothing, so a
    // path that ended without that callback would stop further pictures.
    rendering_ = true;
    // The first lambda does the drawing off the GUI thread, so it holds its own copies of the
    // project and menu and touches no member. The second one alone changes the canvas's state.
    ViewerMedia::draw(
        model_,
        [project = *project, m = std::move(m), pixels, request] {
            const MenuRenderer renderer(project);
            auto context = MenuRenderer::context(pixels, project.designSize(), false);
            renderer.drawBackground(m, *context);
            for (const MenuElement& e : m.elements)
                if (!e.hidden) renderer.draw(e, *context);
            QImage picture = context->take();
            if (request) {
                const QImage lit = MenuPictures::lit(project, m, request, false);
                if (!lit.isNull()) {
                    // QPainter cannot paint on every QImage format, an indexed one for instance,
                    // so a picture in any but these two 32-bit formats is converted before the
                    // highlight goes over it.
                    if (picture.format() != QImage::Format_ARGB32_Premultiplied && picture.format() != QImage::Format_RGB32)
                        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                    QPainter p(&picture);
                    p.setRenderHint(QPainter::SmoothPixmapTransform);
                    p.drawImage(QRectF(picture.rect()), lit);
                }
            }
            return picture;
        },
        QPointer<QObject>(this),
        [this, forRequest](QImage picture) {
            // Cleared before startRender is called again: that function returns early when the
            // project has been closed, and the flag would otherwise stay set with no render
            // running.
            rendering_ = false;
            if (forRequest == asked_) {
                // The newest: shown. An older one is dropped (a picture that could not be made
                // leaves the last one up).
                if (!picture.isNull()) {
                    picture_ = std::move(picture);
                    storedFor_ = forRequest;
                    ++stored_;
                    update();
                    emit pictureStored();
                }
                return;
            }
            // Draws from the canvas as it is now and not as it was at the missed request, so one
            // more render catches up with any number of edits.
            startRender();
        });
}

// ---- live previews

void MenuCanvas::followPreviews() {
    // First the previews the menu calls for are collected, then the ones no longer wanted are
    // removed, then the rest are created or updated. An element qualifies when it is shown, has a
    // finite frame and is an animated preview of a playable video found in the project.
    std::map<UUID, std::pair<std::filesystem::path, L::LiveSpan>> wanted;
    if (const auto& project = model_.openProject()) {
        for (const MenuElement& e : menu_.elements) {
            if (e.hidden || !L::finite(e.frame)) continue;
            const ElementKind::Preview* preview = e.kind.asPreview();
            if (!preview || !preview->animated) continue;
            const MediaItem* item = project->mediaItem(preview->media);
            if (!item || item->kind != MediaKind::video) continue;
            if (!ViewerMedia::playable(item->path)) continue;
            wanted[e.id] = {item->path, L::liveSpan(item->info.duration, preview->time, menu_.loopLength)};
        }
    }
    // erase returns the next valid iterator, so the loop can remove entries while it walks the
    // map. An element that stays wanted keeps its LivePreview and so its playing.
    for (auto it = previews_.begin(); it != previews_.end();)
        it = wanted.count(it->first) ? std::next(it) : previews_.erase(it);
    const double s = scale();
    for (const auto& [id, what] : wanted) {
        auto& preview = previews_[id];
        if (!preview) {
            // Held by the map and also a child of the canvas. The map is destroyed before the
            // QWidget base deletes its children, and a deleted child takes itself off its parent's
            // list, so it is not deleted twice.
            preview = std::make_unique<LivePreview>(options_.players, this);
            connect(preview.get(), &LivePreview::frameChanged, this, qOverload<>(&QWidget::update));
        }
        if (const MenuElement* e = menu_.element(id)) {
            // Frames are wanted in device pixels: a frame 400 design units wide at scale 0.5 on a
            // screen with ratio 2 asks for 400 pixels, not 200.
            const QSizeF size = L::scaled(e->frame, s).size() * devicePixelRatioF();
            preview->setPictureSize(QSize(int(std::lround(size.width())), int(std::lround(size.height()))));
        }
        // Called on every pass, resizes included. An unchanged key does nothing, so a resize
        // alters the picture size without starting the video over.
        preview->load(what.first, what.second.start, what.second.length);
    }
}

// ---- painting

void MenuCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new widget size changes the scale, and with it the previews' pixel sizes, the editor's
    // place and the rectangles told to assistive tools. The picture is not asked for again: its
    // pixel size comes from the design size, and painting stretches it.
    followPreviews();
    placeEditor();
    refreshAccessible();
}

namespace {

// Patterns are given in pixels and the width must not be 0, since it divides them. {8, 5} with a 3
// pixel pen becomes about {2.67, 1.67}, which Qt multiplies back to 8 and 5. The flat cap matters
// too: other caps would lengthen the dashes.
QPen dashed(const QColor& colour, double width, QVector<qreal> pattern) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Qt counts dashes in pen widths.
    for (qreal& d : pattern) d /= width;
    pen.setDashPattern(pattern);
    return pen;
}

// A frame filled by a picture of another shape: scaled to cover it, the overflow cut off.
void drawFilling(QPainter& p, const QImage& picture, const QRectF& box) {
    if (picture.isNull() || box.isEmpty()) return;
    // The larger ratio covers the box. A 1920 by 1080 picture in a 400 by 400 box gets k of about
    // 0.37 and is drawn about 711 by 400, losing some 156 pixels on each side. The test above
    // keeps a null picture's zero width out of the division.
    const double k = std::max(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF shown(picture.width() * k, picture.height() * k);
    p.save();
    // Intersecting keeps the canvas's own clip in force, so an element reaching past the canvas
    // edge is still cut there.
    p.setClipRect(box, Qt::IntersectClip);
    p.drawImage(QRectF(box.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), picture);
    p.restore();
}

// An arrow: the shaft, then two head strokes 10 points long at ±0.45 radians.
QPainterPath arrowPath(QPointF from, QPointF to) {
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    // The head strokes run backwards from the tip along this angle, turned by 0.45 either way. For
    // an arrow pointing right at (100, 50) the angle is 0 and they end near (91, 54.3) and (91,
    // 45.7).
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    path.moveTo(to);
    path.lineTo(to.x() - 10 * std::cos(a - 0.45), to.y() - 10 * std::sin(a - 0.45));
    path.moveTo(to);
    path.lineTo(to.x() - 10 * std::cos(a + 0.45), to.y() - 10 * std::sin(a + 0.45));
    return path;
}

} // namespace

void MenuCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF area = canvasRect();
    const double s = scale();
    // From here on the origin is the canvas corner, so the layers use design values times the
    // scale without adding an offset. Widget coordinates have to be moved back first, as the
    // editor's outline does.
    p.translate(area.topLeft());
    p.setClipRect(QRectF(QPointF(0, 0), area.size()));

    // 1. The picture; black until the first one lands.
    if (picture_.isNull()) {
        p.fillRect(QRectF(QPointF(0, 0), area.size()), Qt::black);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), area.size()), picture_);
    }
    // 2. The moving previews.
    for (const auto& [id, preview] : previews_) {
        const MenuElement* e = menu_.element(id);
        // Until a preview has its first frame the picture beneath stays visible in its place.
        if (!e || preview->frame().isNull()) continue;
        p.save();
        // The finite test has to come before the clamp, because clamp hands a NaN straight
        // through. A value that is not finite counts as 1, and 1.7 is cut to 1.
        p.setOpacity(std::clamp(std::isfinite(e->opacity) ? e->opacity : 1.0, 0.0, 1.0));
        drawFilling(p, preview->frame(), L::scaled(e->frame, s));
        p.restore();
    }
    // 3. The editing layers.
    if (!options_.readOnly) paintEditing(p, s);
    // The drop border.
    if (dropTargeted_) {
        p.setPen(QPen(tamberBlue, 3));
        p.setBrush(Qt::NoBrush);
        // A 3 pixel pen is centred on its path, so half of it would fall outside the clip without
        // this inset of 1.5.
        p.drawRect(QRectF(QPointF(0, 0), area.size()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

void MenuCanvas::paintEditing(QPainter& p, double s) {
    const QSizeF size = canvasRect().size();
    // Off for the thin straight lines, which would otherwise blur over two pixels. The rounded
    // shapes below switch it on between save and restore, so it is off again for the next layer.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);

    // Safe areas.
    if (options_.showSafe) {
        const double W = size.width(), H = size.height();
        QColor white(255, 255, 255);
        white.setAlphaF(0.35f);
        QColor yellow(255, 255, 0);
        yellow.setAlphaF(0.35f);
        // The outer frame leaves 5% on each side and the inner one 10%: on an 800 by 450 canvas
        // they measure 720 by 405 and 640 by 360.
        p.setPen(dashed(white, 1, {6, 4}));
        p.drawRect(QRectF(0.05 * W, 0.05 * H, 0.9 * W, 0.9 * H));
        p.setPen(dashed(yellow, 1, {3, 4}));
        p.drawRect(QRectF(0.1 * W, 0.1 * H, 0.8 * W, 0.8 * H));
    }
    // Snap guides.
    const QColor cyan(0, 255, 255);
    for (double x : snapX_) p.fillRect(QRectF(s * x, 0, 1, size.height()), cyan);
    for (double y : snapY_) p.fillRect(QRectF(0, s * y, size.width(), 1), cyan);

    // Button boxes, numbered, the default one starred.
    // A menu of thousands of buttons gets its boxes over a few paints.
    if (options_.showButtons && !buttonBoxes_->paint(p, menu_, s, size, devicePixelRatioF(), font()))
        QTimer::singleShot(0, this, qOverload<>(&QWidget::update));

    // "Drop Media here" where a Photoshop drop area is still empty.
    if (const auto& project = model_.openProject(); project && menu_.photoshop) {
        for (const UUID& id : L::emptyDropAreas(menu_, project->psd(menu_.photoshop))) {
            // The element is used without a null test, so emptyDropAreas must return only ids that
            // are in this menu.
            const QRectF box = L::scaled(menu_.element(id)->frame, s);
            QColor white(255, 255, 255);
            white.setAlphaF(0.7f);
            p.setPen(dropTargeted_ ? dashed(tamberBlue, 3, {8, 5}) : dashed(white, 1.5, {8, 5}));
            p.drawRect(box);
            QFont font = this->font();
            font.setPixelSize(12);
            font.setBold(true);
            p.setFont(font);
            const QString label = QStringLiteral("Drop Media here");
            const QFontMetricsF metrics(font);
            const QSizeF pill(metrics.horizontalAdvance(label) + 16, metrics.height() + 6);
            const QRectF capsule(box.center() - QPointF(pill.width() / 2, pill.height() / 2), pill);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 140));
            p.drawRoundedRect(capsule, pill.height() / 2, pill.height() / 2);
            p.restore();
            p.setPen(Qt::white);
            p.drawText(capsule, Qt::AlignCenter, label);
        }
    }

    // The selection: outlines, a lock badge or four corner handles.
    for (const UUID& id : selectedIDs()) {
        const MenuElement* e = menu_.element(id);
        if (!e || !L::finite(e->frame)) continue;
        const QRectF box = L::scaled(e->frame, s);
        const bool locked = menu_.isLocked(id);
        p.setBrush(Qt::NoBrush);
        p.setPen(locked ? dashed(Qt::white, 1, {3, 3}) : QPen(Qt::white, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawRect(box);
        if (locked) {
            const QRectF badge(box.topLeft() + QPointF(4, 4), QSizeF(16, 16));
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(tamberBlue);
            p.drawRoundedRect(badge, 3, 3);
            p.drawPixmap(badge.adjusted(3, 3, -3, -3).topLeft(), symbolIcon(QStringLiteral("lock.fill")).pixmap(10, 10));
            p.restore();
            // A locked element gets the badge in place of handles; the accessible children leave
            // its handles out as well.
            continue;
        }
        for (int corner = 0; corner < 4; ++corner) {
            // Odd corners add the width, corners from 2 up add the height, and 4.5 centres the 9
            // pixel square on the corner. For a box at (100, 50) sized 200 by 80, corner 3 starts
            // at (295.5, 125.5).
            const double x = box.left() + ((corner % 2) ? box.width() : 0) - 4.5;
            const double y = box.top() + (corner >= 2 ? box.height() : 0) - 4.5;
            p.setPen(QPen(tamberBlue, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(x, y, 9, 9));
        }
        // The handles' white brush must not outlast the loop, or the marquee below would be
        // filled.
        p.setBrush(Qt::NoBrush);
    }

    // The marquee.
    if (marquee_) {
        p.setPen(dashed(Qt::white, 1, {4, 4}));
        p.drawRect(*marquee_);
    }
    // The inline editor's outline.
    if (editor_ && editing_) {
        p.setPen(dashed(tamberBlue, 1, {3, 3}));
        // The editor is a child widget painted above the canvas, so its outline has to lie just
        // outside it. With a 1 pixel pen, drawRect also covers one pixel beyond the right and
        // bottom edges, which is why only the left and top are moved out.
        p.drawRect(QRectF(editor_->geometry()).translated(-canvasRect().topLeft()).adjusted(-1, -1, 0, 0));
    }
    if (options_.remote) paintRemote(p, s);
}

void MenuCanvas::paintRemote(QPainter& p, double s) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const MenuButton* L0 = lit();
    const QColor yellow(255, 255, 0);
    if (L0) {
        const Rect F = menu_.buttonFrame(*L0);
        if (!F.isNull() && L::finite(F)) {
            for (Direction d : allDirections) {
                const MenuButton* t = neighbour(menu_, *L0, d);
                // No arrow is drawn where a direction leads nowhere or back to the lit button
                // itself.
                if (!t || t->id == L0->id) continue;
                const Rect to = menu_.buttonFrame(*t);
                if (to.isNull() || !L::finite(to)) continue;
                const std::optional<UUID>& link = d == Direction::up     ? L0->up
                                                  : d == Direction::down ? L0->down
                                                  : d == Direction::left ? L0->left
                                                                         : L0->right;
                QPen pen(yellow, 2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
                // Dashed where the button has no link of its own set for this direction. The
                // division by the pen width of 2 gives dashes of 6 and gaps of 4 pixels.
                if (!link) pen.setDashPattern({6 / 2.0, 4 / 2.0});
                p.setPen(pen);
                p.drawPath(arrowPath(L::edge(d, F, s), QPointF(s * to.midX(), s * to.midY())));
            }
            p.setPen(QPen(yellow, 2));
            p.drawRect(QRectF(s * F.minX() - 4, s * F.minY() - 4, s * F.absWidth() + 8, s * F.absHeight() + 8));
        }
    }
    if (routeDrag_) {
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        // Both ends are already canvas points, so unlike the routes above they are not multiplied
        // by the scale.
        p.drawPath(arrowPath(routeDrag_->first, routeDrag_->second));
    }
    p.restore();
}

void MenuCanvas::refreshAccessible() {
    // Skips building the event when no assistive tool is listening. Callers use this after a
    // change to which children exist or where they lie.
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

} // namespace tamber::ui
