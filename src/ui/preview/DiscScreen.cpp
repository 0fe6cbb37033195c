/*
 * Follows the simulator: its changed signal runs follow(), which points the video surface at the
 * right source, asks for new menu pictures when their content has changed, and has the surface
 * repaint. The surface's overlay, paintOver(), then lays the menu pictures, the subtitles and
 * pop-up, or the stopped screen over the frame. Menu pictures arrive later, so each request
 * carries a number and only the latest is accepted. The mouse goes the other way: positions are
 * matched against targets scaled to the widget, change the simulator's selection, and on a left
 * press also send a command.
 */
#include "ui/preview/DiscScreen.h"

#include "editor/AppModel.h"
#include "editor/ViewerMedia.h"
#include "model/FormatTime.h"
#include "preview/DiscSimulator.h"
#include "render/MenuRenderer.h"
#include "render/SlideshowRenderer.h"
#include "ui/canvas/MenuPictures.h"
#include "ui/preview/PreviewCommands.h"
#include "ui/preview/PreviewLogic.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/TamberTitle.h"
#include "ui/viewer/SlideshowLogic.h"
#include "ui/widgets/VideoSurface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tamber::ui {

namespace {

QColor subtitleColour(SubtitleColour colour) {
    switch (colour.value) {
    case SubtitleColour::white: return QColor::fromRgbF(1, 1, 1);
    case SubtitleColour::yellow: return QColor::fromRgbF(1, 0.9f, 0.1f);
    case SubtitleColour::cyan: return QColor::fromRgbF(0.2f, 0.9f, 1);
    case SubtitleColour::green: return QColor::fromRgbF(0.3f, 1, 0.3f);
    case SubtitleColour::magenta: return QColor::fromRgbF(1, 0.4f, 1);
    }
    // Reached only by a value that is none of the cases above.
    return Qt::white;
}

// Clamps each channel before narrowing it to float, so a stored 1.2 counts as 1 and a negative
// value as 0.
QColor rgba(const RGBA& c) {
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(c.a, 0.0, 1.0)));
}

} // namespace

DiscScreen::DiscScreen(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), surface_(new VideoSurface(this)), wordmark_(new TamberTitle(38, 1.0 / 30, this)) {
    // The wordmark is never shown as a widget of its own; paintStopped() renders it into the
    // overlay.
    wordmark_->hide();
    // The surface covers the whole widget, so without this it would take the mouse events meant
    // for the handlers below.
    surface_->setAttribute(Qt::WA_TransparentForMouseEvents);
    surface_->setOverlay([this](QPainter& p, const QRect& area) { paintOver(p, area); });
    // Hovering has to light buttons, and without tracking Qt reports moves only while a mouse
    // button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Disc picture"));
}

DiscScreen::~DiscScreen() = default;

void DiscScreen::setSimulator(DiscSimulator* simulator, QObject* titlePictures, QObject* backgroundPictures,
                              std::function<PreviewCommands*()> commands) {
    // The previous simulator may live on, and its signal would otherwise keep calling follow() on
    // this screen.
    if (sim_) disconnect(sim_, nullptr, this, nullptr);
    sim_ = simulator;
    titlePictures_ = titlePictures;
    backgroundPictures_ = backgroundPictures;
    commands_ = std::move(commands);
    // A new disc: no picture of the last one stays, and drawings still on their way are stale.
    onMenu_ = false;
    still_ = lit_ = QImage();
    stillFor_.reset();
    litFor_.reset();
    ++stillRequest_;
    ++litRequest_;
    slides_.reset();
    slidesFor_.reset();
    hovered_.reset();
    surface_->setSource(nullptr);
    if (sim_) connect(sim_, &DiscSimulator::changed, this, &DiscScreen::follow);
    // Run once by hand, so the screen is right before the new simulator's first change, and is
    // cleared when there is no simulator.
    follow();
}

void DiscScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    surface_->setGeometry(rect());
}

// Null without a simulator, on another kind of screen, and when the project has no menu of that
// id; callers need this one check before they use the menu's buttons.
const DiscMenu* DiscScreen::shownMenu() const {
    if (!sim_ || sim_->screen().kind != DiscSimulator::Screen::Kind::menu) return nullptr;
    return sim_->project().menu(sim_->screen().id);
}

void DiscScreen::follow() {
    // Remembered so that leaving a menu can be told apart from staying on one or going from menu
    // to menu; in the last two cases the old pictures stay up until the new ones arrive.
    const bool wasOnMenu = onMenu_;
    onMenu_ = false;
    if (sim_) {
        const auto& screen = sim_->screen();
        const Project& project = sim_->project();
        if (screen.kind == DiscSimulator::Screen::Kind::menu) {
            if (const DiscMenu* menu = project.menu(screen.id)) {
                onMenu_ = true;
                followMenu(*menu);
            } else {
                surface_->setSource(nullptr);
            }
        } else if (screen.kind == DiscSimulator::Screen::Kind::media) {
            if (const MediaItem* item = project.mediaItem(screen.id)) followTitle(*item);
            else surface_->setSource(nullptr);
        } else {
            surface_->setSource(nullptr);
        }
    } else {
        surface_->setSource(nullptr);
    }
    // A menu after a title or the stopped screen starts without pictures.
    if (wasOnMenu && !onMenu_) {
        still_ = lit_ = QImage();
        stillFor_.reset();
        litFor_.reset();
        // Moving the numbers on makes a drawing still under way miss its check, so it can't put a
        // menu picture back after the menu has gone.
        ++stillRequest_;
        ++litRequest_;
        hovered_.reset();
    }
    // The mouse and the painting take their cells from this count, so it is renewed with each
    // change of the simulator.
    popUpCount_ = sim_ && sim_->popUp() ? sim_->popUpEntries().size() : 0;
    setAccessibleDescription(describe());
    surface_->update();
}

void DiscScreen::followMenu(const DiscMenu& menu) {
    // A moving background plays in the background player; a still one is part of the picture.
    surface_->setSource(menu.background.isVideo() ? backgroundPictures_.data() : nullptr);
    const Project& project = sim_->project();
    // The still and the lit picture have separate keys and request numbers: moving from one button
    // to another redraws only the lit picture, and a change that touches neither costs two
    // comparisons.
    if (!stillFor_ || !(*stillFor_ == menu)) {
        stillFor_ = menu;
        const std::uint64_t request = ++stillRequest_;
        ViewerMedia::draw(
            model_, [project, menu] { return MenuPictures::still(project, menu, true); }, QPointer<QObject>(this),
            [this, request](QImage picture) {
                // With requests 1, 2 and 3 made in quick succession, stillRequest_ is 3, so the
                // results of 1 and 2 are dropped whatever order they finish in.
                if (request != stillRequest_) return;
                still_ = picture;
                ++stillsDrawn_;
                surface_->update();
                emit drawn();
            });
    }
    // The lit picture is drawn from the menu's colours and marks as well as the lit button, so
    // the menu is part of its key: an edited highlight colour shows after a reinsert.
    LitKey key{menu, sim_->selected(), sim_->activated()};
    if (!litFor_ || !(*litFor_ == key)) {
        litFor_ = key;
        const std::uint64_t request = ++litRequest_;
        const std::optional<UUID> selected = key.selected;
        const bool activated = key.activated;
        ViewerMedia::draw(
            model_, [project, menu, selected, activated] { return MenuPictures::lit(project, menu, selected, activated); },
            QPointer<QObject>(this), [this, request](QImage picture) {
                // The same check as for the still, against the lit picture's own counter.
                if (request != litRequest_) return;
                lit_ = picture;
                ++litDrawn_;
                surface_->update();
                emit drawn();
            });
    }
}

void DiscScreen::followTitle(const MediaItem& item) {
    if (item.kind != MediaKind::slideshow) {
        surface_->setSource(titlePictures_.data());
        return;
    }
    surface_->setSource(nullptr);
    // A slideshow item without its slideshow has nothing to show: black.
    if (!item.slideshow) return surface_->setFrame(QImage());
    // The renderer is kept from one clock change to the next and rebuilt only when the slideshow
    // itself differs.
    if (!slides_ || !slidesFor_ || !(*slidesFor_ == *item.slideshow)) {
        slides_ = std::make_unique<SlideshowRenderer>(*item.slideshow,
                                                      SlideshowLogic::renderSize(sim_->project().designSize()));
        slidesFor_ = *item.slideshow;
    }
    // Drawn here and now rather than requested, so the frame belongs to the clock time of this
    // change.
    surface_->setFrame(slides_->render(sim_->clock()));
}

QString DiscScreen::describe() const {
    if (!sim_) return {};
    // Also what remains when the screen names a menu or title that the project doesn't have.
    QString text = QStringLiteral("Stopped");
    const auto& screen = sim_->screen();
    const Project& project = sim_->project();
    if (const DiscMenu* menu = shownMenu()) {
        // A menu called Main with its button Play selected reads "Menu Main, Play lit".
        text = QStringLiteral("Menu ") + QString::fromStdString(menu->name);
        for (const MenuButton& button : menu->buttons)
            if (sim_->selected() == button.id) text += QStringLiteral(", ") + QString::fromStdString(button.name) + QStringLiteral(" lit");
    } else if (screen.kind == DiscSimulator::Screen::Kind::media) {
        if (const MediaItem* item = project.mediaItem(screen.id))
            text = QStringLiteral("Title ") + QString::fromStdString(item->name) + QStringLiteral(", ") +
                   QString::fromStdString(formatTime(sim_->clock()));
    }
    // The Blu-ray pop-up lies over whatever plays.
    if (sim_->popUp()) text += QStringLiteral(", pop-up menu open");
    return text;
}

QRectF DiscScreen::targetOf(const UUID& id) const {
    const DiscMenu* menu = shownMenu();
    if (!menu) return {};
    const Size design = sim_->project().designSize();
    for (const MenuButton& button : menu->buttons) {
        if (button.id != id) continue;
        const Rect r = MenuRenderer::highlightRect(menu->buttonFrame(button), menu->highlight, design);
        // An empty rectangle contains no point, so such a button can't be hit; the size test also
        // keeps the divisions below from dividing by zero.
        if (r.isNull() || design.width <= 0 || design.height <= 0) return {};
        // Each axis has its own scale, as the picture is stretched to the widget: a 720 wide
        // design in a 360 wide widget gives sx = 0.5, and a target at x = 100, 80 wide, lands at
        // 50, 40 wide.
        const double sx = width() / design.width, sy = height() / design.height;
        return QRectF(sx * r.x, sy * r.y, sx * r.width, sy * r.height);
    }
    return {};
}

// Where targets overlap, the button that comes first in the menu wins.
std::optional<UUID> DiscScreen::buttonAt(QPointF at) const {
    const DiscMenu* menu = shownMenu();
    if (!menu) return std::nullopt;
    for (const MenuButton& button : menu->buttons)
        if (targetOf(button.id).contains(at)) return button.id;
    return std::nullopt;
}

std::vector<QRectF> DiscScreen::popUpCells() const {
    std::vector<QRectF> cells;
    if (!sim_ || !sim_->popUp()) return cells;
    const std::size_t n = popUpCount_;
    // All measures of the grid, the vertical ones too, are in units of a 1920 wide picture and
    // scaled by the width alone, so cells keep their shape.
    const double x = width() / 1920.0;
    // Rounds up to whole rows of four: 5 entries take 2 rows, 4 take 1 and none take 0.
    const int rows = int((n + 3) / 4);
    const double gridHeight = rows * 56 * x + std::max(0, rows - 1) * 12 * x;
    // The grid's bottom edge stays 96 units above the widget's, and further rows grow upwards. In
    // a 960 × 540 widget x is 0.5, so two rows are 62 high and top is 540 - 48 - 62 = 430.
    const double top = height() - 96 * x - gridHeight;
    // 1636 is four cells of 400 and three gaps of 12; the steps of 412 and 68 below are likewise a
    // cell plus its gap.
    const double left = (width() - 1636 * x) / 2;
    for (std::size_t i = 0; i < n; ++i)
        cells.emplace_back(left + double(i % 4) * 412 * x, top + double(i / 4) * 68 * x, 400 * x, 56 * x);
    return cells;
}

// A point in the gap between two cells belongs to no entry.
std::optional<int> DiscScreen::popUpEntryAt(QPointF at) const {
    const auto cells = popUpCells();
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].contains(at)) return int(i);
    return std::nullopt;
}

void DiscScreen::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (!sim_) return;
    // While the pop-up is open it takes all movement, so nothing beneath it lights up.
    if (sim_->popUp()) {
        if (auto entry = popUpEntryAt(event->position())) sim_->setPopUpSelected(*entry);
        return;
    }
    // Entering a button's target lights it; moving within it or leaving does nothing.
    const auto button = buttonAt(event->position());
    if (button == hovered_) return;
    // Leaving is recorded too, so coming back to the same button lights it again. While the mouse
    // stays inside one target, a selection made by other means is left alone.
    hovered_ = button;
    if (button) sim_->setSelected(*button);
}

void DiscScreen::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (!sim_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    PreviewCommands* commands = commands_ ? commands_() : nullptr;
    if (sim_->popUp()) {
        if (auto entry = popUpEntryAt(event->position())) {
            // popUpEnter() is given no entry, so the one clicked has to be selected first; enter()
            // below depends on setSelected() in the same way.
            sim_->setPopUpSelected(*entry);
            if (commands) commands->popUpEnter();
        }
        // A press beside the entries ends here and doesn't reach a button underneath.
        return;
    }
    if (auto button = buttonAt(event->position())) {
        sim_->setSelected(*button);
        if (commands) commands->enter();
    }
}

void DiscScreen::paintOver(QPainter& p, const QRect& area) {
    if (!sim_) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (onMenu_) {
        // The lit picture goes on top of the still, and either may be null while its first drawing
        // is under way, which leaves the surface's own frame visible.
        if (!still_.isNull()) p.drawImage(QRectF(area), still_);
        if (!lit_.isNull()) p.drawImage(QRectF(area), lit_);
        return;
    }
    if (sim_->screen().kind == DiscSimulator::Screen::Kind::stopped) return paintStopped(p, area);
    if (sim_->screen().kind == DiscSimulator::Screen::Kind::media && sim_->project().mediaItem(sim_->screen().id)) {
        paintSubtitles(p, area);
        if (sim_->popUp()) paintPopUp(p, area);
    }
}

void DiscScreen::paintStopped(QPainter& p, const QRect& area) {
    const QSize mark = wordmark_->sizeHint();
    const QFont stopFont = themeFont(14, QFont::Black);
    const QFontMetrics metrics(stopFont);
    // The wordmark, a gap of 8 and the line of text are centred as one block: heights of 50 and 20
    // make 78, which starts at 231 in an area 540 high.
    const int total = mark.height() + 8 + metrics.height();
    const int top = area.top() + (area.height() - total) / 2;
    p.save();
    p.translate(area.left() + (area.width() - mark.width()) / 2, top);
    wordmark_->resize(mark);
    // DrawChildren without the window background flag keeps the wordmark's backdrop from being
    // filled in over the frame.
    wordmark_->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.restore();
    p.setFont(stopFont);
    p.setPen(secondaryText);
    p.drawText(QRect(area.left(), top + mark.height() + 8, area.width(), metrics.height()), Qt::AlignCenter,
               QStringLiteral("STOP"));
}

void DiscScreen::paintSubtitles(QPainter& p, const QRect& area) {
    const auto lines = sim_->subtitleLines();
    if (lines.empty()) return;
    const Subtitles::Look& look = sim_->subtitleLook();
    const double W = area.width(), H = area.height();
    // The size follows the picture's height, so subtitles keep their proportion when the window is
    // resized; a look size of 1 at a height of 1000 asks for 52.
    QFont font = themeFont(std::max(1.0, look.size * H * 0.052), QFont::DemiBold);
    QFont italic = font;
    italic.setItalic(true);
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.height();
    // Two lines of height 30 make 62 with the gap of 2. The subtraction is on an unsigned count
    // and relies on the early return for no lines.
    const double block = lines.size() * lineHeight + (lines.size() - 1) * 2.0;
    const double margin = PreviewLogic::subtitleMargin(look.lift, H);
    double y = look.top ? area.top() + margin : area.top() + H - margin - block;
    // Lines are aligned within the middle 86% of the width: at 1000 wide, from 70 to 930.
    const double left = area.left() + 0.07 * W, width = W - 0.14 * W;
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& runs : lines) {
        // The line as one path of its runs, italic where a run asks for it.
        QPainterPath path;
        double x = 0;
        for (const auto& run : runs) {
            const QFont& f = run.italic ? italic : font;
            const QString text = QString::fromStdString(run.text);
            // Both fonts are set on the upright font's ascent, so mixed runs share a baseline; x
            // adds up the advances and ends as the width of the line.
            path.addText(x, metrics.ascent(), f, text);
            x += QFontMetricsF(f).horizontalAdvance(text);
        }
        double offset = left;
        if (look.align == SubtitleAlign::centre) offset = left + (width - x) / 2;
        else if (look.align == SubtitleAlign::right) offset = left + width - x;
        path.translate(offset, y);
        // The outline: black shadows of radius outline, outline and twice that, none at 0.
        if (look.outline > 0)
            for (double radius : {2 * look.outline, look.outline, look.outline})
                p.strokePath(path, QPen(QColor(0, 0, 0, 150), 2 * radius, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Filled after the strokes, which run along the glyph edges with half their width inside;
        // the fill covers that half and leaves the outline outside the letters.
        p.fillPath(path, subtitleColour(look.colour));
        y += lineHeight + 2;
    }
}

void DiscScreen::paintPopUp(QPainter& p, const QRect& area) {
    const auto entries = sim_->popUpEntries();
    const auto cells = popUpCells();
    const Project& project = sim_->project();
    const QColor accent = project.menus.empty() ? tamberRed : rgba(project.menus.front().highlightColor);
    // Text on the selected cell turns dark when the accent is light, as white would be hard to
    // read there.
    const bool light = PreviewLogic::lightAccent(accent.redF(), accent.greenF(), accent.blueF());
    const double x = area.width() / 1920.0;
    QFont font = themeFont(std::max(1.0, 26 * x), QFont::Bold);
    p.setFont(font);
    p.setRenderHint(QPainter::Antialiasing);
    // The entries are read now but the cells come from the count of the last follow(), so the loop
    // stops at the shorter of the two.
    for (std::size_t i = 0; i < entries.size() && i < cells.size(); ++i) {
        const bool selected = int(i) == sim_->popUpSelected();
        // Cells are in widget coordinates from 0, 0 and are moved to where the overlay's area
        // begins.
        const QRectF cell = cells[i].translated(area.topLeft());
        QPainterPath shape;
        shape.addRoundedRect(cell, 10 * x, 10 * x);
        p.fillPath(shape, selected ? accent : QColor::fromRgbF(0.05f, 0.07f, 0.14f, 0.82f));
        p.setPen(selected && light ? QColor::fromRgbF(0.08f, 0.08f, 0.08f) : QColor(Qt::white));
        p.drawText(cell.adjusted(18 * x, 0, -18 * x, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(entries[i].label));
    }
}

} // namespace tamber::ui
