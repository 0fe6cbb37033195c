#include "ui/details/BoundValues.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamber::ui::Bound {

const DiscMenu* menuAt(const AppModel& model, int index) {
    const auto& project = model.openProject();
    if (!project || index < 0 || size_t(index) >= project->menus.size()) return nullptr;
    return &project->menus[size_t(index)];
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

namespace {

void holdPlace(QWidget* row, bool hold) {
    QSizePolicy policy = row->sizePolicy();
    policy.setRetainSizeWhenHidden(hold);
    row->setSizePolicy(policy);
}

} // namespace

bool RowColumn::extend(const QStringList& keys, const std::function<QWidget*(int)>& make) {
    if (keys.size() <= keys_.size() || int(rows_.size()) != keys_.size() ||
        !std::equal(keys_.begin(), keys_.end(), keys.begin()))
        return false;
    // On screen, the column grows to take the new rows before it lays anything out: laid out at
    // its old height first, it would squeeze every row above them, each laid out again as it
    // grows. The new rows hold their place unseen until then.
    const bool growFirst = isVisible();
    if (growFirst) column_->setEnabled(false);
    QList<QPointer<QWidget>> added;
    for (int i = int(rows_.size()); i < keys.size(); ++i) {
        QWidget* row = make(i);
        rows_.push_back(row);
        if (growFirst) {
            holdPlace(row, true);
            row->hide();
            added.push_back(row);
        }
        column_->addWidget(row);
    }
    keys_ = keys;
    if (!growFirst) return true;
    QTimer::singleShot(0, this, [this, added] {
        for (const auto& row : added) {
            if (!row) continue;
            holdPlace(row, false);
            row->show();
        }
        // All laid out at once, at the height the column has grown to.
        column_->setEnabled(true);
        column_->activate();
    });
    return true;
}

} // namespace tamber::ui::Bound
