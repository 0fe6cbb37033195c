/*
 * Shows a line of model state and paints it by hand. Signals from the model and its window, and a
 * timer that runs while the bar is shown, all lead to refresh, which stores the texts in members
 * and asks for a repaint. Painting and the accessible interface read those members and never the
 * model, so both tell the same state. InfoBarLogic chooses the words; this code handles timing,
 * announcements and fitting the texts into the width.
 */
#include "ui/main/InfoBar.h"

#include "editor/AppModel.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/StatusLine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tamber::ui {

namespace {

constexpr double inset = 10, spacing = 10, radius = 6, minimumGap = 12, tipMaximum = 760;
constexpr double iconSize = 12, bulbSize = 11, spinnerSize = 12;

QFont importingFont() { return themeFont(11, QFont::Normal); }
QFont mainFont() { return themeFont(11, QFont::Medium); }
QFont tipFont() { return themeFont(11, QFont::Normal); }
// Rounding up keeps a rectangle of this width from being a fraction too narrow, which would cut
// text that fits.
double advance(const QFont& font, const QString& text) { return std::ceil(QFontMetricsF(font).horizontalAdvance(text)); }

// The tip in at most two lines of the width, the second cut with an ellipsis when more is left.
QStringList tipLines(const QString& tip, double width) {
    QTextLayout layout(tip, tipFont());
    layout.beginLayout();
    QStringList lines;
    // The size test ends the loop once two lines are stored, even if the layout has more to give.
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < 2; line = layout.createLine()) {
        line.setLineWidth(width);
        const bool last = lines.size() == 1;
        const QString rest = tip.mid(line.textStart());
        // The second line is given all the text that is left, not just its own share, so
        // elidedText can see that more follows and add the ellipsis. The first line loses the
        // space at its break, which would otherwise shift it when aligned right.
        lines << (last ? QFontMetricsF(tipFont()).elidedText(rest, Qt::ElideRight, width)
                       : tip.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

class InfoBarAccessible : public StatusBarAccessible {
public:
    // A status bar whose status sentences are told as they come (StatusLine.h).
    explicit InfoBarAccessible(InfoBar* bar) : StatusBarAccessible(bar) {}
    InfoBar* bar() const { return static_cast<InfoBar*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // While files import, the name holds both texts in the order they are painted, and the
            // tip is kept apart as the description.
            const QString importing = bar()->importingText();
            return importing.isEmpty() ? bar()->mainText() : importing + " " + bar()->mainText();
        }
        if (t == QAccessible::Description) return bar()->tipText();
        return StatusBarAccessible::text(t);
    }
};

// The string must equal the class's full name with its namespaces, as Qt's meta-object gives it.
// Null for other classes lets Qt go on to another factory.
QAccessibleInterface* infoBarFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("tamber::ui::InfoBar") && object && object->isWidgetType())
        return new InfoBarAccessible(static_cast<InfoBar*>(object));
    return nullptr;
}

} // namespace

InfoBar::InfoBar(AppModel& model, Clock clock, QWidget* parent)
    : QWidget(parent), model_(model),
      clock_(clock ? std::move(clock) : [] { return std::chrono::system_clock::now(); }), ticks_(new QTimer(this)) {
    // A static local is initialised once, so several bars install the factory a single time.
    static const bool installed = (QAccessible::installFactory(infoBarFactory), true);
    (void)installed;
    setObjectName(QStringLiteral("infoBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ticks_->setInterval(1000);
    // No signal comes when a status grows too old. The tick notices it, up to a second late, and
    // also turns the spinner.
    connect(ticks_, &QTimer::timeout, this, [this] {
        ++spin_;
        refresh();
    });
    connect(&model_, &AppModel::statusChanged, this, [this] {
        // Set before refresh, which uses up the flag.
        newStatus_ = true;
        refresh();
    });
    for (auto signal : {&AppModel::selectionChanged, &AppModel::projectChanged, &AppModel::projectFileChanged})
        connect(&model_, signal, this, &InfoBar::refresh);
    for (auto signal : {&WindowState::importingChanged, &WindowState::infoAreaChanged})
        connect(&model_.window(), signal, this, &InfoBar::refresh);
    refresh();
}

QSize InfoBar::sizeHint() const { return QSize(600, barHeight); }

void InfoBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ticks_->start();
    // No ticks come while the bar is hidden, so a status may have run out in the meantime.
    refresh();
}

void InfoBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ticks_->stop();
}

void InfoBar::refresh() {
    showingStatus_ = InfoBarLogic::statusShowing(model_.status(), model_.statusTime(), clock_());
    importing_ = InfoBarLogic::importing(model_.window().importing());
    const QString shown = showingStatus_ ? QString::fromStdString(model_.status())
                                         : InfoBarLogic::info(model_.openProject(), model_.selection());
    // The flag is cleared on every refresh, whether or not it leads to an announcement. If the
    // same sentence is set twice, the text equals main_ but fresh is true, so it is told again. On
    // the next tick both tests fail and nothing is repeated. The comparison must come before main_
    // is overwritten.
    const bool fresh = std::exchange(newStatus_, false);
    const bool news = showingStatus_ && (shown != main_ || fresh);
    main_ = shown;
    tip_ = InfoBarLogic::tip(model_.window().infoArea(), model_.openProject(), model_.selection());
    setToolTip(InfoBarLogic::folder(model_.projectFile()));
    // Announcing waits until main_ and tip_ are stored, because InfoBarAccessible answers from
    // them.
    if (news) {
        announceName(this);
        tellSentence(this, main_);
    }
    update();
}

void InfoBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays sharp and
    // inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.fillPath(shape, QColor::fromRgbF(0.13f, 0.13f, 0.13f));
    p.setPen(QPen(tamberEdge, 1));
    p.drawPath(shape);

    const double mid = height() / 2.0;
    double x = inset;
    if (!importing_.isEmpty()) {
        // A turning arc: a quarter of the circle bright, stepping once a refresh.
        const QRectF spinner(x + 1, mid - spinnerSize / 2 + 1, spinnerSize - 2, spinnerSize - 2);
        p.setPen(QPen(QColor(255, 255, 255, 60), 2));
        p.drawEllipse(spinner);
        p.setPen(QPen(Qt::white, 2));
        // Qt counts arcs in sixteenths of a degree, anticlockwise when positive. Step 1 starts at
        // -1440, a quarter turn clockwise, and step 4 is back at 0.
        p.drawArc(spinner, -(spin_ % 4) * 90 * 16, 90 * 16);
        x += spinnerSize + spacing;
        p.setFont(importingFont());
        p.setPen(Qt::white);
        p.drawText(QRectF(x, 0, advance(importingFont(), importing_), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   importing_);
        x += advance(importingFont(), importing_) + spacing;
    }
    paintSymbol(p, showingStatus_ ? QStringLiteral("bell.fill") : QStringLiteral("info.circle.fill"),
                QRectF(x, mid - iconSize / 2, iconSize, iconSize), showingStatus_ ? systemOrange : tamberBlue);
    x += iconSize + spacing;

    const double right = width() - inset;
    const double tipRoom = bulbSize + spacing;
    // The main text comes before the tip but leaves room for the gap and the bulb. In a bar 600
    // wide with no import, x is 32 and right is 590, so it may take 590 - 32 - 12 - 21 = 525. The
    // outer max stops a narrow bar from giving a negative width.
    const double mainWidth = std::max(0.0, std::min(advance(mainFont(), main_), right - x - minimumGap - tipRoom));
    p.setFont(mainFont());
    p.setPen(Qt::white);
    p.drawText(QRectF(x, 0, mainWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(mainFont()).elidedText(main_, Qt::ElideRight, mainWidth));
    x += mainWidth + minimumGap;

    // The tip gets what the main text left over: after a text 200 wide, x is 244 and 590 - 244 -
    // 21 = 325 remains. At the full 525 nothing remains.
    const double tipWidth = std::max(0.0, std::min(tipMaximum, right - x - tipRoom));
    const QStringList lines = tipLines(tip_, tipWidth);
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, advance(tipFont(), line));
    // A word too long to wrap can be wider than the room, and would push the bulb over the main
    // text.
    widest = std::min(widest, tipWidth);
    const double lineHeight = QFontMetricsF(tipFont()).height();
    // Centres the block for either number of lines: one line starts half a line above the middle,
    // two start a whole line above.
    const double top = mid - lineHeight * double(lines.size()) / 2;
    p.setFont(tipFont());
    p.setPen(secondaryText);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRectF(right - widest, top + i * lineHeight, widest, lineHeight),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
    // The bulb stands left of the widest line, so it can only be placed once the lines are
    // measured.
    paintSymbol(p, QStringLiteral("lightbulb.fill"),
                QRectF(right - widest - spacing - bulbSize, mid - bulbSize / 2, bulbSize, bulbSize), systemYellow);
}

} // namespace tamber::ui
