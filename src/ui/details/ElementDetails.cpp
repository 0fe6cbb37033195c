/*
 * Builds the inspector for a set of selected menu elements and keeps it in step with the project.
 * The constructor lays out the frame once: layer list, button section, middle part and action
 * buttons. refresh() runs at the end of construction and on each projectChanged; it looks the menu
 * up again by its index and swaps the contents of two holders when their KeyWatch sees a new key.
 * Otherwise the widgets stay and just their texts are updated. The ids are fixed for the
 * inspector's life, while the elements behind them are looked up anew.
 */
#include "ui/details/ElementDetails.h"

#include "editor/ElementCommands.h"
#include "ui/details/ArrangeBar.h"
#include "ui/details/DetailsLogic.h"
#include "ui/details/DetailsParts.h"
#include "ui/details/LayerList.h"
#include "ui/details/SingleElementDetails.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/NavyButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tamber::ui {

namespace P = DetailsParts;

namespace {

using Bound::menuAt;

} // namespace

// The parts that depend on the project go into buttonHolder_ and middle_, which start empty. The
// refresh() at the end fills them, so it must come after both holders and their layouts exist.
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
    // Asked at each click rather than once here, since the index may have no menu behind it by
    // then; the action then does nothing.
    const auto menuID = [this]() -> std::optional<UUID> {
        const DiscMenu* m = menuAt(model_, menuIndex_);
        return m ? std::optional(m->id) : std::nullopt;
    };
    // About half the range of long long, so negating it or adding a layer's position to it cannot
    // overflow.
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
    // Both actions move ids_.front() alone, so they are offered for exactly one id; front() of an
    // empty list would be undefined. ids_ does not change later, so refresh() need not repeat
    // this.
    toFront_->setVisible(ids_.size() == 1);
    toBack_->setVisible(ids_.size() == 1);

    connect(&model_, &AppModel::projectChanged, this, &ElementInspector::refresh);
    refresh();
}

// The keys decide between rebuilding and updating in place. Rebuilding on every projectChanged
// would destroy an editor while it is in use.
void ElementInspector::refresh() {
    const DiscMenu* m = menuAt(model_, menuIndex_);
    DetailsParts::showWhilePresent(this, m != nullptr);
    if (!m) return;

    // The Button section.
    const auto section = DetailsLogic::buttonSection(*m, ids_, model_.elements().buttonProblem(*m, ids_));
    // One key for each kind of content. For an existing button the key also names the button, so
    // going from one button to another replaces the editor. The problem's text and the offer's
    // title are left out of the key and written further down.
    QString key;
    if (const auto* edit = std::get_if<DetailsLogic::EditButton>(&section))
        key = "edit " + QString::fromStdString(edit->button.text());
    else if (std::holds_alternative<DetailsLogic::ButtonProblem>(section))
        key = "problem";
    else
        key = "make";
    if (buttonWatch_.changed({key})) {
        // The old children go through deleteLater() because this can run inside a signal from one
        // of them, as when a click on make_ changes the project; deleting the sender at once would
        // pull it from under its own call. They are hidden first, as they stay in the holder until
        // the event loop deletes them.
        for (auto* child : buttonHolder_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            child->hide();
            child->deleteLater();
        }
        // Cleared before the new content is made: the updates below test these pointers and
        // buttonEditor() hands one out, so none may point at a widget that waits for deletion.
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
    // Done on each refresh, rebuilt or not, since one problem can give way to another while the
    // key stays the same.
    if (const auto* problem = std::get_if<DetailsLogic::ButtonProblem>(&section); problem && problem_)
        problem_->setText(problem->text);
    if (const auto* make = std::get_if<DetailsLogic::MakeButton>(&section); make && make_) {
        make_->setText(make->title);
        make_->setAccessibleName(make->title);
        buttonNote_->setVisible(make->note);
    }

    // The single element's editor, or the selection's names with the arrange bar.
    std::vector<const MenuElement*> found;
    // Ids whose element is gone are passed over: with three ids and one element left, found holds
    // one entry and that element gets its own editor.
    for (const UUID& id : ids_)
        if (const MenuElement* e = m->element(id)) found.push_back(e);
    // One element brings its id into the key, so a different one gets a new editor. The other key
    // covers two or more and also none; going from three found to two keeps the widgets and
    // changes the summary alone.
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
    // Set in the layout for several elements and null in the one for a single element. Written
    // each time so that a renamed or deleted element shows without a rebuild; Title and Play give
    // "2 elements: Title, Play".
    if (summary_) {
        QStringList names;
        for (const MenuElement* e : found) names << QString::fromStdString(e->name);
        summary_->setText(QString::number(found.size()) + " elements: " + names.join(", "));
    }
}

} // namespace tamber::ui
