/*
 * Builds one window with a fixed set of theme controls, so that a test can probe pixels and focus
 * at known places. The constructor makes each control, keeps a pointer to those that tests need,
 * and lays them out row by row in a grid on one body widget. That body goes into a pane, which
 * sits under the title in the window's own column. The controls get their states here, except for
 * the focus, which the test has to set once the window is shown.
 */
#include "ui/theme/Gallery.h"

#include "ui/theme/Colors.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/theme/Pane.h"
#include "ui/theme/TamberTitle.h"
#include "ui/theme/Theme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace tamber::uitest {

// initFrom copies the box's current rectangle and state into the option, so the answer fits the
// size the box has now. Call it after layout: a rectangle taken before the window is shown may be
// out of date.
QRect checkBoxIndicator(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
}

Gallery::Gallery() {
    setWindowTitle(QStringLiteral("Gallery"));
    setAutoFillBackground(true);
    // The grid is installed on body, so the controls become children of body as their layouts join
    // it, although they are created without a parent.
    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);

    plain = new ui::NavyButton(QStringLiteral("Add Media"), QStringLiteral("plus"));
    lit = new ui::NavyButton(QStringLiteral("Lit"));
    lit->setOn(true);
    prominent = new ui::NavyButton(QStringLiteral("Build"), QStringLiteral("flame.fill"));
    prominent->setProminent(true);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (QWidget* b : {static_cast<QWidget*>(plain), static_cast<QWidget*>(lit), static_cast<QWidget*>(prominent)})
        buttons->addWidget(b);
    // The stretch takes the spare width, so the buttons stay packed at the left at their natural
    // widths.
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 0, 1, 2);

    style = new QPushButton(QStringLiteral("Style"));
    compact = new QPushButton(QStringLiteral("Small"));
    ui::setCompact(compact);
    disabled = new QPushButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto* styled = new QHBoxLayout;
    styled->setSpacing(8);
    for (QWidget* b : {style, compact, disabled}) styled->addWidget(b);
    styled->addStretch(1);
    grid->addLayout(styled, 1, 0, 1, 2);

    checked = new QCheckBox(QStringLiteral("Loop the menu"));
    checked->setChecked(true);
    unchecked = new QCheckBox(QStringLiteral("Progressive"));
    grid->addWidget(checked, 2, 0);
    grid->addWidget(unchecked, 2, 1);

    focusedField = new QLineEdit(QStringLiteral("Holiday 2026"));
    focusedField->setAccessibleName(QStringLiteral("Disc name"));
    field = new QLineEdit(QStringLiteral("Chapter 1"));
    field->setAccessibleName(QStringLiteral("Chapter name"));
    grid->addWidget(focusedField, 3, 0);
    grid->addWidget(field, 3, 1);

    menu = new ui::NavyMenu(QStringLiteral("Add a menu with a long title"), true);
    menu->menu()->addAction(QStringLiteral("Main Menu"));
    menu->menu()->addAction(QStringLiteral("Chapter Menu"));
    picker = new ui::NavyPicker(QStringLiteral("Standard"), {{QStringLiteral("pal"), QStringLiteral("PAL")},
                                                             {QStringLiteral("ntsc"), QStringLiteral("NTSC")},
                                                             {QStringLiteral("film"), QStringLiteral("Film")}});
    picker->setSelection(QStringLiteral("pal"));
    grid->addWidget(menu, 4, 0);
    grid->addWidget(picker, 4, 1);

    // By the slider rules in ThemeLogicTest, a width of 215 leaves 200 of travel, so value 3 of
    // 0…10 puts the knob at offset 60. Probes at x 8 and x 200 then fall on either side of it.
    slider = new ui::NavySlider(0, 10, 1);
    slider->setAccessibleName(QStringLiteral("Volume"));
    slider->setFixedWidth(215);
    slider->setValue(3);
    grid->addWidget(slider, 5, 0);

    auto* details = new QWidget;
    auto* rows = new QVBoxLayout(details);
    rows->setContentsMargins(0, 0, 0, 0);
    info = new ui::InfoRow(QStringLiteral("Duration"), QStringLiteral("1:02:05"));
    rows->addWidget(info);
    rows->addWidget(new ui::InfoRow(QStringLiteral("Size"), QStringLiteral("720 × 576")));
    section = new ui::InspectorSection(QStringLiteral("Chapters — 3"), details);
    grid->addWidget(section, 6, 0, 1, 2);
    // Row 7 holds nothing and takes the spare height. Rows 0 to 6 stay together at the top, and
    // the bottom of the pane stays bare for the probe of its body colour.
    grid->setRowStretch(7, 1);

    pane = new ui::Pane(QStringLiteral("Controls"), body, new ui::NavyButton(QStringLiteral("Edit")));
    title = new ui::TamberTitle(40, 1.0 / 30);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    // With stretch 0 and a centre alignment the title keeps its own size, while the pane below
    // takes the rest of the window.
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(pane, 1);
    resize(560, 560);
}

} // namespace tamber::uitest
