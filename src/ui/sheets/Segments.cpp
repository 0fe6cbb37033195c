#include "ui/sheets/Segments.h"

#include "ui/theme/Colors.h"
#include "ui/theme/RadioAccessible.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tamber::ui {

Segments::Segments(const QStringList& titles, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString blue = tamberBlue.name();
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles[i], this);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setAccessibleName(titles[i]);
        showAsRadio(button);
        // Joined: only the outer corners are round; the marked one is filled blue.
        QString radius = QStringLiteral("border-radius: 0px;");
        if (i == 0) radius = QStringLiteral("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
        if (i == titles.size() - 1) radius = QStringLiteral("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
        if (titles.size() == 1) radius.clear();
        // The focus ring comes after the mark, so a focused marked segment still shows it.
        button->setStyleSheet(QStringLiteral(".QPushButton { %1 } .QPushButton:checked { background: %2; border-color: %2; }"
                                             " .QPushButton:focus { border-color: white; }")
                                  .arg(radius, blue));
        // The mark follows the caller, not the click: the button is put back until told.
        connect(button, &QPushButton::toggled, this, [this, i, button](bool) {
            button->blockSignals(true);
            button->setChecked(!button->isChecked());
            button->blockSignals(false);
            emit chosen(i);
        });
        row->addWidget(button);
        buttons_.push_back(button);
    }
}

void Segments::setMarked(std::optional<int> index) {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->blockSignals(true);
        buttons_[i]->setChecked(index && size_t(*index) == i);
        buttons_[i]->blockSignals(false);
    }
}

std::optional<int> Segments::marked() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return int(i);
    return std::nullopt;
}

} // namespace tamber::ui
