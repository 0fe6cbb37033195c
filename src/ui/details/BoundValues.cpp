#include "ui/details/BoundValues.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace tamber::ui::Bound {

namespace {

template <class List, class Id>
auto* findIn(List& list, const Id& id) {
    for (auto& item : list)
        if (item.id == id) return &item;
    return static_cast<std::remove_reference_t<decltype(*list.begin())>*>(nullptr);
}

} // namespace

const DiscMenu* menu(const Project& project, const UUID& id) { return findIn(project.menus, id); }

const DiscMenu* menuAt(const AppModel& model, int index) {
    const auto& project = model.openProject();
    if (!project || index < 0 || size_t(index) >= project->menus.size()) return nullptr;
    return &project->menus[size_t(index)];
}

DiscMenu* menu(Project& project, const UUID& id) {
    for (size_t i = 0; i < project.menus.size(); ++i)
        if (std::as_const(project.menus)[i].id == id) return &project.menus[i];
    return nullptr;
}

const MenuElement* element(const Project& project, const UUID& menuID, const UUID& elementID) {
    const auto* m = menu(project, menuID);
    return m ? m->element(elementID) : nullptr;
}

MenuElement* element(Project& project, const UUID& menuID, const UUID& elementID) {
    auto* m = menu(project, menuID);
    if (!m) return nullptr;
    for (size_t i = 0; i < m->elements.size(); ++i)
        if (std::as_const(m->elements)[i].id == elementID) return &m->elements[i];
    return nullptr;
}

const MenuButton* button(const Project& project, const UUID& menuID, const UUID& buttonID) {
    const auto* m = menu(project, menuID);
    return m ? findIn(m->buttons, buttonID) : nullptr;
}

MenuButton* button(Project& project, const UUID& menuID, const UUID& buttonID) {
    auto* m = menu(project, menuID);
    if (!m) return nullptr;
    for (size_t i = 0; i < m->buttons.size(); ++i)
        if (std::as_const(m->buttons)[i].id == buttonID) return &m->buttons[i];
    return nullptr;
}

bool onMenu(Project& project, const UUID& menuID, const std::function<void(Project&, DiscMenu&)>& body) {
    auto* m = menu(project, menuID);
    if (!m) return false;
    body(project, *m);
    return true;
}

bool onElement(Project& project, const UUID& menuID, const UUID& elementID,
               const std::function<void(Project&, DiscMenu&, MenuElement&)>& body) {
    auto* m = menu(project, menuID);
    if (!m) return false;
    auto* e = element(project, menuID, elementID);
    if (!e) return false;
    body(project, *m, *e);
    return true;
}

std::optional<double> readNumber(const QString& text, const QLocale& locale) {
    const QString typed = text.trimmed();
    bool ok = false;
    double value = locale.toDouble(typed, &ok);
    if (!ok) value = QLocale::c().toDouble(typed, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString numberText(double value, const QLocale& locale, int decimals) {
    if (!std::isfinite(value)) value = 0;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(value, 'f', decimals);
    if (decimals > 0) {
        // 12.50 reads 12.5 and 12.00 reads 12.
        const QString point = plain.decimalPoint();
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    if (text == "-0") text = "0";
    return text;
}

double whole(double value, double otherwise) {
    if (!std::isfinite(value)) return otherwise;
    return std::round(value);
}

NumberField::NumberField(const QString& accessibleName, int width, int decimals, QWidget* parent)
    : QLineEdit(parent), decimals_(decimals) {
    setAccessibleName(accessibleName);
    // As wide as asked, narrower when the column is.
    setMaximumWidth(width);
    setMinimumWidth(std::min(width, 36));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::returnPressed, this, &NumberField::commit);
    setText(numberText(value_, locale(), decimals_));
}

void NumberField::setValue(double value) {
    value_ = value;
    if (hasFocus()) return;
    showText(this, numberText(value, locale(), decimals_));
}

void NumberField::commit() {
    const auto typed = readNumber(text(), locale());
    if (!typed) {
        // Refused: the value stays and the field shows it again.
        const QSignalBlocker block(this);
        setText(numberText(value_, locale(), decimals_));
        selectAll();
        return;
    }
    emit committed(*typed);
    // The owner has set the stored value meanwhile (the project changes at once); the field
    // shows it, clamped or unchanged, though it keeps the focus.
    const QSignalBlocker block(this);
    setText(numberText(value_, locale(), decimals_));
    selectAll();
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    showText(this, numberText(value_, locale(), decimals_));
}

void showText(QLineEdit* field, const QString& text) {
    if (!field || field->text() == text) return;
    if (field->hasFocus()) return;
    const QSignalBlocker block(field);
    field->setText(text);
}

void showChecked(QAbstractButton* box, bool on) {
    if (!box || box->isChecked() == on) return;
    const QSignalBlocker block(box);
    box->setChecked(on);
}

RowColumn::RowColumn(int spacing, QWidget* parent) : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);
}

bool RowColumn::sync(const QStringList& keys, const std::function<QWidget*(int)>& make) {
    if (keys == keys_ && int(rows_.size()) == keys.size()) return false;
    for (auto* row : rows_) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    keys_ = keys;
    for (int i = 0; i < keys.size(); ++i) {
        QWidget* row = make(i);
        rows_.push_back(row);
        column_->addWidget(row);
    }
    return true;
}

} // namespace tamber::ui::Bound
