/*
 * Shows the title of a play target on a menu button and rebuilds the menu from the open project
 * whenever it is about to open. The entries come from TargetPickerLogic::items as a tree, which
 * addItems turns into menu actions. Choosing an action only calls the set callback; the button's
 * title changes when setValue or a project change leads to refresh.
 */
#include "ui/widgets/TargetPicker.h"

#include "editor/AppModel.h"
#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/NavyMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace tamber::ui {

TargetPicker::TargetPicker(AppModel& model, Setup setup, Set set, QWidget* parent)
    : QWidget(parent), model_(model), setup_(std::move(setup)), set_(std::move(set)) {
    auto* row = new FlowRow(this);
    row->setContentsMargins(0, 0, 0, 0);
    caption_ = new ElidedLabel(setup_.label, this);
    caption_->setFont(setup_.big ? themeFont(14, QFont::DemiBold) : themeFont(12, QFont::Normal));
    caption_->setFixedWidth(setup_.big ? 100 : 92);
    QPalette palette = caption_->palette();
    palette.setColor(QPalette::WindowText, setup_.big ? QColor(Qt::white) : secondaryText);
    caption_->setPalette(palette);
    row->addWidget(caption_);
    button_ = new NavyMenu(QString(), setup_.big, this);
    row->addWidget(button_);
    row->addStretch(1);
    // The items follow the project as it is when the menu opens.
    connect(button_->menu(), &QMenu::aboutToShow, this, &TargetPicker::fillMenu);
    // The title is worked out from the project, so it has to be read again when the project
    // changes even though value_ is the same.
    connect(&model_, &AppModel::projectChanged, this, &TargetPicker::refresh);
    refresh();
}

void TargetPicker::setValue(const PlayTarget& value) {
    value_ = value;
    refresh();
}

void TargetPicker::refresh() {
    const auto& project = model_.openProject();
    // Visibility is set before the early return, so the row hides when the project closes and
    // comes back when one opens.
    setVisible(project.has_value());
    if (!project) return;
    const QString title = QString::fromStdString(value_.title(*project));
    button_->setText(title);
    button_->setAccessibleName(setup_.label + ": " + title);
    // The new title may need a different width, so the layout is told to ask for the size again.
    button_->updateGeometry();
}

void TargetPicker::fillMenu() {
    QMenu* menu = button_->menu();
    // Old entries are cleared before the project is tested, so without a project the menu is empty
    // rather than stale.
    menu->clear();
    const auto& project = model_.openProject();
    if (!project) return;
    addItems(menu, TargetPickerLogic::items(*project, setup_.options));
}

// Calls itself for a submenu's children, so the depth of the menu follows the depth of the item
// tree.
void TargetPicker::addItems(QMenu* menu, const std::vector<TargetPickerLogic::Item>& items) {
    using Kind = TargetPickerLogic::Item::Kind;
    for (const auto& item : items) {
        // An ampersand in a name is a letter, not a mnemonic.
        const QString title = QString(item.title).replace(u'&', QStringLiteral("&&"));
        switch (item.kind) {
        case Kind::divider: menu->addSeparator(); break;
        case Kind::submenu: addItems(menu->addMenu(title), item.children); break;
        case Kind::choice: {
            // The target is copied into the action because the item list is a temporary that is
            // gone once fillMenu returns, long before the user clicks.
            const PlayTarget target = item.target;
            menu->addAction(title, this, [this, target] {
                if (set_) set_(target);
            });
            break;
        }
        }
    }
}

} // namespace tamber::ui
