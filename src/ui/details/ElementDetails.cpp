#include "ui/details/ElementDetails.h"

#include "editor/ElementCommands.h"
#include "editor/FieldCommands.h"
#include "editor/MenuEdits.h"
#include "editor/MenuFields.h"
#include "ui/details/DetailsLogic.h"
#include "ui/details/DetailsParts.h"
#include "ui/details/LayerList.h"
#include "ui/details/SingleElementDetails.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavyPicker.h"
#include "ui/widgets/TargetPicker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamber::ui {

namespace P = DetailsParts;

namespace {

using Bound::menuAt;

const char* directionNames[4] = {"Up", "Down", "Left", "Right"};

std::optional<UUID> MenuButton::*routeField(int direction) {
    switch (direction) {
    case 0: return &MenuButton::up;
    case 1: return &MenuButton::down;
    case 2: return &MenuButton::left;
    default: return &MenuButton::right;
    }
}

} // namespace

// ---- the button editor

ButtonEditor::ButtonEditor(AppModel& model, int menuIndex, UUID buttonID, QWidget* parent)
    : QWidget(parent), model_(model), menuIndex_(menuIndex), buttonID_(buttonID) {
    if (const DiscMenu* m = menuAt(model_, menuIndex_)) menuID_ = m->id;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    name_ = new TextField(this);
    name_->setPlaceholderText(QStringLiteral("Button name"));
    name_->setAccessibleName(QStringLiteral("Button name"));
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        FieldCommands::write(model_, MenuFields::buttonName(menuID_, buttonID_), text.toStdString());
    });
    column->addWidget(name_);

    TargetPicker::Setup setup;
    setup.label = QStringLiteral("Action");
    setup.options.allowRelative = false;
    setup.options.allowStop = true;
    setup.options.allowStreams = true;
    action_ = new TargetPicker(model_, setup, [this](const PlayTarget& target) {
        FieldCommands::write(model_, MenuFields::buttonAction(menuID_, buttonID_), target);
    }, this);
    column->addWidget(action_);

    auto* line = P::row(8);
    default_ = P::checkBox(QStringLiteral("Default button"), QStringLiteral("Lit when the menu opens"));
    connect(default_, &QCheckBox::toggled, this,
            [this](bool on) { model_.elements().setDefaultButton(menuID_, buttonID_, on); });
    line->addWidget(default_);
    line->addStretch(1);
    line->addSpacing(4);
    remove_ = new NavyButton(QStringLiteral("Remove Button"));
    remove_->setToolTip(QStringLiteral("Stops it being a button; its words, shapes or pictures stay on the menu"));
    connect(remove_, &NavyButton::clicked, this, [this] { model_.elements().removeButton(menuID_, buttonID_); });
    line->addWidget(remove_);
    auto* lineHolder = new QWidget(this);
    lineHolder->setLayout(line);
    column->addWidget(lineHolder);

    routing_ = new QToolButton(this);
    routing_->setText(QStringLiteral("Remote control routing"));
    routing_->setAccessibleName(QStringLiteral("Remote control routing"));
    routing_->setToolTip(QStringLiteral("Remote control routing: which button each arrow key moves to"));
    routing_->setCheckable(true);
    routing_->setChecked(false);
    routing_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    routing_->setArrowType(Qt::RightArrow);
    routing_->setAutoRaise(true);
    routing_->setFont(themeFont(11));
    column->addWidget(routing_);
    QVBoxLayout* routeColumn = nullptr;
    routes_holder_ = P::columnWidget(&routeColumn, 4, this);
    for (int d = 0; d < 4; ++d) {
        routes_[d] = new NavyPicker(QString::fromLatin1(directionNames[d]), {}, routes_holder_);
        connect(routes_[d], &NavyPicker::selectionChanged, this, [this, d](const QVariant& v) {
            const auto target = v.toString().isEmpty() ? std::nullopt : UUID::parse(v.toString().toStdString());
            FieldCommands::write(model_, MenuFields::buttonRoute(menuID_, buttonID_, routeField(d)), target);
        });
        routeColumn->addWidget(routes_[d]);
    }
    routes_holder_->setVisible(false);
    column->addWidget(routes_holder_);
    connect(routing_, &QToolButton::toggled, this, [this](bool open) {
        routing_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        routes_holder_->setVisible(open);
    });

    connect(&model_, &AppModel::projectChanged, this, &ButtonEditor::refresh);
    refresh();
}

void ButtonEditor::refresh() {
    const DiscMenu* m = menuAt(model_, menuIndex_);
    const MenuButton* b = nullptr;
    if (m)
        for (const MenuButton& candidate : m->buttons)
            if (candidate.id == buttonID_) b = &candidate;
    DetailsParts::showWhilePresent(this, b != nullptr);
    if (!b) return;
    const MenuElement* only = b->elementIDs.size() == 1 ? m->element(b->elementIDs.front()) : nullptr;
    name_->setVisible(!(only && only->kind.isText()));
    Bound::showText(name_, QString::fromStdString(b->name));
    action_->setValue(b->target);
    Bound::showChecked(default_, m->defaultButton == b->id);
    QVector<NavyPicker::Option> choices{{QString(), QStringLiteral("Automatic")}};
    for (const MenuButton& other : m->buttons)
        if (other.id != b->id) choices.push_back({QString::fromStdString(other.id.text()), QString::fromStdString(other.name)});
    for (int d = 0; d < 4; ++d) {
        const QSignalBlocker block(routes_[d]);
        routes_[d]->setOptions(choices);
        const auto& route = b->*routeField(d);
        routes_[d]->setSelection(route ? QString::fromStdString(route->text()) : QString());
    }
}

// ---- the arrange bar

namespace {

class ArrangeIcon : public QToolButton {
public:
    ArrangeIcon(const QString& symbol, QWidget* parent) : QToolButton(parent), symbol_(symbol) { setFixedSize(26, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isEnabled() ? 1 : disabledOpacity);
        p.setPen(hasFocus() ? QPen(tamberBlue, 1) : Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.11f, 0.16f, 0.32f));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        paintSymbol(p, symbol_, QRectF(width() / 2.0 - 6.5, height() / 2.0 - 6.5, 13, 13), Qt::white);
    }

private:
    QString symbol_;
};

} // namespace

ArrangeBar::ArrangeBar(AppModel& model, UUID menuID, std::vector<UUID> ids, QWidget* parent) : QWidget(parent) {
    struct Item {
        const char* symbol;
        const char* help;
        Arrange how;
        bool gapBefore;
    };
    const Item rows[2][6] = {
        {{"align.horizontal.left", "Line up their left edges", Arrange::left, false},
         {"align.horizontal.center", "Line up their middles, across", Arrange::centre, false},
         {"align.horizontal.right", "Line up their right edges", Arrange::right, false},
         {"align.vertical.top", "Line up their tops", Arrange::top, true},
         {"align.vertical.center", "Line up their middles, down", Arrange::middle, false},
         {"align.vertical.bottom", "Line up their bottoms", Arrange::bottom, false}},
        {{"distribute.horizontal.center", "Equal gaps across (3 or more; the outer two stay)", Arrange::distributeAcross, false},
         {"distribute.vertical.center", "Equal gaps down (3 or more; the outer two stay)", Arrange::distributeDown, false},
         {"arrow.left.and.right.square", "Make them all as wide as the widest", Arrange::sameWidth, true},
         {"arrow.up.and.down.square", "Make them all as tall as the tallest", Arrange::sameHeight, false},
         {"rectangle.center.inset.filled", "Centre each on the menu, across", Arrange::centreOnMenu, true},
         {nullptr, nullptr, Arrange::left, false}}};
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const auto& items : rows) {
        auto* line = P::row(4);
        for (const Item& item : items) {
            if (!item.symbol) break;
            if (item.gapBefore) line->addSpacing(8);
            auto* b = new ArrangeIcon(QString::fromLatin1(item.symbol), this);
            b->setToolTip(QString::fromUtf8(item.help));
            b->setAccessibleName(QString::fromUtf8(item.help));
            const bool spacing = item.how == Arrange::distributeAcross || item.how == Arrange::distributeDown;
            b->setEnabled(!spacing || ids.size() >= 3);
            connect(b, &QToolButton::clicked, this,
                    [&model, menuID, ids, how = item.how] { model.elements().arrange(menuID, ids, how); });
            line->addWidget(b);
            buttons_.push_back(b);
        }
        line->addStretch(1);
        column->addLayout(line);
    }
}

// ---- the element inspector

ElementInspector::ElementInspector(AppModel& model, int menuIndex, std::vector<UUID> ids, QWidget* parent)
    : QWidget(parent), model_(model), menuIndex_(menuIndex), ids_(std::move(ids)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    layers_ = new LayersSection(model_, menuIndex_, this);
    column->addWidget(layers_);
    buttonHolder_ = P::columnWidget(nullptr, 4);
    buttonSection_ = new InspectorSection(QStringLiteral("Button"), buttonHolder_, this);
    column->addWidget(buttonSection_);
    middle_ = P::columnWidget(nullptr, 0, this);
    column->addWidget(middle_);
    column->addWidget(P::divider(this));

    auto* remove = new NavyButton(QStringLiteral("Delete"), QStringLiteral("trash"));
    remove->setToolTip(QStringLiteral("Take the selected layers off the menu (Undo brings them back; locked layers stay)"));
    auto* duplicate = new NavyButton(QStringLiteral("Duplicate"), QStringLiteral("plus.square.on.square"));
    duplicate->setToolTip(QStringLiteral(
        "A copy, a little down and right (Ctrl+D, or right-click on the menu). Ctrl+C and Ctrl+V copy to another menu."));
    toFront_ = new NavyButton(QStringLiteral("To Front"));
    toFront_->setToolTip(QStringLiteral("In front of every other layer (as far as locked layers allow)"));
    toBack_ = new NavyButton(QStringLiteral("To Back"));
    toBack_->setToolTip(QStringLiteral("Behind every other layer, just above the locked background"));
    const auto menuID = [this]() -> std::optional<UUID> {
        const DiscMenu* m = menuAt(model_, menuIndex_);
        return m ? std::optional(m->id) : std::nullopt;
    };
    constexpr long long far = 4611686018427387903LL;  // 2^62 − 1: as far as the list allows
    connect(remove, &NavyButton::clicked, this, [this, menuID] {
        if (auto id = menuID()) model_.elements().deleteElements(*id, ids_);
    });
    connect(duplicate, &NavyButton::clicked, this, [this, menuID] {
        if (auto id = menuID()) model_.elements().duplicateElements(*id, ids_, ElementCommands::Placement::offset);
    });
    connect(toFront_, &NavyButton::clicked, this, [this, menuID] {
        if (auto id = menuID()) model_.elements().moveLayer(*id, ids_.front(), far);
    });
    connect(toBack_, &NavyButton::clicked, this, [this, menuID] {
        if (auto id = menuID()) model_.elements().moveLayer(*id, ids_.front(), -far);
    });
    column->addWidget(P::buttonGrid({remove, duplicate, toFront_, toBack_}, 2, this));
    toFront_->setVisible(ids_.size() == 1);
    toBack_->setVisible(ids_.size() == 1);

    connect(&model_, &AppModel::projectChanged, this, &ElementInspector::refresh);
    refresh();
}

void ElementInspector::refresh() {
    const DiscMenu* m = menuAt(model_, menuIndex_);
    DetailsParts::showWhilePresent(this, m != nullptr);
    if (!m) return;

    // The Button section.
    const auto section = DetailsLogic::buttonSection(*m, ids_, model_.elements().buttonProblem(*m, ids_));
    QString key;
    if (const auto* edit = std::get_if<DetailsLogic::EditButton>(&section))
        key = "edit " + QString::fromStdString(edit->button.text());
    else if (std::holds_alternative<DetailsLogic::ButtonProblem>(section))
        key = "problem";
    else
        key = "make";
    if (buttonWatch_.changed({key})) {
        for (auto* child : buttonHolder_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            child->hide();
            child->deleteLater();
        }
        buttonEditor_ = nullptr;
        make_ = nullptr;
        buttonNote_ = problem_ = nullptr;
        auto* holder = buttonHolder_->layout();
        if (const auto* edit = std::get_if<DetailsLogic::EditButton>(&section)) {
            buttonEditor_ = new ButtonEditor(model_, menuIndex_, edit->button, buttonHolder_);
            holder->addWidget(buttonEditor_);
        } else if (std::holds_alternative<DetailsLogic::ButtonProblem>(section)) {
            problem_ = P::note(QString(), buttonHolder_, systemOrange, 11);
            holder->addWidget(problem_);
        } else {
            make_ = new NavyButton(QString(), QStringLiteral("hand.tap"), buttonHolder_);
            make_->setOn(true);
            connect(make_, &NavyButton::clicked, this, [this] {
                if (const DiscMenu* now = menuAt(model_, menuIndex_)) model_.elements().makeButton(now->id, ids_);
            });
            auto* line = P::row();
            auto* lineHolder = new QWidget(buttonHolder_);
            lineHolder->setLayout(line);
            line->addWidget(make_);
            line->addStretch(1);
            holder->addWidget(lineHolder);
            buttonNote_ = P::note(QStringLiteral("Some of these are already in a button; they will move to the new one."),
                                  buttonHolder_);
            holder->addWidget(buttonNote_);
        }
    }
    if (const auto* problem = std::get_if<DetailsLogic::ButtonProblem>(&section); problem && problem_)
        problem_->setText(problem->text);
    if (const auto* make = std::get_if<DetailsLogic::MakeButton>(&section); make && make_) {
        make_->setText(make->title);
        make_->setAccessibleName(make->title);
        buttonNote_->setVisible(make->note);
    }

    // The single element's editor, or the selection's names with the arrange bar.
    std::vector<const MenuElement*> found;
    for (const UUID& id : ids_)
        if (const MenuElement* e = m->element(id)) found.push_back(e);
    const QString middleKey = found.size() == 1 ? "one " + QString::fromStdString(found.front()->id.text())
                                                : QStringLiteral("several");
    if (middleWatch_.changed({middleKey})) {
        for (auto* child : middle_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            child->hide();
            child->deleteLater();
        }
        single_ = nullptr;
        arrange_ = nullptr;
        summary_ = nullptr;
        if (found.size() == 1) {
            single_ = new SingleElementEditor(model_, menuIndex_, found.front()->id, middle_);
            middle_->layout()->addWidget(single_);
        } else {
            QVBoxLayout* inside = nullptr;
            auto* content = P::columnWidget(&inside, 6);
            summary_ = P::note(QString(), content, {}, 11);
            inside->addWidget(summary_);
            arrange_ = new ArrangeBar(model_, m->id, ids_, content);
            inside->addWidget(arrange_);
            middle_->layout()->addWidget(new InspectorSection(QStringLiteral("Selection"), content, middle_));
        }
    }
    if (summary_) {
        QStringList names;
        for (const MenuElement* e : found) names << QString::fromStdString(e->name);
        summary_->setText(QString::number(found.size()) + " elements: " + names.join(", "));
    }
}

} // namespace tamber::ui
