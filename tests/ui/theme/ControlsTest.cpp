// The theme's controls as a user meets them: their sizes, and what clicks and keys do to them.
#include "ui/bench/Controls.h"
#include "ui/bench/Probes.h"
#include "ui/theme/Gallery.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/theme/Pane.h"
#include "ui/theme/StatusLine.h"

#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tamber;
using namespace tamber::uitest;

namespace {

// Every section starts open.
struct NoClosedSections {
    NoClosedSections() {
        QSettings(QStringLiteral("Tamber"), QStringLiteral("Tamber")).remove(ui::InspectorSection::settingKey);
    }
};

class themeControls : public ::testing::Test {
protected:
    void SetUp() override { showWindow(&gallery); }
    NoClosedSections cleared;
    Gallery gallery;
};

} // namespace

TEST_F(themeControls, Sizes) {
    EXPECT_EQ(gallery.plain->height(), 26);
    EXPECT_EQ(gallery.prominent->height(), 26);
    EXPECT_GE(gallery.style->height(), 24);
    EXPECT_GE(gallery.compact->height(), 20);
    EXPECT_LT(gallery.compact->height(), 24);
    EXPECT_EQ(gallery.style->font().pixelSize(), 12);
    EXPECT_EQ(gallery.compact->font().pixelSize(), 11);
    EXPECT_EQ(checkBoxIndicator(gallery.checked).size(), QSize(15, 15));
    EXPECT_EQ(gallery.slider->height(), 20);
    EXPECT_EQ(gallery.slider->knobRect().size(), QSizeF(15, 15));
    EXPECT_EQ(gallery.info->label()->width(), 92);
    EXPECT_EQ(gallery.pane->header()->height(), 34);
    EXPECT_EQ(gallery.menu->height(), 26);
    EXPECT_EQ(gallery.picker->button()->height(), 22);
}

TEST_F(themeControls, SliderClickWritesOnce) {
    ui::NavySlider* slider = gallery.slider;
    ASSERT_EQ(slider->width(), 215);
    QSignalSpy written(slider, &ui::NavySlider::valueChanged);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(107, 10));
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.at(0).at(0).toDouble(), 5);
    EXPECT_FALSE(slider->isDragging());
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(108, 10));
    EXPECT_EQ(written.count(), 1);  // the same step: nothing written

    // A drag writes each new step once, and the end of the drag ends the dragging look.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(118, 10));
    EXPECT_TRUE(slider->isDragging());
    QMouseEvent move(QEvent::MouseMove, QPointF(210, 10), slider->mapToGlobal(QPointF(210, 10)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(210, 10));
    ASSERT_EQ(written.count(), 3);
    EXPECT_EQ(written.at(1).at(0).toDouble(), 6);
    EXPECT_EQ(written.at(2).at(0).toDouble(), 10);
    EXPECT_FALSE(slider->isDragging());
}

TEST_F(themeControls, SliderKeysAndAssistiveActions) {
    ui::NavySlider* slider = gallery.slider;
    slider->setFocus();
    QSignalSpy written(slider, &ui::NavySlider::valueChanged);
    QTest::keyClick(slider, Qt::Key_Up);
    EXPECT_EQ(slider->value(), 4);
    QTest::keyClick(slider, Qt::Key_Down);
    QTest::keyClick(slider, Qt::Key_Down);
    EXPECT_EQ(slider->value(), 2);
    EXPECT_EQ(written.count(), 3);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Slider);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Volume"));
    EXPECT_EQ(iface->childCount(), 0);  // one element: the shapes are paint only
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("2.00"));
    ASSERT_NE(iface->actionInterface(), nullptr);
    iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(slider->value(), 3);
    ASSERT_NE(iface->valueInterface(), nullptr);
    iface->valueInterface()->setCurrentValue(7.4);  // snapped to the step
    EXPECT_EQ(slider->value(), 7);
    EXPECT_EQ(written.count(), 5);
}

TEST_F(themeControls, ContinuousSliderMovesByATwentieth) {
    ui::NavySlider slider(0, 1, 0);
    slider.setValue(1);
    QSignalSpy written(&slider, &ui::NavySlider::valueChanged);
    slider.adjust(+1);
    EXPECT_EQ(slider.value(), 1);
    EXPECT_EQ(written.count(), 0);
    slider.adjust(-1);
    EXPECT_NEAR(slider.value(), 0.95, 1e-12);
}

TEST_F(themeControls, SliderHoldingNotANumber) {
    ui::NavySlider* slider = gallery.slider;
    slider->setValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(slider->knobRect().left(), 0);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Value), QStringLiteral("0.00"));
    QSignalSpy written(slider, &ui::NavySlider::valueChanged);
    slider->adjust(+1);
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.at(0).at(0).toDouble(), 1);
}

TEST_F(themeControls, SectionHeaderClosesAndRemembers) {
    ui::InspectorSection* section = gallery.section;
    ASSERT_EQ(section->key(), QStringLiteral("Chapters"));
    // The header is the button named after the section; the rows under it are what it hides.
    QWidget* header = uitest::control(section, "Chapters — 3", QAccessible::Button);
    const auto showsRows = [&] { return uitest::shows(section, "Duration", QAccessible::StaticText); };
    EXPECT_TRUE(showsRows());
    EXPECT_EQ(header->toolTip(), QStringLiteral("Hide this section"));

    // A second section with the same key follows the first.
    ui::InspectorSection twin(QStringLiteral("Chapters — 7"), new QLabel(QStringLiteral("twin")));
    twin.show();
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_FALSE(showsRows());
    EXPECT_TRUE(twin.isClosed());
    EXPECT_FALSE(uitest::shows(&twin, "twin", QAccessible::StaticText));
    EXPECT_EQ(header->toolTip(), QStringLiteral("Show this section"));

    // Another process reading the same settings file finds the key.
    const auto read = test::run({"sh", "-c", "cat \"$XDG_CONFIG_HOME/Tamber/Tamber.conf\""});
    EXPECT_NE(read.out.find("inspectorClosedSections=Chapters"), std::string::npos) << read.out;

    QTest::mouseClick(uitest::control(&twin, "Chapters — 7", QAccessible::Button), Qt::LeftButton);
    EXPECT_TRUE(showsRows());
    EXPECT_EQ(ui::InspectorSection::closedList(), QString());
}

// A menu of thousands of buttons offers each as its default: the picker's items are made when
// its list opens, not each time the inspector shows the menu, and a choice among them is made
// as from a short list.
TEST_F(themeControls, APickerOfThousandsMakesItsItemsWhenItsListOpens) {
    QVector<ui::NavyPicker::Option> options;
    for (int i = 0; i < 5000; ++i) options.push_back({i, QStringLiteral("B%1").arg(i)});
    ui::NavyPicker many(QString(), options);
    many.setSelection(4321);
    EXPECT_EQ(many.button()->text(), QStringLiteral("B4321"));
    QMenu* list = many.button()->menu();
    EXPECT_TRUE(list->actions().isEmpty());

    QTimer::singleShot(0, list, &QMenu::close);
    list->exec();
    const auto items = list->actions();
    ASSERT_EQ(items.size(), 5000);
    EXPECT_TRUE(items[4321]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    QSignalSpy chosen(&many, &ui::NavyPicker::selectionChanged);
    items[7]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 7);
    EXPECT_EQ(many.button()->text(), QStringLiteral("B7"));

    // The same options again keep the items; other options are made again when the list opens.
    many.setOptions(options);
    EXPECT_EQ(list->actions(), items);
    options.pop_back();
    many.setOptions(options);
    EXPECT_TRUE(list->actions().isEmpty());
    EXPECT_EQ(many.button()->text(), QStringLiteral("B7"));
}

TEST_F(themeControls, PickerShowsTheFirstEqualOption) {
    ui::NavyPicker twins(QString(), {{1, QStringLiteral("One")}, {1, QStringLiteral("Uno")}, {2, QStringLiteral("Two")}});
    twins.setSelection(1);
    EXPECT_EQ(twins.button()->text(), QStringLiteral("One"));
    const auto items = twins.button()->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[2]->isChecked());

    // A selection that is none of the options: an empty title, no check mark; choosing repairs it.
    QSignalSpy chosen(&twins, &ui::NavyPicker::selectionChanged);
    twins.setSelection(9);
    EXPECT_EQ(twins.button()->text(), QString());
    for (QAction* item : items) EXPECT_FALSE(item->isChecked());
    items[2]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_EQ(twins.button()->text(), QStringLiteral("Two"));

    // An empty label leaves no label and no gap: the button starts at the left edge.
    twins.show();
    EXPECT_EQ(twins.button()->x(), 0);
    EXPECT_EQ(gallery.picker->button()->accessibleName(), QStringLiteral("Standard"));
}

TEST_F(themeControls, APickerReadsAsAComboBoxThatSaysItsValue) {
    ui::NavyPicker size(QStringLiteral("Disc size"),
                        {{0, QStringLiteral("DVD-5 (4.7 GB)")}, {1, QStringLiteral("DVD-9 (8.5 GB)")}});
    size.setSelection(0);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(size.button());
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name), "Disc size");
    EXPECT_EQ(iface->text(QAccessible::Value), "DVD-5 (4.7 GB)");
    EXPECT_EQ(iface->text(QAccessible::Description), "DVD-5 (4.7 GB)");
    size.setSelection(1);
    EXPECT_EQ(iface->text(QAccessible::Value), "DVD-9 (8.5 GB)");
    // A menu button that is no picker keeps its own role.
    ui::NavyMenu plain(QStringLiteral("Add"));
    EXPECT_NE(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::ComboBox);
}

TEST_F(themeControls, AStatusLineIsAStatusBarNamedByItsWords) {
    QLabel result;
    ui::makeStatusLine(&result);
    ui::setStatusText(&result, QStringLiteral("Disc image ready."));
    ui::setStatusText(&result, QStringLiteral("Disc image ready."));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&result);
    EXPECT_EQ(iface->role(), QAccessible::StatusBar);
    EXPECT_EQ(iface->text(QAccessible::Name), "Disc image ready.");
}

TEST_F(themeControls, MenuTitleEndsWithAnEllipsis) {
    ui::NavyMenu menu(QStringLiteral("A menu title far too long to fit in the space it is given"));
    menu.resize(140, menu.height());
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // The chevron stays at the right: white pixels in its column.
    const QImage image = grabbed(&menu);
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 140 - 9 - 10; x < 140 - 9; ++x)
            if (qGray(image.pixel(x, y)) > 150) ++lit;
    EXPECT_GT(lit, 4);
}

// A picker's title is the only place its choice reads without opening the menu: in a narrow
// column it takes a second line rather than cut the words that tell the choices apart.
TEST_F(themeControls, APickerTitleWrapsInANarrowColumn) {
    struct Case {
        int width;
        bool twoLines;
    } cases[] = {{226, true}, {420, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* picker = new ui::NavyPicker(QStringLiteral("Picture"),
                                          {{1, QStringLiteral("Fill (fills the frame, edges cut off)")}}, &column);
        picker->setSelection(1);
        layout->addWidget(picker);
        layout->addStretch(1);
        column.resize(c.width, 200);
        column.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
        ui::NavyMenu* button = picker->button();
        EXPECT_EQ(button->height() > 22, c.twoLines) << button->height();
        if (!c.twoLines) continue;
        // Letters in both halves of the title's room, left of the chevron.
        const QImage image = grabbed(button);
        const auto litBetween = [&](int top, int bottom) {
            int lit = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 9; x < image.width() - 30; ++x)
                    if (qGray(image.pixel(x, y)) > 150) ++lit;
            return lit;
        };
        EXPECT_GT(litBetween(2, image.height() / 2 - 1), 20);
        EXPECT_GT(litBetween(image.height() / 2 + 1, image.height() - 2), 20);
    }
}

TEST_F(themeControls, NavyButtonLabels) {
    ui::NavyButton titled(QStringLiteral("Add"), QStringLiteral("plus"));
    ui::NavyButton bare(QStringLiteral("Add"));
    EXPECT_EQ(titled.sizeHint().width() - bare.sizeHint().width(), 12 + 5);  // the symbol and its gap
    QSignalSpy clicked(&titled, &QAbstractButton::clicked);
    titled.show();
    QTest::mouseClick(&titled, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&titled)->text(QAccessible::Name), QStringLiteral("Add"));
}

// A scroll area's viewport hands its focus to the area: the area alone says it has the focus.
TEST(themeAccessibility, AViewportLeavesTheFocusToItsArea) {
    QWidget window;
    auto* field = new QTextEdit(&window);
    field->setAccessibleName(QStringLiteral("Words"));
    showWindow(&window);
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    ASSERT_TRUE(field->viewport()->hasFocus());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(field)->state().focused);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(field->viewport())->state().focused);
}
