/*
 * Builds the File, Edit and Disc menus from the rows of ActionsLogic and carries out their
 * commands. A triggered action goes to run, which works the enabled states out again, stops at a
 * disabled action, and otherwise calls the model, the build controller, an import panel or a hook.
 * Cut, copy, paste and select all go to the focused text field if there is one, else to the
 * project. An event filter on the whole application lends a few actions to sheets and holds some
 * shortcuts back from text fields.
 */
#include "ui/shell/MenuBar.h"

#include "editor/AppModel.h"
#include "editor/BuildController.h"
#include "editor/DiscCommands.h"
#include "editor/ElementCommands.h"
#include "ui/widgets/ImportPanels.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tamber::ui {

using ActionsLogic::Command;
using ActionsLogic::Menu;

namespace {

// Built from pointer and length, since a string_view need not end in a zero byte.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The shortcuts that reach the project even from inside a text field.
bool projectShortcut(const QKeyEvent& key) {
    // Holds the key together with its modifiers, so the comparison is with the whole shortcut. The
    // shortcut texts come from the command table, so a change made there is followed here.
    const QKeySequence pressed(key.keyCombination());
    for (Command command : {Command::undo, Command::redo, Command::duplicate})
        if (pressed == QKeySequence(qs(ActionsLogic::row(command).shortcut))) return true;
    return false;
}

} // namespace

// The bar is the parent and deletes this object. The model, the builder and the prompter are held
// by reference and must outlive it.
MenuBar::MenuBar(QMenuBar& bar, AppModel& model, BuildController& builder, Prompter& prompter, Hooks hooks)
    : QObject(&bar), model_(model), builder_(builder), prompter_(prompter), hooks_(std::move(hooks)) {
    const std::map<Menu, QMenu*> menus = {{Menu::file, bar.addMenu(QStringLiteral("&File"))},
                                          {Menu::edit, bar.addMenu(QStringLiteral("&Edit"))},
                                          {Menu::disc, bar.addMenu(QStringLiteral("&Disc"))}};
    for (const ActionsLogic::Row& row : ActionsLogic::rows()) {
        // at throws for a menu that is not in the map above: a new Menu value needs its QMenu
        // there before a row may use it.
        QMenu* menu = menus.at(row.menu);
        if (row.ruleBefore) menu->addSeparator();
        QAction* action = menu->addAction(qs(row.text));
        if (!row.shortcut.empty()) action->setShortcut(QKeySequence(qs(row.shortcut)));
        // Works from whichever window of the application is active, not only from the one that
        // holds the bar.
        action->setShortcutContext(Qt::ApplicationShortcut);
        // Lets a platform with an application menu, such as macOS, move the item there.
        if (row.command == Command::quit) action->setMenuRole(QAction::QuitRole);
        // The command is copied into the lambda, which outlives the loop's row.
        connect(action, &QAction::triggered, this, [this, command = row.command] { run(command); });
        actions_[row.command] = action;
    }
    for (const auto& [menu, widget] : menus) connect(widget, &QMenu::aboutToShow, this, &MenuBar::refresh);

    for (auto changed : {&AppModel::projectChanged, &AppModel::projectFileChanged, &AppModel::selectionChanged,
                         &AppModel::clipboardChanged, &AppModel::journalChanged})
        connect(&model_, changed, this, &MenuBar::refresh);
    connect(qApp, &QApplication::focusChanged, this, &MenuBar::refresh);
    // Installed on the application, the filter sees the events of its widgets in every window,
    // sheets included.
    qApp->installEventFilter(this);
    // Comes after the loop because refresh looks Undo and Redo up with at, which throws while they
    // are not in actions_.
    refresh();
}

bool MenuBar::textEditing() {
    // Null when nothing has the focus; each cast below then gives null too, and the answer is
    // false.
    QWidget* focused = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focused) || qobject_cast<QTextEdit*>(focused) ||
           qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QAbstractSpinBox*>(focused);
}

ActionsLogic::State MenuBar::state() const {
    const Selection& selection = model_.selection();
    // Any selection that is not of elements counts as 0 selected elements.
    return {.hasProject = model_.openProject().has_value(),
            .textEditing = textEditing(),
            .canUndo = model_.undoName().has_value(),
            .canRedo = model_.redoName().has_value(),
            .selectedElements = selection.kind == Selection::Kind::elements ? selection.elements.size() : 0};
}

void MenuBar::refresh() {
    const ActionsLogic::State now = state();
    for (const auto& [command, action] : actions_) action->setEnabled(ActionsLogic::enabled(command, now));
    // With nothing to undo the name passed on is empty, so undoText alone decides how the plain
    // text looks.
    actions_.at(Command::undo)->setText(qs(ActionsLogic::undoText("Undo", model_.undoName().value_or(""))));
    actions_.at(Command::redo)->setText(qs(ActionsLogic::undoText("Redo", model_.redoName().value_or(""))));
}

void MenuBar::sendToField(FieldEdit edit) {
    QWidget* focused = QApplication::focusWidget();
    // The field classes share these four method names but no base class that declares them, so the
    // lambda is generic and is compiled for each class.
    const auto apply = [edit](auto* field) {
        switch (edit) {
        case FieldEdit::cut: field->cut(); break;
        case FieldEdit::copy: field->copy(); break;
        case FieldEdit::paste: field->paste(); break;
        case FieldEdit::selectAll: field->selectAll(); break;
        }
    };
    if (auto* line = qobject_cast<QLineEdit*>(focused)) return apply(line);
    if (auto* text = qobject_cast<QTextEdit*>(focused)) return apply(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) return apply(plain);
    auto* spin = qobject_cast<QAbstractSpinBox*>(focused);
    if (!spin) return;
    // Select all is public on a spin box and needs no key.
    if (edit == FieldEdit::selectAll) return spin->selectAll();
    // A spin box keeps its line edit to itself: the edit reaches it as the key that asks for it.
    const QKeySequence::StandardKey key = edit == FieldEdit::cut    ? QKeySequence::Cut
                                          : edit == FieldEdit::copy ? QKeySequence::Copy
                                                                    : QKeySequence::Paste;
    // The first key combination the platform binds to the standard key, so the spin box gets the
    // one it expects there.
    const QKeyCombination combination = QKeySequence(key)[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    // sendEvent returns only after the event is handled, so an event on the stack will do.
    QApplication::sendEvent(spin, &press);
}

void MenuBar::run(Command command) {
    // The states are worked out anew so that the check below judges the present state, also when
    // run is called without a menu having been opened.
    refresh();
    if (!actions_.at(command)->isEnabled()) return;
    // A copy, because the calls below can change the model's selection while its id and elements
    // are still needed.
    const Selection selection = model_.selection();
    const bool editing = textEditing();
    switch (command) {
    case Command::closeProject: model_.close(); break;
    case Command::importMedia: ImportPanels::media(model_, prompter_); break;
    case Command::newSlideshow: ImportPanels::slideshow(model_, prompter_); break;
    case Command::projectSettings: model_.setSelection(Selection::none()); break;
    case Command::changeDiscType: model_.window().setShowChangeType(true); break;
    case Command::newMenu: model_.window().setShowNewMenu(true); break;
    case Command::save: model_.saveProject(); break;
    case Command::saveAs: ImportPanels::saveAs(model_, prompter_); break;
    case Command::quit:
        // Calling an empty std::function throws, so a hook that was not given is passed over.
        if (hooks_.quit) hooks_.quit();
        break;
    case Command::undo: model_.undo(); break;
    case Command::redo: model_.redo(); break;
    case Command::cut:
        if (editing) sendToField(FieldEdit::cut);
        else if (selection.kind == Selection::Kind::elements) {
            // Copy comes before delete: afterwards the elements would no longer be there to copy.
            model_.elements().copyElements(selection.id, selection.elements);
            model_.elements().deleteElements(selection.id, selection.elements);
        }
        break;
    case Command::copy:
        if (editing) sendToField(FieldEdit::copy);
        else if (selection.kind == Selection::Kind::elements) model_.elements().copyElements(selection.id, selection.elements);
        break;
    case Command::paste:
        if (editing) sendToField(FieldEdit::paste);
        else if (const auto menu = selection.menuID()) model_.elements().pasteElements(*menu);
        break;
    // Does not ask about the focus, unlike cut, copy and paste; the enabled check above is its
    // only gate.
    case Command::duplicate: model_.elements().duplicateElements(selection.id, selection.elements, ElementCommands::Placement::offset); break;
    case Command::selectAll:
        if (editing) sendToField(FieldEdit::selectAll);
        else if (const auto& project = model_.openProject())
            if (auto all = ActionsLogic::selectAll(*project, selection)) model_.setSelection(std::move(*all));
        break;
    case Command::previewDisc:
        model_.window().requestPreview();
        if (hooks_.openPreview) hooks_.openPreview();
        break;
    case Command::connections: model_.window().setShowConnections(true); break;
    case Command::checkProject:
        model_.window().setShowBuild(true);
        builder_.check(model_);
        break;
    case Command::buildDisc: model_.window().setShowBuild(true); break;
    case Command::makeDiscArt: model_.disc().makeDiscArt(); break;
    }
    refresh();
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
    // A sheet blocks the window whose menu bar holds the actions; the commands that make sense over
    // any sheet are given to the sheet itself, so their shortcuts still reach them.
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("sheet"))
        if (auto* sheet = qobject_cast<QWidget*>(watched); sheet && sheet->isWindow())
            for (Command command : {Command::quit, Command::save, Command::undo, Command::redo})
                sheet->addAction(actions_.at(command));
    // A field claims Ctrl+Z and its kin before the menu bar sees them; these three are the project's.
    if (event->type() == QEvent::ShortcutOverride && textEditing() &&
        projectShortcut(*static_cast<QKeyEvent*>(event))) {
        // The field never sees the override and so cannot accept it; Qt then goes on to match the
        // key against the shortcuts.
        event->ignore();
        return true;
    }
    // Everything else travels on, including the Show event of a sheet that has just been given its
    // actions.
    return QObject::eventFilter(watched, event);
}

} // namespace tamber::ui
