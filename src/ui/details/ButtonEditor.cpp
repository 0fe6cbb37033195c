/*
 * Edits one menu button: its name, action, default state and arrow-key routes. Each control writes
 * through a command or field addressed by menuID_ and buttonID_, and refresh(), run on
 * projectChanged, puts the stored button back into the controls. Refreshing must not look like
 * typing or choosing, so the name, the check box and the routes either listen to a signal that
 * ignores it or are filled with their signals blocked. The routes sit in a fold that starts
 * closed.
 */
#include "ui/details/ButtonEditor.h"

#include "editor/ElementCommands.h"
#include "editor/FieldCommands.h"
#include "editor/MenuFields.h"
#include "ui/details/DetailsParts.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavyPicker.h"
#include "ui/widgets/TargetPicker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamber::ui {

namespace P = DetailsParts;

namespace {

using Bound::menuAt;

// In the order of routeField's cases: position 2 is Left here and &MenuButton::left there.
const char* directionNames[4] = {"Up", "Down", "Left", "Right"};

// A pointer to the member, not its value, lets one loop and one handler serve all four directions,
// for reading in refresh() and for writing through buttonRoute.
std::optional<UUID> MenuButton::*routeField(int direction) {
    switch (direction) {
    case 0: return &MenuButton::up;
    case 1: return &MenuButton::down;
    case 2: return &MenuButton::left;
    default: return &MenuButton::right;
    }
}

} // namespace

ButtonEditor::ButtonEditor(AppModel& model, int menuIndex, UUID buttonID, QWidget* parent)
    : QWidget(parent), model_(model), menuIndex_(menuIndex), buttonID_(buttonID) {
    if (const DiscMenu* m = menuAt(model_, menuIndex_)) menuID_ = m->id;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    name_ = new TextField(this);
    name_->setPlaceholderText(QStringLiteral("Button name"));
    name_->setAccessibleName(QStringLiteral("Button name"));
    // textEdited comes from the user's typing, not from setText, so refresh() cannot write the
    // name back. Each keystroke is a write.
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
    // toggled also fires on setChecked, unlike clicked; refresh() therefore goes through
    // showChecked, which blocks it.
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
            // The empty value stands for Automatic and clears the route; other values are the id
            // text of a button, as refresh() fills them in.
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

// Finds the button again by id on each call, since pointers into the project may not outlive a
// change; without it the editor is reported absent and the controls stay as they are.
void ButtonEditor::refresh() {
    const DiscMenu* m = menuAt(model_, menuIndex_);
    const MenuButton* b = nullptr;
    if (m)
        for (const MenuButton& candidate : m->buttons)
            if (candidate.id == buttonID_) b = &candidate;
    DetailsParts::showWhilePresent(this, b != nullptr);
    if (!b) return;
    const MenuElement* only = b->elementIDs.size() == 1 ? m->element(b->elementIDs.front()) : nullptr;
    // A button made of a single text element hides its name field; one with several elements,
    // none, or one that is not text shows it.
    name_->setVisible(!(only && only->kind.isText()));
    Bound::showText(name_, QString::fromStdString(b->name));
    action_->setValue(b->target);
    Bound::showChecked(default_, m->defaultButton == b->id);
    // The button itself is left out: among A, B and C, the editor of B offers Automatic, A and C.
    QVector<NavyPicker::Option> choices{{QString(), QStringLiteral("Automatic")}};
    for (const MenuButton& other : m->buttons)
        if (other.id != b->id) choices.push_back({QString::fromStdString(other.id.text()), QString::fromStdString(other.name)});
    for (int d = 0; d < 4; ++d) {
        // Replacing the options may move the selection, and an unblocked selectionChanged would
        // write that to the project as a route.
        const QSignalBlocker block(routes_[d]);
        routes_[d]->setOptions(choices);
        const auto& route = b->*routeField(d);
        routes_[d]->setSelection(route ? QString::fromStdString(route->text()) : QString());
    }
}

} // namespace tamber::ui
