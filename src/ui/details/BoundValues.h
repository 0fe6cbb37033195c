#pragma once
// How the inspectors show the open project. They write it through the editor's command groups
// and fields (editor/FieldCommands.h), which find what they change again by id.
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
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace tamber::ui::Bound {

// The open project's menu at that position; none without a project or past its menus.
const DiscMenu* menuAt(const AppModel& model, int index);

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
    // When `keys` are the rows' keys with more after them, makes rows for those only (a column
    // filled over several turns) and answers true; otherwise changes nothing and answers false.
    bool extend(const QStringList& keys, const std::function<QWidget*(int)>& make);
    int count() const { return int(rows_.size()); }
    QWidget* row(int position) const { return rows_.at(size_t(position)); }
    const QStringList& keys() const { return keys_; }

private:
    QVBoxLayout* column_;
    QStringList keys_;
    std::vector<QWidget*> rows_;
};

} // namespace tamber::ui::Bound
