#include "ui/details/BoundValues.h"

#include <QAbstractButton>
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

double whole(double value, double otherwise) {
    if (!std::isfinite(value)) return otherwise;
    return std::round(value);
}

void showText(QLineEdit* field, const QString& text) {
    if (auto* stored = qobject_cast<StoredField*>(field)) {
        stored->showStored(text);
        return;
    }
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
