/*
 * Lists the project's connections as boxes of clickable lines, building the boxes only as
 * scrolling calls for them. reload() computes the groups and the problem count afresh, throws away
 * the old boxes and starts fill(), which adds boxes until the list reaches far enough below the
 * view. The scroll bar's signals run fill() again, and made_ records how many of groups_ already
 * have a box. A click on a line goes to choose(), which selects the line's subject and closes the
 * sheet.
 */
#include "ui/sheets/ConnectionsSheet.h"

#include "editor/AppModel.h"
#include "ui/sheets/ConnectionsLogic.h"
#include "ui/sheets/SheetParts.h"
#include "ui/theme/Colors.h"
#include "ui/theme/FocusMark.h"
#include "ui/theme/Fonts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tamber::ui {

namespace {

// A line of the report: the whole width answers to the pointer; what it shows is its labels.
class LineButton : public QAbstractButton {
public:
    explicit LineButton(QWidget* parent) : QAbstractButton(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    // The layout is made on first use. The cast holds as long as this is the one place that gives
    // a line its layout.
    QHBoxLayout* row() {
        if (!layout()) {
            auto* made = new QHBoxLayout(this);
            made->setContentsMargins(0, 1, 0, 1);
            made->setSpacing(6);
        }
        return static_cast<QHBoxLayout*>(layout());
    }
    // The vertical policy is Fixed, so this hint is the line's exact height; it is an invalid size
    // until row() has been called.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    // Draws just the pressed tint and the focus mark, as the text and symbols are child labels
    // painted on top. The tint is white at 20 of 255, about 8 %.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (isDown()) p.fillRect(rect(), QColor(255, 255, 255, 20));
        paintFocusMark(p, *this, QRectF(rect()));
    }
};

// A group's box: white at 4 % on rounded corners, painted (a style sheet here would take the
// colours of the labels inside).
class GroupBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 10));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// The label lets the mouse through; otherwise it would be what the pointer meets, not the line
// button beneath it.
QLabel* part(QWidget* line, const QString& text, double pixels, QFont::Weight weight, const QColor& colour) {
    QLabel* made = SheetParts::label(text, pixels, weight, colour, line);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later; the last return serves values outside the enum.
QString kindSymbol(ConnectionGroup::Kind kind) {
    switch (kind) {
    case ConnectionGroup::Kind::start: return QStringLiteral("opticaldisc");
    case ConnectionGroup::Kind::menu: return QStringLiteral("rectangle.grid.2x2");
    case ConnectionGroup::Kind::media: return QStringLiteral("film");
    case ConnectionGroup::Kind::playlist: return QStringLiteral("list.bullet");
    }
    return QStringLiteral("film");
}

QString text(const std::string& s) { return QString::fromStdString(s); }

} // namespace

ConnectionsSheet::ConnectionsSheet(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("connectionsSheet"));
    setFixedSize(width, height);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(SheetParts::label(QStringLiteral("Connections"), 20, QFont::Black));
    header->addStretch(1);
    count_ = SheetParts::label(QString(), 12, QFont::DemiBold);
    header->addWidget(count_);
    column->addLayout(header);
    column->addWidget(SheetParts::wrapped(
        QStringLiteral("Where everything on the disc leads. Click a line to show it in the main window and change it."), 12,
        secondaryText));
    problemsOnly_ = new QCheckBox(QStringLiteral("Show only problems"), this);
    problemsOnly_->setFont(themeFont(12));
    problemsOnly_->setAccessibleName(problemsOnly_->text());
    column->addWidget(problemsOnly_);

    scroll_ = new QScrollArea(this);

    scroll_->setFocusPolicy(Qt::NoFocus); // its lines take the focus, and it follows them
    scroll_->setMinimumHeight(360);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 4, 0, 4);
    column_->setSpacing(10);
    // This stretch remains the last item for the sheet's whole life: fill() inserts boxes before
    // it and reload() stops when it alone is left. It also keeps a short list at the top.
    column_->addStretch(1);
    scroll_->setWidget(content_);
    column->addWidget(scroll_, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    done_ = SheetParts::button(QStringLiteral("Done"), this);
    done_->setDefault(true);
    footer->addWidget(done_);
    column->addLayout(footer);

    connect(done_, &QPushButton::clicked, this, [this] { model_.window().setShowConnections(false); });
    SheetParts::bindKeys(
        this, [this] { model_.window().setShowConnections(false); }, [] { return true; },
        [this] { model_.window().setShowConnections(false); });
    connect(problemsOnly_, &QCheckBox::toggled, this, &ConnectionsSheet::reload);
    connect(&model_, &AppModel::projectChanged, this, &ConnectionsSheet::reload);
    // Adding boxes or resizing the view changes the bar's range, so both signals are needed:
    // scrolling alone would not fill a view that has grown taller.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ConnectionsSheet::fill);
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ConnectionsSheet::fill);
    // Has to come before the focus is set, because the first line exists only once fill() has made
    // a group. With no groups the check box takes the focus.
    reload();
    // The keys start on the first line of the report, what the sheet is about.
    const auto made = madeGroups();
    QWidget* first = made.empty() ? nullptr : made.front()->findChild<QAbstractButton*>();
    (first ? first : static_cast<QWidget*>(problemsOnly_))->setFocus(Qt::OtherFocusReason);
}

// The closing stretch is a layout item without a widget, so the null test leaves it out.
std::vector<QWidget*> ConnectionsSheet::madeGroups() const {
    std::vector<QWidget*> made;
    for (int i = 0; i < column_->count(); ++i)
        if (QWidget* w = column_->itemAt(i)->widget()) made.push_back(w);
    return made;
}

void ConnectionsSheet::reload() {
    const auto& project = model_.openProject();
    count_->setVisible(project.has_value());
    if (project) {
        // Counted over the whole project, so the header's number does not change with the "Show
        // only problems" box.
        const auto count = ConnectionsLogic::count(connectionProblems(*project));
        count_->setText(count.text);
        SheetParts::setColour(count_, count.problems ? systemOrange : systemGreen);
    }
    groups_ = ConnectionsLogic::shown(project ? connections(*project) : std::vector<ConnectionGroup>{},
                                      problemsOnly_->isChecked());
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here. Deleting the box takes its lines and their connections with it.
    while (column_->count() > 1) {
        QLayoutItem* item = column_->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Has to be zero before fill(), which uses it both as the next index into groups_ and as the
    // place in the column.
    made_ = 0;
    fill();
}

// Makes the groups down to a screenful below what is in view.
void ConnectionsSheet::fill() {
    // The target is the scroll position plus two view heights. Scrolled to 500 with a view 400
    // high, boxes are made until the column reaches 500 + 800 = 1300. The floor of 360 covers a
    // viewport that has not been laid out yet, giving at least 720.
    const int wanted = scroll_->verticalScrollBar()->value() + std::max(scroll_->viewport()->height(), 360) * 2;
    // The size hint is asked for again on each pass because every inserted box makes the column
    // taller.
    while (made_ < groups_.size() && column_->sizeHint().height() < wanted) {
        column_->insertWidget(int(made_), makeGroup(groups_[made_]));
        ++made_;
    }
    // Lines made later join the end of the focus chain: Done stays after the last of them, as it
    // is on screen.
    const auto made = madeGroups();
    if (made.empty()) return;
    const auto lines = made.back()->findChildren<QAbstractButton*>();
    if (!lines.empty()) QWidget::setTabOrder(lines.back(), done_);
}

QWidget* ConnectionsSheet::makeGroup(const ConnectionGroup& group) {
    auto* box = new GroupBox(content_);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(8, 8, 8, 8);
    lines->setSpacing(3);

    // The header is the first button made in the box, and the constructor counts on that when it
    // looks for the line to focus.
    auto* header = new LineButton(box);
    header->setAccessibleName(text(group.title));
    if (group.note) header->setAccessibleDescription(text(*group.note));
    auto* icon = new QLabel(header);
    SheetParts::setSymbol(icon, kindSymbol(group.kind), 14, tamberBlue);
    icon->setFixedWidth(18);
    icon->setAlignment(Qt::AlignCenter);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->row()->addWidget(icon);
    header->row()->addWidget(part(header, text(group.title), 13, QFont::Bold, Qt::white));
    if (group.note)
        header->row()->addWidget(part(header, text(*group.note), 11, QFont::DemiBold, group.isError ? tamberRed : systemOrange));
    header->row()->addStretch(1);
    // The selection is copied into the handler: group belongs to groups_, which the next reload()
    // replaces.
    connect(header, &QAbstractButton::clicked, this, [this, select = group.select] { choose(select); });
    lines->addWidget(header);

    for (const ConnectionRow& row : group.rows) {
        auto* line = new LineButton(box);
        // The spoken name holds the full label, target and problem, so it loses nothing when the
        // visible label is shortened below.
        QString name = text(row.label) + QStringLiteral(" → ") + text(row.target);
        if (row.problem) name += QStringLiteral(": ") + text(*row.problem);
        line->setAccessibleName(name);
        // A row with nothing to select is disabled, which keeps it from being clicked or taking
        // the focus.
        line->setEnabled(row.select.has_value());
        // The indent of 24 is the header's icon width of 18 plus its spacing of 6, so the rows
        // start under the group's title.
        line->row()->setContentsMargins(24, 1, 0, 1);
        QLabel* label = part(line, text(row.label), 12, QFont::Normal, secondaryText);
        // A fixed width puts the arrows of all rows in one column; a longer label is cut with an
        // ellipsis to the same 190.
        label->setFixedWidth(190);
        label->setText(label->fontMetrics().elidedText(label->text(), Qt::ElideRight, 190));
        line->row()->addWidget(label);
        auto* arrow = new QLabel(line);
        SheetParts::setSymbol(arrow, QStringLiteral("arrow.right"), 10, secondaryText);
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->row()->addWidget(arrow);
        line->row()->addWidget(part(line, text(row.target), 12, QFont::Medium, row.problem ? tamberRed : QColor(Qt::white)));
        if (row.problem) {
            // The problem gives way at the box's edge rather than widen the list.
            QLabel* problem = part(line, text(*row.problem), 11, QFont::Normal, tamberRed);
            problem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            line->row()->addWidget(problem, 1);
        }
        line->row()->addStretch(1);
        connect(line, &QAbstractButton::clicked, this, [this, select = row.select] { choose(select); });
        lines->addWidget(line);
    }
    return box;
}

// A header may carry no selection and still be clickable, so an empty one does nothing and the
// sheet stays open.
void ConnectionsSheet::choose(const std::optional<Selection>& select) {
    if (!select) return;
    model_.setSelection(*select);
    model_.window().setShowConnections(false);
}

} // namespace tamber::ui
