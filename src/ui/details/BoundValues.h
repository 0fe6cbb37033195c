#pragma once
// How the inspectors read and write the open project. Each control is bound to a place in the
// project that is found again, by id, every time it is read or written, so a write for a menu,
// element or button that has gone changes nothing. A value's setter is either one undo step of
// its own (`edited`: check boxes, choices, numbers committed with Return) or a keyed change
// (`changed`: typing, sliders, colour wells), whose run of changes less than 2 s apart from the
// same control is one step.
//
// The inspectors are long-lived: they are shown again from the project after every change. The
// helpers here show a value without sending it back (under a QSignalBlocker), never overwrite
// the text of the field the user is typing in, and rebuild a column of rows only when the ids
// the rows stand for change.
#include "editor/AppModel.h"
#include "model/Project.h"
#include "ui/widgets/StoredField.h"

#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace tamber::ui::Bound {

// ---- finding things again
const DiscMenu* menu(const Project& project, const UUID& id);
// The open project's menu at that position; none without a project or past its menus.
const DiscMenu* menuAt(const AppModel& model, int index);
DiscMenu* menu(Project& project, const UUID& id);
const MenuElement* element(const Project& project, const UUID& menuID, const UUID& elementID);
MenuElement* element(Project& project, const UUID& menuID, const UUID& elementID);
const MenuButton* button(const Project& project, const UUID& menuID, const UUID& buttonID);
MenuButton* button(Project& project, const UUID& menuID, const UUID& buttonID);

// Where a value lives: `read` gives none and `write` returns false (changing nothing) when the
// thing it belongs to is gone.
template <class T>
struct Place {
    std::function<std::optional<T>(const Project&)> read;
    std::function<bool(Project&, const T&)> write;
};

// A bound value: the current value (none without a project or target) and its setter.
template <class T>
struct Value {
    std::function<std::optional<T>()> get;
    std::function<void(const T&)> set;
};

// A setter that is one undo step (the merging run ends; no step when nothing changed).
template <class T>
Value<T> edited(AppModel& model, std::string step, Place<T> place) {
    Value<T> value;
    value.get = [&model, read = place.read]() -> std::optional<T> {
        const auto& project = model.openProject();
        if (!project) return std::nullopt;
        return read(*project);
    };
    value.set = [&model, step = std::move(step), write = place.write](const T& v) {
        model.edit(step, [&](Project& p) { write(p, v); });
    };
    return value;
}

// A setter that is a keyed change: merged with the control's previous change within 2 s. The
// place the value is bound at tells controls with the same key apart.
template <class T>
Value<T> changed(AppModel& model, std::string step, std::string key, Place<T> place,
                 std::source_location where = std::source_location::current()) {
    Value<T> value = edited(model, step, place);
    value.set = [&model, step = std::move(step), key = std::move(key), write = place.write, where](const T& v) {
        model.change(step, key, [&](Project& p) { write(p, v); }, where);
    };
    return value;
}

// A field of a menu, found by the menu's id.
template <class T>
Place<T> menuField(UUID menuID, T DiscMenu::*field) {
    return {[menuID, field](const Project& p) -> std::optional<T> {
                const auto* m = menu(p, menuID);
                if (!m) return std::nullopt;
                return m->*field;
            },
            [menuID, field](Project& p, const T& v) {
                auto* m = menu(p, menuID);
                if (!m) return false;
                m->*field = v;
                return true;
            }};
}

// A field of an element, found by the menu's and the element's ids.
template <class T>
Place<T> elementField(UUID menuID, UUID elementID, T MenuElement::*field) {
    return {[menuID, elementID, field](const Project& p) -> std::optional<T> {
                const auto* e = element(p, menuID, elementID);
                if (!e) return std::nullopt;
                return e->*field;
            },
            [menuID, elementID, field](Project& p, const T& v) {
                auto* e = element(p, menuID, elementID);
                if (!e) return false;
                e->*field = v;
                return true;
            }};
}

// A change of one element, applied to the element found by ids; false when it is gone.
bool onElement(Project& project, const UUID& menuID, const UUID& elementID,
               const std::function<void(Project&, DiscMenu&, MenuElement&)>& body);
bool onMenu(Project& project, const UUID& menuID, const std::function<void(Project&, DiscMenu&)>& body);

// ---- numbers (reading and showing them: ui/widgets/StoredField.h)
using ui::numberText;
using ui::readNumber;
using ui::NumberField;
// Rounded to a whole number, halves away from zero; a value that is not finite gives `otherwise`.
double whole(double value, double otherwise = 0);

// ---- showing values
// Sets a field's text without sending it back; the field the user types in keeps its text and
// cursor. A field bound to a stored value (ui/widgets/StoredField.h) shows a new stored value
// even while it has the focus, as after an undo.
void showText(QLineEdit* field, const QString& text);
// Sets a check box or toggle without sending it back.
void showChecked(QAbstractButton* box, bool on);
// Runs `show` on the widget with its signals blocked.
template <class W, class F>
void quietly(W* widget, F&& show) {
    const QSignalBlocker block(widget);
    std::forward<F>(show)();
}

// A column of rows made again only when the ids they stand for change: `sync` compares the keys
// with those of the rows shown and, when they differ (in number or order), deletes the rows and
// makes new ones with `make` (its argument: the row's position). It answers whether it rebuilt;
// either way the rows can then be refreshed in place.
class RowColumn : public QWidget {
    Q_OBJECT
public:
    explicit RowColumn(int spacing = 2, QWidget* parent = nullptr);

    bool sync(const QStringList& keys, const std::function<QWidget*(int)>& make);
    int count() const { return int(rows_.size()); }
    QWidget* row(int position) const { return rows_.at(size_t(position)); }
    const QStringList& keys() const { return keys_; }

private:
    QVBoxLayout* column_;
    QStringList keys_;
    std::vector<QWidget*> rows_;
};

// Whether a list of keys changed since the last call, remembering the new one: for sections
// that rebuild something other than a column.
class KeyWatch {
public:
    bool changed(const QStringList& keys) {
        if (seen_ && keys == keys_) return false;
        keys_ = keys;
        seen_ = true;
        return true;
    }

private:
    QStringList keys_;
    bool seen_ = false;
};

} // namespace tamber::ui::Bound
