// The shared row that wraps instead of widening its column, and the texts that shorten with a
// tooltip instead of being cut.
#include "ui/bench/Probes.h"
#include "ui/theme/ElidedCheckBox.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/NavyButton.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tamber::ui {
namespace {

// A column of the given width holding one row: a caption, a stretch and two buttons.
struct Column {
    QWidget window;
    // Members are initialised in the order they are declared, so the row must come before the
    // layout and the controls that take it as their parent.
    QWidget* row = new QWidget;
    FlowRow* line = new FlowRow(row);
    ElidedLabel* caption = new ElidedLabel(QStringLiteral("Music"), row);
    NavyButton* choose = new NavyButton(QStringLiteral("Choose…"), {}, row);
    NavyButton* none = new NavyButton(QStringLiteral("None"), {}, row);

    explicit Column(int width) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(caption);
        line->addStretch(1);
        line->addWidget(choose);
        line->addWidget(none);
        // This makes the window the row's parent, so destroying the window member also deletes the
        // row, its layout and its controls.
        column->addWidget(row);
        // Takes up the spare part of the 300 pixels, so the row is not stretched to fill the
        // window.
        column->addStretch(1);
        window.resize(width, 300);
        uitest::showWindow(&window);
        // Layout requests are posted events; they have to run before a test reads any geometry.
        QCoreApplication::processEvents();
    }
};

TEST(FlowRow, OneLineWhileItFitsAndMoreLinesWhenNot) {
    struct Case {
        int width;
        bool oneLine;
    };
    for (const Case c : {Case{400, true}, Case{150, false}, Case{80, false}}) {
        SCOPED_TRACE(c.width);
        Column column(c.width);
        // A top-level window takes its layout's minimum size as its own, so a wider minimum here
        // would push the window past the width under test.
        EXPECT_LE(column.line->minimumSize().width(), c.width) << "the row never widens its column";
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (QWidget* w : {static_cast<QWidget*>(column.caption), static_cast<QWidget*>(column.choose),
                           static_cast<QWidget*>(column.none)}) {
            EXPECT_GE(w->x(), 0);
            // QRect's right() is x + width - 1, so a control that ends flush with a 150 pixel
            // column reports 149.
            EXPECT_LE(w->geometry().right(), c.width - 1) << w->metaObject()->className();
            EXPECT_LE(w->geometry().bottom(), column.row->height() - 1) << "inside its row";
        }
        // Controls on one line share their middle.
        const int middle = column.caption->geometry().center().y();
        // When the row wraps, the last button sits on a lower line than the caption, so their
        // middles differ.
        EXPECT_EQ(column.none->geometry().center().y() == middle, c.oneLine);
        if (c.oneLine) {
            // As a QHBoxLayout: the stretch puts the buttons at the right edge, each at its own width.
            EXPECT_EQ(column.none->geometry().right(), c.width - 1);
            EXPECT_EQ(column.choose->width(), column.choose->sizeHint().width());
        }
    }
}

// The button is squeezed to exactly the column's 60 pixels. Its text() still returns the whole
// title, so code that reads the title back is not affected by the shortening.
TEST(FlowRow, AButtonWiderThanTheColumnShortensItsTitleWithATooltip) {
    Column column(60);
    EXPECT_EQ(column.choose->width(), 60);
    EXPECT_EQ(column.choose->toolTip(), "Choose…");
    EXPECT_EQ(column.choose->text(), "Choose…");
}

// The label goes from fitting to narrow and back. While shortened, its tooltip is the full text, a
// line break and then the tooltip set by the caller; that one must return alone once the text fits
// again.
TEST(ElidedLabel, TheFullTextIsTheTooltipOnlyWhileShortened) {
    ElidedLabel label(QStringLiteral("Template Midnight 16x9.png"));
    label.setToolTip(QStringLiteral("The menu's picture"));
    label.resize(label.sizeHint());
    uitest::showWindow(&label);
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(label.toolTip(), "The menu's picture");
    label.resize(60, label.height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(label.isElided());
    EXPECT_EQ(label.toolTip(), "Template Midnight 16x9.png\nThe menu's picture");
    EXPECT_EQ(label.text(), "Template Midnight 16x9.png");
    // The minimum has to stay below the full text's width, or a layout could never make the label
    // narrow enough to shorten.
    EXPECT_LT(label.minimumSizeHint().width(), 60);
    label.resize(label.sizeHint());
    QCoreApplication::processEvents();
    EXPECT_EQ(label.toolTip(), "The menu's picture");
}

// With no tooltip of its own, the box has an empty one while its label fits, and the label alone
// once it is narrowed to 100 pixels.
TEST(ElidedCheckBox, ANarrowCheckBoxShowsItsWholeLabelAsTheTooltip) {
    ElidedCheckBox box(QStringLiteral("Copy media into the Project folder"));
    box.resize(box.sizeHint());
    uitest::showWindow(&box);
    EXPECT_EQ(box.toolTip(), "");
    box.resize(100, box.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(box.toolTip(), "Copy media into the Project folder");
    EXPECT_LT(box.minimumSizeHint().width(), 100);
}

} // namespace
} // namespace tamber::ui
