#include "ui/theme/NavyPicker.h"

#include "ui/theme/Fonts.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/RadioAccessible.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace tamber::ui {

void installPickerAccessibility();  // NavyPickerAccessible.cpp

NavyPicker::NavyPicker(const QString& label, const QVector<Option>& options, QWidget* parent)
    : QWidget(parent), button_(new NavyMenu(QString(), false, this)) {
    // A combo box to assistive tools, whatever they were told while the button was made.
    button_->setProperty("picker", true);
    // The title is the only place the choice reads without opening the menu: it wraps rather
    // than lose its end ("Fill (fills the frame, edges cut off)", "As the Project (16:9)").
    button_->setWrapsTitle(true);
    installPickerAccessibility();
    remakeAccessible(button_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (!label.isEmpty()) {
        label_ = new QLabel(label, this);
        label_->setFont(themeFont(12));
        label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        label_->setBuddy(button_);
        row->addWidget(label_);
        button_->setAccessibleName(label);
    }
    row->addWidget(button_, 0, Qt::AlignVCenter);  // as high as its title's lines
    row->addStretch(1);
    connect(button_->menu(), &QMenu::aboutToShow, this, &NavyPicker::fill);
    setOptions(options);
}

void NavyPicker::setOptions(const QVector<Option>& options) {
    const auto same = [](const Option& a, const Option& b) { return a.value == b.value && a.name == b.name; };
    if (std::equal(options.begin(), options.end(), options_.begin(), options_.end(), same)) return refresh();
    options_ = options;
    button_->menu()->clear();
    filled_ = false;
    // A long list (a menu's thousands of buttons) becomes items only when it opens.
    if (options_.size() <= eagerItems) fill();
    refresh();
}

void NavyPicker::fill() {
    if (filled_) return;
    filled_ = true;
    QMenu* menu = button_->menu();
    for (int i = 0; i < options_.size(); ++i) {
        QAction* item = menu->addAction(options_[i].name);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { choose(i); });
    }
    refresh();
}

void NavyPicker::setSelection(const QVariant& value) {
    selection_ = value;
    refresh();
}

void NavyPicker::choose(int index) {
    const QVariant value = options_[index].value;
    const bool changed = value != selection_;
    selection_ = value;
    refresh();
    if (changed) emit selectionChanged(value);
}

void NavyPicker::refresh() {
    QString title;
    bool found = false;
    const auto items = button_->menu()->actions();
    for (int i = 0; i < options_.size(); ++i) {
        const bool chosen = options_[i].value == selection_;
        if (filled_) items[i]->setChecked(chosen);
        if (chosen && !found) title = options_[i].name;
        found = found || chosen;
    }
    const bool changed = button_->text() != title;
    button_->setText(title);
    button_->updateGeometry();
    button_->update();
    if (changed && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(button_, title);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace tamber::ui
