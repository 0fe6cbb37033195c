/*
 * Checks how numbers are read and printed for a locale, how a number field trades values with the
 * owner of its stored value, and when shown text and rows are refreshed. The field tests share
 * FieldWindow: keys typed there reach the committed handler, which records the raw number, clamps
 * it and hands it back through setValue. The remaining tests call the helpers directly and count
 * signals or made widgets, so needless work shows up as a wrong count.
 */
#include "ui/details/BoundValues.h"
#include "ui/details/KeyWatch.h"

#include "ui/bench/Probes.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tamber::ui {
namespace {

TEST(BoundNumbers, OnlyFiniteNumbersAreRead) {
    // Spaces around a number are accepted. 1e400 is beyond the largest double (about 1.8e308), so
    // it is refused like a typed inf.
    struct Case {
        const char* typed;
        std::optional<double> read;
    } cases[] = {{"12.5", 12.5}, {" -3 ", -3}, {"300", 300}, {"nan", std::nullopt}, {"NaN", std::nullopt},
                 {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e400", std::nullopt}, {"", std::nullopt},
                 {"twelve", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(Bound::readNumber(c.typed, QLocale::c()), c.read) << c.typed;
    // A German user may type either decimal mark.
    EXPECT_EQ(Bound::readNumber("12,5", QLocale(QLocale::German)), 12.5);
    // The point is the grouping mark in German, so a plain locale reading could refuse this text
    // or take it as 125.
    EXPECT_EQ(Bound::readNumber("12.5", QLocale(QLocale::German)), 12.5);
    EXPECT_EQ(Bound::readNumber("inf", QLocale(QLocale::German)), std::nullopt);
}

TEST(BoundNumbers, ShownWithoutGroupingOrTrailingZeros) {
    EXPECT_EQ(Bound::numberText(7680, QLocale::c(), 0), "7680");
    EXPECT_EQ(Bound::numberText(7680, QLocale(QLocale::German), 0), "7680");
    EXPECT_EQ(Bound::numberText(12.5, QLocale(QLocale::German), 2), "12,5");
    // The last argument is the most decimals shown, not a fixed number: 12 with two decimals stays
    // "12".
    EXPECT_EQ(Bound::numberText(12, QLocale::c(), 2), "12");
    EXPECT_EQ(Bound::numberText(std::numeric_limits<double>::quiet_NaN(), QLocale::c(), 1), "0");
    // Halves round away from zero on both sides. An infinite value gives the second argument
    // instead, here 30.
    EXPECT_EQ(Bound::whole(2.5), 3);
    EXPECT_EQ(Bound::whole(-2.5), -3);
    EXPECT_EQ(Bound::whole(std::numeric_limits<double>::infinity(), 30), 30);
}

// A window that holds the field and something else to take the focus.
struct FieldWindow {
    QWidget window;
    Bound::NumberField* field;
    QLineEdit* other;
    std::vector<double> commits;
    FieldWindow() {
        auto* column = new QVBoxLayout(&window);
        field = new Bound::NumberField("X", 60);
        field->setLocale(QLocale::c());
        other = new QLineEdit;
        column->addWidget(field);
        column->addWidget(other);
        // The handler calls setValue while the field is still reporting its commit, so the field
        // must cope with that. For -5, commits gets -5 and the field is told 0.
        QObject::connect(field, &Bound::NumberField::committed, [this](double v) {
            commits.push_back(v);
            field->setValue(v < 0 ? 0 : v);  // the owner stores and shows a clamped value
        });
        uitest::showWindow(&window);
    }
    void type(const QString& text) {
        field->setFocus();
        // With everything selected, the first key replaces the old text instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST(NumberField, CommitsOnReturnOnlyAFiniteNumber) {
    FieldWindow w;
    w.field->setValue(10);
    for (const char* refused : {"nan", "inf", "-inf", "abc"}) {
        w.type(refused);
        EXPECT_EQ(w.field->text(), "10") << refused;
    }
    // A refused entry restores the old text without a commit, so the owner never hears of it.
    EXPECT_TRUE(w.commits.empty());
    w.type("-5");
    ASSERT_EQ(w.commits, std::vector<double>{-5});
    // The stored (clamped) value shows at once, though the field keeps the focus.
    EXPECT_EQ(w.field->text(), "0");
    EXPECT_TRUE(w.field->hasFocus());
}

TEST(NumberField, LeavingStoresTheEntryAndEscapeGivesBackTheStoredValue) {
    FieldWindow w;
    w.field->setValue(10);
    w.field->setFocus();
    w.field->selectAll();
    QTest::keyClicks(w.field, "99");
    // A refresh that brings the same stored value while the user types leaves the typed text.
    w.field->setValue(10);
    EXPECT_EQ(w.field->text(), "99");
    QTest::keyClick(w.field, Qt::Key_Escape);
    EXPECT_EQ(w.field->text(), "10");
    EXPECT_TRUE(w.commits.empty());
    // Escape leaves "10" with nothing selected, so the 7 is appended and the entry becomes 107.
    QTest::keyClicks(w.field, "7");
    // Leaving by a click elsewhere stores the entry, as Return does.
    w.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.commits, std::vector<double>{107});
    EXPECT_EQ(w.field->text(), "107");
    // Tab too.
    w.field->setFocus();
    w.field->selectAll();
    QTest::keyClicks(w.field, "-4");
    QTest::keyClick(w.field, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(w.field->hasFocus());
    // commits keeps the number as typed, while the field already shows what the owner made of it,
    // 0.
    EXPECT_EQ(w.commits.back(), -4);
    EXPECT_EQ(w.field->text(), "0");
}

// The counterpart of the refresh in the test above: setValue(10) over a stored 10 keeps the typed
// "99", but setValue(11) differs from the stored value and discards it.
TEST(NumberField, ANewStoredValueShowsAtOnceThoughTheFieldHasTheFocus) {
    FieldWindow w;
    w.field->setValue(10);
    w.field->setFocus();
    w.field->selectAll();
    QTest::keyClicks(w.field, "99");
    // An undo or redo changed the stored value under the field.
    w.field->setValue(11);
    EXPECT_TRUE(w.field->hasFocus());
    EXPECT_EQ(w.field->text(), "11");
}

TEST(BoundShow, AFocusedFieldKeepsItsTextAndCursor) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* other = new QLineEdit;
    column->addWidget(field);
    column->addWidget(other);
    uitest::showWindow(&window);
    int edits = 0;
    QObject::connect(field, &QLineEdit::textEdited, [&] { ++edits; });
    // QLineEdit emits textChanged for text set by code too, so a count of zero means showText
    // keeps its own change from being signalled.
    QObject::connect(field, &QLineEdit::textChanged, [&] { ++edits; });
    other->setFocus();
    Bound::showText(field, "Old");
    EXPECT_EQ(field->text(), "Old");
    EXPECT_EQ(edits, 0) << "shown values are not sent back";
    field->setFocus();
    field->setCursorPosition(1);
    Bound::showText(field, "New");
    EXPECT_EQ(field->text(), "Old");
    EXPECT_EQ(field->cursorPosition(), 1);
    other->setFocus();
    Bound::showText(field, "New");
    EXPECT_EQ(field->text(), "New");
}

TEST(BoundRows, RowsAreMadeAgainOnlyWhenTheirIdsChange) {
    Bound::RowColumn column;
    int made = 0;
    const auto make = [&](int i) {
        ++made;
        return new QLabel(QString::number(i));
    };
    EXPECT_TRUE(column.sync({"a", "b"}, make));
    QWidget* first = column.row(0);
    EXPECT_FALSE(column.sync({"a", "b"}, make));
    EXPECT_EQ(column.row(0), first);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(column.sync({"b", "a"}, make)) << "another order is another list";
    EXPECT_TRUE(column.sync({"b", "a", "c"}, make));
    EXPECT_EQ(column.count(), 3);
    // Each successful sync makes the whole column again: 2 rows, then 2 for the new order, then 3,
    // which is 7.
    EXPECT_EQ(made, 7);

    // A column filled over several turns makes only the rows added after those shown.
    EXPECT_TRUE(column.extend({"b", "a", "c", "d", "e"}, make));
    EXPECT_EQ(column.keys(), (QStringList{"b", "a", "c", "d", "e"}));
    EXPECT_EQ(made, 9);
    // make receives the index in the whole list, not among the added rows, so the fifth row reads
    // "4".
    EXPECT_EQ(static_cast<QLabel*>(column.row(4))->text(), "4");
    QWidget* kept = column.row(0);
    // extend refuses the same list, a shorter one, and a longer one whose first key differs. A
    // refusal makes nothing and leaves the rows shown as they were.
    for (const QStringList& keys : {QStringList{"b", "a", "c", "d", "e"}, QStringList{"b", "a"}, QStringList{"x", "a", "c", "d", "e", "f"}})
        EXPECT_FALSE(column.extend(keys, make)) << keys.join(",").toStdString() << ": not more after the same";
    EXPECT_EQ(column.row(0), kept);
    EXPECT_EQ(column.count(), 5);
    EXPECT_EQ(made, 9);

    Bound::KeyWatch watch;
    // The first call reports a change even for an empty list, so "nothing seen yet" differs from
    // "an empty list was seen".
    EXPECT_TRUE(watch.changed({}));
    EXPECT_FALSE(watch.changed({}));
    EXPECT_TRUE(watch.changed({"x"}));
}

} // namespace
} // namespace tamber::ui
