/*
 * Builds the strip once, in the constructor, as a single row from left to right, and afterwards
 * only the badge's texts and visibility are updated here, whenever the model reports a project
 * change. The buttons keep no state of their own: each click sets something in the model's window
 * state, opens the import panel or runs the preview callback. The background and the clicks on it
 * are handled by the strip itself.
 */
#include "ui/main/Toolbar.h"

#include "editor/AppModel.h"
#include "ui/main/CapacityMeter.h"
#include "ui/main/MainViewLogic.h"
#include "ui/main/ToolbarLogic.h"
#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/TamberTitle.h"
#include "ui/theme/ThemeLogic.h"
#include "ui/widgets/ImportPanels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tamber::ui {

namespace {

using namespace MainViewLogic;

// Centred, and shortened with a tooltip where the buttons leave it too little room: a plain
// label would lose letters at both ends.
QLabel* badgeLabel(const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new ElidedLabel({}, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // Project names are free text; with Qt's automatic format, a name such as "<b>Trip</b>" would
    // be shown as markup.
    label->setTextFormat(Qt::PlainText);
    // Ignored makes the layout disregard the text's width, so a long project name cannot widen the
    // window or push the buttons out.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The 22-pixel rule between New Menu and the meter.
QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedSize(1, 22);
    // A plain QWidget does not fill its own background, so without this the palette's Window
    // colour would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, tamberEdge);
    line->setPalette(palette);
    return line;
}

} // namespace

Toolbar::Toolbar(AppModel& model, std::function<void()> openPreview, QWidget* parent)
    : QWidget(parent), model_(model), openPreview_(std::move(openPreview)) {
    setObjectName(QStringLiteral("toolbar"));
    setAccessibleName(QStringLiteral("Toolbar"));
    setFixedHeight(stripHeight + 2 * stripPadding);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideInset + 8, stripPadding, sideInset + 8, stripPadding);
    row->setSpacing(stripSpacing);

    row->addWidget(new TamberTitle(30, 1.0 / 30, this), 0, Qt::AlignVCenter);

    badge_ = new QWidget(this);
    badge_->setObjectName(QStringLiteral("discBadge"));
    auto* lines = new QVBoxLayout(badge_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    name_ = badgeLabel(themeFont(14, QFont::Bold), Qt::white, badge_);
    line_ = badgeLabel(themeFont(11, QFont::Normal), secondaryText, badge_);
    // This stretch and its twin below share the spare height equally, which keeps the two lines
    // together in the middle.
    lines->addStretch(1);
    lines->addWidget(name_);
    lines->addWidget(line_);
    lines->addStretch(1);
    // The only item in the row with a stretch factor, so the badge takes the width left over and
    // the controls after it sit at the right.
    row->addWidget(badge_, 1);

    addButton(QStringLiteral("Import Media"), QStringLiteral("film.stack"),
              [this] { ImportPanels::media(model_, model_.prompter()); });
    addButton(QStringLiteral("New Menu"), QStringLiteral("rectangle.grid.2x2"),
              [this] { model_.window().setShowNewMenu(true); });
    row->addWidget(divider(this), 0, Qt::AlignVCenter);
    meter_ = new CapacityMeter(model_, this);
    row->addWidget(meter_, 0, Qt::AlignVCenter);
    addButton(QStringLiteral("Preview Disc"), QStringLiteral("play.rectangle"), [this] {
        // The request is in the window state before the preview window is brought up. The callback
        // may be empty, and calling an empty std::function would throw.
        model_.window().requestPreview();
        if (openPreview_) openPreview_();
    })->setOn(true);
    addButton(QStringLiteral("Build Disc"), QStringLiteral("flame.fill"), [this] {
        // Only the flag is set here; `SheetHost` follows its change signal and opens the sheet.
        model_.window().setShowBuild(true);
    })->setProminent(true);

    connect(&model_, &AppModel::projectChanged, this, &Toolbar::refresh);
    // The signal covers later changes only, so the badge is filled once by hand for the project
    // open now.
    refresh();
}

// Appends to the end of the row, so the order of the calls in the constructor is the order on
// screen. It needs the constructor's QHBoxLayout to be installed already, as the cast relies on
// it. The button is returned so that the caller can set its look.
NavyButton* Toolbar::addButton(const QString& title, const QString& symbol, const std::function<void()>& action) {
    auto* button = new NavyButton(title, symbol, this);
    button->setAccessibleName(title);
    connect(button, &QAbstractButton::clicked, this, action);
    static_cast<QHBoxLayout*>(layout())->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

QString Toolbar::badgeName() const { return name_->text(); }
QString Toolbar::badgeLine() const { return line_->text(); }

void Toolbar::refresh() {
    const auto& project = model_.openProject();
    name_->setText(project ? QString::fromStdString(project->name) : QString());
    line_->setText(project ? ToolbarLogic::discLine(*project) : QString());
    // An accessible name set explicitly does not follow the label's text, so both are set again on
    // each refresh.
    name_->setAccessibleName(name_->text());
    line_->setAccessibleName(line_->text());
    badge_->setVisible(project.has_value());
}

void Toolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), tamberTopBar);
    // The red glow from above the wordmark, elliptical in the strip's own proportions.
    QRadialGradient glow(QPointF(0.08, -0.3), 0.7);
    // Centre and radius become fractions of the filled rectangle: on a strip 1000 wide and 50 high
    // the centre lies at (80, -15), and the glow reaches 700 across but only 35 down, ending at y
    // = 20. In plain pixel coordinates it would be a dot in the corner.
    glow.setCoordinateMode(QGradient::ObjectBoundingMode);
    glow.setStops(tamberEase(tamberRed, 0.9));
    p.fillRect(rect(), glow);
}

void Toolbar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    model_.setSelection(Selection::none());
}

} // namespace tamber::ui
