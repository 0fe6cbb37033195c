// Every writable control of the inspectors, set with real events: the saved project (read by jq)
// shows its field changed, and the change is exactly one undo step.
#include "ui/details/ColourWell.h"
#include "ui/details/DetailsBench.h"
#include "ui/details/FontList.h"
#include "ui/details/LayerList.h"
#include "ui/details/SingleElementDetails.h"
#include "ui/bench/StallWatch.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/widgets/SliderRow.h"

#include "editor/ElementCommands.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

namespace tamber::ui {
namespace {

using uitest::DetailsTest;
using uitest::HostWindow;
using uitest::named;

// If jq can't start or takes longer than ten seconds, the result is whatever it printed, usually
// an empty string. Two failed reads are then equal, so the EXPECT_NE in check() fails instead of
// passing unnoticed. The -c flag keeps objects on one line, which makes a frame or a kind
// comparable as plain text.
QString jq(const std::filesystem::path& file, const QString& filter) {
    QProcess run;
    run.start("jq", {"-c", filter, QString::fromStdString(file.string())});
    run.waitForFinished(10000);
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

// One menu with four elements at known places: 0 Background, 1 Box, 2 Title, 3 Window. The filters
// of the tests use these numbers, so a new element belongs at the end.
class SavedInventory : public DetailsTest {
protected:
    UUID menuID;
    void SetUp() override {
        DetailsTest::SetUp();
        MediaItem a, b;
        a.name = "A", b.name = "B";
        // The preview window starts on A while B exists too, so the "Shows" picker has another
        // item to change to.
        a.info.duration = b.info.duration = 60;
        put([&](Project& p) { p.media = CowList<MediaItem>(std::vector<MediaItem>{a, b}); });
        MenuElement window;
        window.name = "Window";
        window.kind = ElementKind::preview(a.id, 0, false);
        window.frame = {100, 500, 320, 180};
        menuID = menuWith({shape("Background", {0, 0, 1920, 1080}), shape("Box", {100, 100, 200, 100}),
                           text("Title", {400, 100, 300, 80}), window});
        // Box gets a button of its own; the rows for the button's name and the default button have
        // nothing to edit without it.
        model->elements().makeButton(menuID, {project().menus[0].elements[1].id});
        // check() dereferences projectFile() and reads a first value before it edits anything, so
        // the project must be on disk by now.
        model->saveProject();
    }
    // Looks up the element now at this place; after a reorder the same number gives another id.
    UUID id(size_t i) const { return project().menus[0].elements[i].id; }

    struct Row {
        const char* control;
        QString filter;                         // the saved field
        std::function<void(QWidget*)> set;      // sets the control found by name
    };

    // The rows share one project and one window and run in order, each starting from what the row
    // before it left. A control that isn't found ends the whole table, while a wrong value lets
    // the next row run.
    void check(const Selection& selection, const std::vector<Row>& rows) {
        model->setSelection(selection);
        HostWindow host(*model);
        for (const Row& row : rows) {
            // Counting the steps undoes and redoes them all: first, so the controls are there after.
            const int steps = undoSteps();
            // The file still holds the last save, made by SetUp or by the row before, so this is
            // the value the edit has to change.
            const QString before = jq(*model->projectFile(), row.filter);
            QApplication::processEvents();
            auto found = named(host.shown(), row.control);
            ASSERT_FALSE(found.empty()) << "no control named " << row.control;
            // The layer rows' ticks share their names; the editor's own control comes first.
            std::stable_partition(found.begin(), found.end(),
                                  [](QWidget* w) { return !qobject_cast<LayerRowView*>(w->parentWidget()); });
            clock.advance(3);
            row.set(found.front());
            model->saveProject();
            EXPECT_NE(jq(*model->projectFile(), row.filter), before) << row.control << ": " << row.filter.toStdString();
            // Rows that write the same field one after another, such as X, Y, W and H on the
            // frame, must still give one step each.
            EXPECT_EQ(undoSteps(), steps + 1) << row.control;
        }
    }
};

// Selecting everything first makes the typed text replace the old value instead of adding to it.
void typeInto(QWidget* w, const QString& text) {
    w->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
    if (auto* box = qobject_cast<QPlainTextEdit*>(w)) box->selectAll();
    QTest::keyClicks(w, text);
    // Return finishes a line field; in a plain text box it would add a line break to the words.
    if (qobject_cast<QLineEdit*>(w)) QTest::keyClick(w, Qt::Key_Return);
}
// The cast is unchecked, so a row using this must name a button.
void click(QWidget* w) { static_cast<QAbstractButton*>(w)->click(); }
// A failed ASSERT leaves just this function; check() goes on and then reports the unchanged field
// as well.
void slide(QWidget* w) {
    auto* s = qobject_cast<NavySlider*>(w);
    ASSERT_TRUE(s) << w->metaObject()->className();
    // Press at a third of the width, drag to a quarter, release there: the value moves twice, yet
    // the whole gesture must be one undo step.
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(s->width() / 3, s->height() / 2));
    QTest::mouseMove(s, QPoint(s->width() / 4, s->height() / 2));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() / 4, s->height() / 2));
}
void pickColour(QWidget* w) {
    auto* well = static_cast<ColourWell*>(w);
    well->open();
    // Four colours pass by, green 0, 30, 60 and 90, as when dragging in the dialog. They must join
    // into one step by the time it closes.
    for (int g = 0; g < 120; g += 30) well->dialog()->setCurrentColor(QColor(10, g, 200));
    well->dialog()->close();
}
// The last choice of a picker whose menu button is named so.
void chooseLast(QWidget* w) { static_cast<NavyMenu*>(w)->menu()->actions().back()->trigger(); }

// The order of the rows matters. The second "Locked" undoes the first, so the frame is edited on
// an unlocked element. "Up one layer" comes after every row that reads elements[1], since that
// place holds another element afterwards; it is checked by the list of names because a move
// changes nothing but their order.
TEST_F(SavedInventory, ShapeElementAndItsButton) {
    const QString e = ".menus[0].elements[1]";
    check(Selection::of(menuID, {id(1)}),
          {{"Name", e + ".name", [](QWidget* w) { typeInto(w, "Square"); }},
           {"Hidden", e + ".hidden", click},
           {"Locked", e + ".locked", click},
           {"Locked", e + ".locked", click},
           {"X", e + ".frame", [](QWidget* w) { typeInto(w, "300"); }},
           {"Y", e + ".frame", [](QWidget* w) { typeInto(w, "40"); }},
           {"W", e + ".frame", [](QWidget* w) { typeInto(w, "90"); }},
           {"H", e + ".frame", [](QWidget* w) { typeInto(w, "70"); }},
           {"Opacity", e + ".opacity", slide},
           {"Colour", e + ".kind", pickColour},
           {"Corners", e + ".kind", slide},
           {"Up one layer (towards the front)", ".menus[0].elements|map(.name)", click},
           {"Button name", ".menus[0].buttons[0].name", [](QWidget* w) { typeInto(w, "Go"); }},
           {"Default button", ".menus[0].defaultButton", click}});
}

TEST_F(SavedInventory, TextElement) {
    // The font picker's last choice is needed below, so the list must have arrived before the
    // inspector is used.
    FontList::shared().ask(*model);
    ASSERT_TRUE(uitest::waitUntil([] { return FontList::shared().fonts().has_value(); }));
    const QString s = ".menus[0].elements[2].kind.text._0";
    check(Selection::of(menuID, {id(2)}),
          {{"Words", s + ".string", [](QWidget* w) { typeInto(w, "Hello"); }},
           {"Font", s + ".font", chooseLast},
           {"Size", s + ".size", [](QWidget* w) {
                // Size may be found as a field or as a slider, whichever comes first under that
                // name; both ways must end in the same saved field.
                if (auto* field = qobject_cast<QLineEdit*>(w)) typeInto(field, "60");
                else slide(w);
            }},
           {"Bold", s + ".bold", click},
           {"Shadow", s + ".shadow", click},
           {"Outline", s + ".outlined", click},
           {"Outline colour", s + ".outlineColor", pickColour},
           {"Align right", s + ".align", click},
           {"Colour", s + ".color", pickColour},
           {"Fit Box to Text", ".menus[0].elements[2].frame", click}});
}

// The item shown, the frame and the moving picture are all saved inside the element's kind, so
// three rows read the same filter and each compares with the result of the one before. The caption
// is a field of the element itself.
TEST_F(SavedInventory, PreviewWindow) {
    const QString e = ".menus[0].elements[3]";
    check(Selection::of(menuID, {id(3)}),
          {{"Shows", e + ".kind", chooseLast},
           {"Frame", e + ".kind", slide},
           {"Moving picture", e + ".kind", click},
           {"Name under it", e + ".caption", click}});
}

// "Colour" follows "Picture…" so that it has a picture to replace in the same background field.
// "Text" is seen by the number of elements, which starts at four.
TEST_F(SavedInventory, Menu) {
    const QString m = ".menus[0]";
    check(Selection::menu(menuID),
          {{"Name", m + ".name", [](QWidget* w) { typeInto(w, "Top"); }},
           {"Style", m + ".highlight", chooseLast},
           {"Selected", m + ".highlightColor", pickColour},
           {"Activated", m + ".activateColor", pickColour},
           {"Default button", m + ".defaultButton", chooseLast},
           {"Timeout", m + ".timeout", [](QWidget* w) { typeInto(w, "20"); }},
           {"Picture…", m + ".background", [this](QWidget* w) {
                // Both kinds of answer are queued before the click, so the button gets the same
                // picture whichever question it asks.
                prompter.choices = {{dir / "still.png"}};
                prompter.files = {dir / "still.png"};
                click(w);
            }},
           {"Colour", m + ".background", click},
           {"Text", m + ".elements|length", click}});
}

} // namespace
} // namespace tamber::ui
