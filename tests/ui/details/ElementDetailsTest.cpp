/*
 * Drives the element inspector the way a person does and checks what reaches the project. The
 * fixture puts one Blu-ray menu with five elements into the project; a test then selects some of
 * them, opens a HostWindow on the model, finds controls by their accessible names and sends them
 * mouse and key events. Results are read back from the project, mostly next to the count of undo
 * steps, because an edit must both land and be undone as a single step. The selection is set
 * before the window is made, since it decides which inspector the window shows. Time within a drag
 * comes from the fixture's clock, moved on by hand.
 */
#include "ui/details/ElementDetails.h"
#include "ui/details/LayerList.h"
#include "ui/details/SingleElementDetails.h"

#include "editor/ElementCommands.h"
#include "ui/bench/Controls.h"
#include "ui/bench/StallWatch.h"
#include "ui/details/ColourWell.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/details/DetailsBench.h"
#include "ui/details/FontList.h"
#include "ui/theme/Colors.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/widgets/SliderRow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tamber::ui {
namespace {

using uitest::DetailsTest;
using uitest::HostWindow;
using uitest::named;
using uitest::one;

class ElementDetails : public DetailsTest {
protected:
    // Set once by SetUp and needed by every selection, as element ids are given together with the
    // menu they belong to.
    UUID menuID;
    // A 1920 × 1080 Blu-ray menu: a locked background, then Box, Words, Window and Photo.
    void SetUp() override {
        DetailsTest::SetUp();
        put([](Project& p) { p.format = DiscFormat::bluray; });
        MediaItem video;
        video.name = "River";
        video.info.duration = 300;
        // The kept part runs from second 60 to 120 of a 300 second video. The preview below points
        // at second 70, inside that part, so the Frame slider test can tell the trimmed range from
        // the full one.
        video.inPoint = 60;
        video.outPoint = 120;
        put([&](Project& p) { p.media = CowList<MediaItem>(std::vector<MediaItem>{video}); });
        MenuElement window;
        window.name = "Window";
        window.kind = ElementKind::preview(video.id, 70, false);
        window.frame = {100, 500, 320, 180};
        MenuElement photo;
        photo.name = "Photo";
        photo.kind = ElementKind::image("/pictures/photo.png");
        photo.frame = {600, 500, 200, 200};
        // The list runs from back to front, and the tests address elements by their place in it: 0
        // Background, 1 Box, 2 Title, 3 Window, 4 Photo. Inserting an element in the middle would
        // shift the numbers used throughout.
        menuID = menuWith({shape("Background", {0, 0, 1920, 1080}), shape("Box", {100, 100, 200, 100}),
                           text("Title", {400, 100, 300, 80}), window, photo});
    }
    // Looks the place up in the project as it is now. After a move the same number names another
    // element, so a test that reorders layers copies the ids it needs first.
    UUID id(size_t i) const { return project().menus[0].elements[i].id; }
    // Returns a reference into the current project, so call it again after an edit. A value to be
    // compared across an edit is copied out, as the place and size test does with the frame.
    const MenuElement& at(size_t i) const { return project().menus[0].elements[i]; }
    void select(std::vector<UUID> ids) { model->setSelection(Selection::of(menuID, std::move(ids))); }
    // Replaces the text of a one-line field by selecting it first; any other widget gets the keys
    // at its cursor. Return commits the entry, and passing false for enter leaves it typed but not
    // committed.
    static void type(QWidget* field, const QString& text, bool enter = true) {
        field->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
        QTest::keyClicks(field, text);
        if (enter) QTest::keyClick(field, Qt::Key_Return);
    }
};

// Every control of the element inspector's cases, found by the name assistive tools read.
TEST_F(ElementDetails, EachCaseShowsItsControls) {
    // Here element is the place in the menu's list. Each entry of names must be found at least
    // once and no entry of absent may be found; shot names the saved picture and marks the
    // failures.
    struct Case {
        const char* shot;
        size_t element;
        std::vector<QString> names;
        std::vector<QString> absent;
    } cases[] = {
        {"details-element-shape", 1,
         {"Name", "Locked", "Hidden", "X", "Y", "W", "H", "Opacity", "Colour", "Corners", "Up one layer (towards the front)",
          "Down one layer (towards the back)", "Button name", "Default button", "Remove Button", "Remote control routing",
          "Delete", "Duplicate", "To Front", "To Back", "Element", "Shape", "Layers", "Button"},
         {"Words"}},
        {"details-element-text", 2,
         {"Locked", "Hidden", "X", "Y", "W", "H", "Opacity", "Words", "Font", "Size", "Bold", "Shadow", "Outline", "Align left",
          "Align centre", "Align right", "Colour", "Fit Box to Text", "Make Button", "Text"},
         {"Name", "Corners"}},
        {"details-element-preview", 3,
         {"Name", "X", "Opacity", "Shows", "Frame", "Moving picture", "Name under it", "Preview window"},
         {"Words", "Name under the window"}},
        {"details-element-picture", 4, {"Name", "X", "Opacity", "Picture", "Make Button"}, {"Words", "Frame"}},
    };
    // One of them in a button of its own, to show the button editor.
    model->elements().makeButton(menuID, {id(1)});
    for (const Case& c : cases) {
        // Each case gets a new window, made after the selection, so nothing shown for the element
        // before can satisfy a name of this one.
        select({id(c.element)});
        HostWindow host(*model);
        ASSERT_TRUE(host.shown()) << c.shot;
        // Lets pending layout and refresh events run before controls are looked up and widths are
        // measured.
        QApplication::processEvents();
        for (const QString& name : c.names)
            EXPECT_FALSE(named(host.shown(), name).empty()) << c.shot << ": no control named " << name.toStdString();
        for (const QString& name : c.absent)
            EXPECT_TRUE(named(host.shown(), name).empty()) << c.shot << ": " << name.toStdString() << " is shown";
        EXPECT_TRUE(uitest::fitsNarrowColumn(host.shown())) << c.shot;
        // Comparing with an empty list, rather than asking whether it is empty, prints the audit's
        // findings when the check fails.
        EXPECT_EQ(uitest::auditAccessibility(&host.window), QStringList{});
        uitest::saveShot(&host.window, c.shot);
    }
    // Several elements get a different set of controls. The button title counts the selection, so
    // three ids give "from 3 Elements", and each help text must belong to exactly one control.
    select({id(1), id(2), id(3)});
    HostWindow host(*model);
    for (const char* help : {"Line up their left edges", "Equal gaps across (3 or more; the outer two stay)",
                             "Centre each on the menu, across", "Make One Button from 3 Elements"})
        EXPECT_EQ(named(host.shown(), help).size(), 1u) << help;
    // Moving to the front is offered for a single element, so it must be gone here.
    EXPECT_TRUE(named(host.shown(), "To Front").empty());
    // The theme button's title is not shortened: "Make One Button from 3 Elements" wants 272.
    EXPECT_TRUE(uitest::fitsNarrowColumn(host.shown(), 330 - 20 - 14));
    EXPECT_EQ(uitest::auditAccessibility(&host.window), QStringList{});
    uitest::saveShot(&host.window, "details-elements-several");
}

// Types five letters while a timer changes another element, so refreshes of the inspector fall
// between the key strokes. The step count may rise by one in total: neither the single letters nor
// the five moves may add steps of their own.
TEST_F(ElementDetails, TypingANameKeepsFocusAndCursorWhileAnotherElementMovesAndIsOneStep) {
    select({id(1)});
    HostWindow host(*model);
    auto* name = one<QLineEdit>(host.shown(), "Name");
    ASSERT_TRUE(name);
    QWidget* inspector = host.shown();
    const int before = undoSteps();
    name->setFocus();
    name->selectAll();
    int moved = 0;
    QTimer mover;
    // Another element dragged on the canvas meanwhile: the project changes under the field.
    QObject::connect(&mover, &QTimer::timeout, [&] {
        // The timer goes on firing, so the count ends the moves. The fifth is the last, which
        // gives the wait further down a state that stays true.
        if (moved == 5) return;
        ++moved;
        put([&](Project& p) { p.menus[0].elements[4].frame.x += 10; });
    });
    mover.start(5);
    for (const QChar c : QStringLiteral("Hello")) {
        QTest::keyClicks(name, QString(c));
        // Runs the event loop between letters. Without it the timer would get no turn while
        // typing, and the field would never be refreshed half written.
        QTest::qWait(12);
    }
    // On a slow machine the letters may be done before the fifth move, so the checks wait for the
    // last change to go in.
    ASSERT_TRUE(uitest::EditorTest::settle([&] { return moved == 5; }));
    EXPECT_EQ(host.shown(), inspector) << "the inspector is refreshed, not made again";
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(name->text(), "Hello");
    EXPECT_EQ(name->cursorPosition(), 5);
    EXPECT_EQ(at(1).name, "Hello");
    EXPECT_EQ(undoSteps(), before + 1);
}

// Out-of-range numbers are held to the nearest limit and stored; text that is not a finite number
// is dropped. 30000 for X becomes 7680, and -5 for W becomes 8.
TEST_F(ElementDetails, PlaceAndSizeTakeOnlyFiniteNumbersHeldToTheMenu) {
    select({id(1)});
    HostWindow host(*model);
    auto* x = one(host.shown(), "X");
    auto* w = one(host.shown(), "W");
    int before = undoSteps();
    type(x, "30000");
    EXPECT_EQ(at(1).frame.x, 7680);
    type(w, "-5");
    EXPECT_EQ(at(1).frame.width, 8);
    EXPECT_EQ(undoSteps(), before + 2) << "one step per committed number";
    const Rect frame = at(1).frame;
    // Counted anew, because the two accepted numbers above have already added their steps.
    before = undoSteps();
    // Sixteen entries, four texts in each of four fields. "nan" and "inf" matter because common
    // number parsers accept them, and a NaN slips through comparisons with a lower and an upper
    // limit.
    for (const char* name : {"X", "Y", "W", "H"})
        for (const char* typed : {"nan", "inf", "-inf", "abc"}) type(one(host.shown(), name), typed);
    EXPECT_EQ(at(1).frame, frame);
    EXPECT_EQ(undoSteps(), before);
    // A refused entry also has to leave the field: X shows its stored 7680 again instead of the
    // last text typed, "abc".
    EXPECT_EQ(static_cast<QLineEdit*>(x)->text(), "7680");
}

TEST_F(ElementDetails, ASliderDragUnder2SecondsAndAColourDragAreOneStepEach) {
    select({id(1)});
    HostWindow host(*model);
    auto* opacity = one<NavySlider>(host.shown(), "Opacity");
    const int before = undoSteps();
    QTest::mousePress(opacity, Qt::LeftButton, {}, QPoint(opacity->width() / 2, opacity->height() / 2));
    // Moves left ten pixels at a time, each counted as a tenth of a second. On a slider 300 wide
    // that is 150, 140 and so on down to 10: fifteen moves, or 1.5 seconds by the fixture's clock.
    for (int x = opacity->width() / 2; x > 5; x -= 10) {
        QTest::mouseMove(opacity, QPoint(x, opacity->height() / 2));
        clock.advance(0.1);
    }
    QTest::mouseRelease(opacity, Qt::LeftButton, {}, QPoint(5, opacity->height() / 2));
    // The release five pixels from the left end must leave a low opacity, which shows that the
    // drag was followed to its end and not just grouped into a step.
    EXPECT_LT(at(1).opacity, 0.2);
    EXPECT_EQ(undoSteps(), before + 1);

    auto* well = one<ColourWell>(host.shown(), "Colour");
    QTest::mouseClick(well, Qt::LeftButton);
    ASSERT_TRUE(well->dialog());
    // The dialog must not block the window behind it, so colours can change while the project is
    // updated live.
    EXPECT_FALSE(well->dialog()->isModal());
    // Ten colours, with green at 0, 20 and so on up to 180, as 200 is excluded. The stored green
    // is therefore 180 / 255, about 0.706.
    for (int g = 0; g < 200; g += 20) {
        well->dialog()->setCurrentColor(QColor(0, g, 255));
        clock.advance(0.1);
    }
    EXPECT_NEAR(at(1).kind.asShape()->color.g, 180 / 255.0, 1e-3);
    // Counted from before the slider drag: one step for the opacity and one for all ten colours
    // together.
    EXPECT_EQ(undoSteps(), before + 2);
    well->dialog()->close();
}

// The slider's ends are the in and out points of the video, not 0 and its 300 seconds. Fraction 0
// therefore means second 60, and the preview moves there from the 70 it was made with.
TEST_F(ElementDetails, APreviewOfATrimmedVideoOffersFramesFromItsKeptPart) {
    select({id(3)});
    HostWindow host(*model);
    auto* frame = one<NavySlider>(host.shown(), "Frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->low(), 60);
    EXPECT_EQ(frame->high(), 120);
    frame->setFraction(0);
    EXPECT_EQ(at(3).kind.asPreview()->time, 60);
}

// The first half works on the hosted inspector and reads the project; the second half builds an
// editor with no inspector around it, so that the arguments of its callback can be seen.
TEST_F(ElementDetails, TheTextStyleEditorWritesRoundedSizesAndKeysColoursOnly) {
    select({id(2)});
    HostWindow host(*model);
    auto* single = host.shown()->findChild<SingleElementEditor*>();
    ASSERT_TRUE(single && single->textEditor());
    TextStyleEditor* editor = single->textEditor();
    // Reads the stored size on each call, so the checks compare what the project holds and not
    // what the field displays.
    const auto size = [&] { return at(2).kind.textStyle()->size; };
    auto* typed = uitest::control<QLineEdit>(editor, "Size", QAccessible::EditableText);
    type(typed, "300");
    // Typed sizes are held between 8 and 240, so 300 ends at 240 and 3 ends at 8.
    EXPECT_EQ(size(), 240);
    type(typed, "3");
    EXPECT_EQ(size(), 8);
    editor->size()->slider()->setValue(0);
    // Sends the signal by hand to give the editor an exact fraction, which a mouse drag could not
    // be relied on to hit. 17.6 must be stored as the whole number 18.
    emit editor->size()->slider()->valueChanged(17.6);
    EXPECT_EQ(size(), 18);

    // Outline off hides its well; on again shows the colour chosen before.
    QTest::mouseClick(editor->outline(), Qt::LeftButton);
    ASSERT_TRUE(at(2).kind.textStyle()->outlined);
    // Visibility is asked relative to the editor, so the answer depends on the well and what lies
    // between the two, not on whether the window itself is on screen.
    EXPECT_TRUE(editor->outlineWell()->isVisibleTo(editor));
    editor->outlineWell()->open();
    editor->outlineWell()->dialog()->setCurrentColor(QColor(0, 255, 0));
    editor->outlineWell()->dialog()->close();
    // Turns the outline off and then on again after green was chosen, so the colour has to outlive
    // the time the well is hidden.
    QTest::mouseClick(editor->outline(), Qt::LeftButton);
    EXPECT_FALSE(editor->outlineWell()->isVisibleTo(editor));
    QTest::mouseClick(editor->outline(), Qt::LeftButton);
    EXPECT_TRUE(editor->outlineWell()->isVisibleTo(editor));
    EXPECT_EQ(editor->outlineWell()->colour(), QColor(0, 255, 0));

    std::vector<std::optional<std::string>> keys;
    // The callback gets the new style and an optional key. Only the keys are collected: a colour
    // change passes "colour", a click on Bold passes none.
    TextStyleEditor alone(TextStyle{}, [&](const TextStyle&, const std::optional<std::string>& key) { keys.push_back(key); });
    alone.colour()->open();
    alone.colour()->dialog()->setCurrentColor(Qt::red);
    alone.colour()->dialog()->close();
    alone.bold()->click();
    // Comparing the whole list also proves the number of calls: opening and closing the colour
    // dialog must not report a change of their own.
    EXPECT_EQ(keys, (std::vector<std::optional<std::string>>{"colour", std::nullopt}));
}

TEST_F(ElementDetails, TheFontListHoldsOnlyFamiliesThisMachineHasOrMapsAndTheCurrentOneFirst) {
    FontList::shared().ask(*model);
    // The list is filled some time after it is asked for, and fonts() holds no value until then.
    // Reading it without this wait would dereference an empty optional.
    ASSERT_TRUE(uitest::waitUntil([] { return FontList::shared().fonts().has_value(); }));
    const QStringList fonts = *FontList::shared().fonts();
    ASSERT_FALSE(fonts.isEmpty());
    EXPECT_TRUE(fonts.contains("Helvetica Neue")) << "mapped to Nimbus Sans";
    TextStyle style;
    // The style's own font has to head the menu and stay selected, so that opening the editor does
    // not seem to change the font.
    style.font = "Comic Neue";
    // The callback is empty because this test only reads the editor and never changes the style.
    TextStyleEditor editor(style, {});
    auto* picker = editor.font();
    ASSERT_TRUE(picker->button()->menu());
    const auto actions = picker->button()->menu()->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.front()->text(), "Comic Neue");
    EXPECT_EQ(picker->selection().toString(), "Comic Neue");
}

// No Return is sent: the words are stored as they are typed, and the names of the element and of
// its button follow them.
TEST_F(ElementDetails, WordsRenameTheElementAndItsButton) {
    model->elements().makeButton(menuID, {id(2)});
    select({id(2)});
    HostWindow host(*model);
    auto* words = one<QPlainTextEdit>(host.shown(), "Words");
    words->setFocus();
    words->selectAll();
    QTest::keyClicks(words, "Play");
    EXPECT_EQ(at(2).name, "Play");
    EXPECT_EQ(project().menus[0].buttons[0].name, "Play");
    EXPECT_TRUE(named(host.shown(), "Button name").empty()) << "a text's button is called by its words";
}

// Box already has a button and Title has none. The title counts both, and the note warns that Box
// will leave its old button.
TEST_F(ElementDetails, TwoElementsOfWhichOneIsAButtonOfferOneNewButton) {
    model->elements().makeButton(menuID, {id(1)});
    select({id(1), id(2)});
    HostWindow host(*model);
    // The cast is unchecked and relies on elements being selected; with the menu selected, the
    // window shows a different inspector. The pointer is used again after the click, so the
    // inspector has to be refreshed in place.
    auto* inspector = static_cast<ElementInspector*>(host.shown());
    QWidget* make = uitest::control(inspector, "Make One Button from 2 Elements", QAccessible::Button);
    EXPECT_TRUE(uitest::shows(inspector, "Some of these are already in a button; they will move to the new one.",
                              QAccessible::StaticText));
    QTest::mouseClick(make, Qt::LeftButton);
    EXPECT_TRUE(inspector->buttonEditor()) << "the selection is now the new button";
}

TEST_F(ElementDetails, APictureAQuarterOfTheMenuShowsWhyInOrange) {
    // 961 × 540 is 518940 pixels, just over a quarter of the 1920 × 1080 menu, which is 518400.
    // One column less would be exactly a quarter.
    put([](Project& p) { p.menus[0].elements[4].frame = {0, 0, 961, 540}; });
    select({id(4)});
    HostWindow host(*model);
    auto* inspector = static_cast<ElementInspector*>(host.shown());
    // The pattern covers the titles for one element and for several, so no form of the button may
    // be offered.
    EXPECT_FALSE(uitest::shows(inspector, QRegularExpression("^Make "), QAccessible::Button));
    // The expected sentence comes from the command itself, so the test ties the inspector to that
    // wording without repeating it.
    const auto problems = model->elements().buttonProblem(project().menus[0], {id(4)});
    ASSERT_TRUE(problems);
    // The colour is checked only inside the loop, so without this flag an inspector that showed no
    // such label would pass.
    bool shown = false;
    for (auto* label : inspector->findChildren<QLabel*>())
        if (label->text() == QString::fromStdString(*problems) && label->isVisibleTo(inspector)) {
            shown = true;
            EXPECT_EQ(label->palette().color(QPalette::WindowText), systemOrange);
        }
    EXPECT_TRUE(shown);
}

TEST_F(ElementDetails, TheButtonEditorRoutesDefaultsAndFindsItsButtonById) {
    model->elements().makeButton(menuID, {id(1)});
    select({id(1)});
    HostWindow host(*model);
    auto* editor = static_cast<ElementInspector*>(host.shown())->buttonEditor();
    ASSERT_TRUE(editor);
    // One button: each route offers only Automatic.
    auto* up = editor->route(0);
    // A route leads to another button, and the menu has no other yet.
    EXPECT_EQ(up->button()->menu()->actions().size(), 1);

    QTest::mouseClick(uitest::control(editor, "Default button", QAccessible::CheckBox), Qt::LeftButton);
    EXPECT_EQ(project().menus[0].defaultButton, editor->buttonID());
    QTest::mouseClick(uitest::control(editor, "Default button", QAccessible::CheckBox), Qt::LeftButton);
    // The second click takes the default away again and leaves no value, rather than passing it to
    // another button.
    EXPECT_EQ(project().menus[0].defaultButton, std::nullopt);

    // Another button comes in front of it in the list: the editor still writes its own.
    model->elements().makeButton(menuID, {id(2)});
    // Selects Box again after Title's button is made, so that the editor held since the start goes
    // on showing Box's button.
    model->setSelection(Selection::of(menuID, {id(1)}));
    put([](Project& p) {
        auto& buttons = p.menus[0].buttons;
        // Box's button moves from place 0 to place 1. An editor that remembered its place would
        // now make Title's button the default.
        std::swap(buttons[0], buttons[1]);
    });
    QTest::mouseClick(uitest::control(editor, "Default button", QAccessible::CheckBox), Qt::LeftButton);
    const auto& menu = project().menus[0];
    EXPECT_EQ(menu.defaultButton, editor->buttonID());
    EXPECT_EQ(menu.buttons[1].id, editor->buttonID());
    // Its routes never offer itself.
    QStringList offered;
    for (auto* a : editor->route(0)->button()->menu()->actions()) offered << a->text();
    // With two buttons, Box's route offers Title besides Automatic. Box itself is missing, which
    // the single-button check above could not tell apart from an empty list.
    EXPECT_EQ(offered, (QStringList{"Automatic", "Title"}));
}

// Photo is already last in the list, which is the front, so the click changes nothing and must not
// leave an empty undo step. Box then shows that a real move counts as one.
TEST_F(ElementDetails, ToFrontOnTheFrontElementAddsNoStep) {
    select({id(4)});
    HostWindow host(*model);
    const int before = undoSteps();
    QTest::mouseClick(one(host.shown(), "To Front"), Qt::LeftButton);
    EXPECT_EQ(undoSteps(), before);
    select({id(1)});
    // Lets the inspector turn to Box first; the button is then looked up again rather than kept
    // from Photo.
    QApplication::processEvents();
    QTest::mouseClick(one(host.shown(), "To Front"), Qt::LeftButton);
    EXPECT_EQ(project().menus[0].elements.back().name, "Box");
    EXPECT_EQ(undoSteps(), before + 1);
}

TEST_F(ElementDetails, LayersDragOnlyWithinTheListAndNeverPastALockedLayer) {
    model->setSelection(Selection::menu(menuID));
    HostWindow host(*model);
    auto* layers = host.shown()->findChild<LayersSection*>();
    ASSERT_TRUE(layers);
    // Top first.
    QStringList shown;
    for (auto* row : layers->rows()) shown << row->accessibleName();
    // The rows run the opposite way to the menu's list, which starts at the back.
    EXPECT_EQ(shown, (QStringList{"Photo", "Window", "Title", "Box", "Background"}));

    // The caller owns the returned data, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(LayersSection::dragData(id(1)));
    EXPECT_EQ(data->text(), "tamber-layer:" + QString::fromStdString(id(1).text()));
    // The prefix "tamber-layer:" has 13 characters and the written id has 36.
    EXPECT_EQ(data->text().size(), 13 + 36);
    // Upper-cases the whole text and restores only the prefix, so equality means the id is written
    // in capitals.
    EXPECT_EQ(data->text(), data->text().toUpper().replace("TAMBER-LAYER:", "tamber-layer:"));

    int before = undoSteps();
    // Box three places up, over Words, Window and Photo.
    const UUID box = id(1), photo = id(4), background = id(0);
    // The section has to be told which layer is under way. The text alone does not permit a move,
    // as the foreign drop at the end shows.
    layers->setDragging(box);
    EXPECT_TRUE(layers->drop(photo, data->text(), true));
    EXPECT_EQ(project().menus[0].elements.back().id, box);
    EXPECT_EQ(undoSteps(), before + 1);

    // Onto the locked background: no drop line, proposed as forbidden, refused with the sentence.
    before = undoSteps();
    layers->setDragging(box);
    layers->enter(background);
    EXPECT_FALSE(layers->proposesMove(background));
    EXPECT_FALSE(layers->showsDropLine(background));
    layers->enter(photo);
    EXPECT_TRUE(layers->proposesMove(photo)) << "onto an unlocked neighbour";
    // A refusal returns false, puts its reason in the status and leaves the undo count alone.
    EXPECT_FALSE(layers->drop(background, LayersSection::dragData(box)->text(), true));
    EXPECT_EQ(model->status(), LayersSection::lockedInTheWay);
    EXPECT_EQ(undoSteps(), before);

    // The same text dropped from another application moves nothing.
    const auto order = project().menus[0].elements;
    // Declared before the events, which keep only a pointer to it. Its text has the same form as
    // the section's own, so the text cannot be the reason for refusing it.
    QMimeData foreign;
    foreign.setText("tamber-layer:" + QString::fromStdString(box.text()));
    LayerRowView* target = layers->row("Title");
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Qt would not send a drop after a refused enter. It is sent here all the same, to prove that
    // the drop handler refuses by itself.
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(project().menus[0].elements, order);
}

// The selection goes from Box to Box and Title, then to Title alone, then to nothing. An empty
// result becomes the menu itself, so the column still has something to show.
TEST_F(ElementDetails, CtrlClickOnLayerRowsTogglesAndTheLastSelectsTheMenu) {
    select({id(1)});
    HostWindow host(*model);
    // Finds the section anew for each click, because the window may show another widget once the
    // selection changes between one element and several.
    const auto layers = [&] { return host.shown()->findChild<LayersSection*>(); };
    QTest::mouseClick(layers()->row("Title"), Qt::LeftButton, Qt::ControlModifier, QPoint(120, 5));
    EXPECT_EQ(model->selection(), Selection::of(menuID, {id(1), id(2)}));
    QApplication::processEvents();
    QTest::mouseClick(layers()->row("Box"), Qt::LeftButton, Qt::ControlModifier, QPoint(120, 5));
    QApplication::processEvents();
    QTest::mouseClick(layers()->row("Title"), Qt::LeftButton, Qt::ControlModifier, QPoint(120, 5));
    EXPECT_EQ(model->selection(), Selection::menu(menuID));
}

TEST_F(ElementDetails, LayerRowsAreTabStopsWhoseBoxesSayWhoseTheyAre) {
    select({id(1)});
    HostWindow host(*model);
    LayerRowView* title = host.shown()->findChild<LayersSection*>()->row("Title");
    ASSERT_TRUE(title);
    // Each row has the same three controls, so their names begin with the layer's. Otherwise a
    // screen reader would read a column of identical names.
    EXPECT_EQ(title->onBox()->accessibleName(), "Title: visible");
    EXPECT_EQ(title->lockButton()->accessibleName(), "Title: locked");
    EXPECT_EQ(title->buttonBox()->accessibleName(), "Title: button");
    EXPECT_TRUE(title->focusPolicy() & Qt::TabFocus);
    title->setFocus(Qt::TabFocusReason);
    QTest::keyClick(title, Qt::Key_Space);
    // Space selects this layer alone; Box, selected at the start, is no longer part of the
    // selection.
    EXPECT_EQ(model->selection(), Selection::of(menuID, {id(2)}));
    EXPECT_EQ(uitest::auditAccessibility(&host.window), QStringList{});
}

TEST_F(ElementDetails, APhotoshopMenuListsItsUnplacedLayersInPlace) {
    PhotoshopFile file;
    file.name = "Layers";
    PhotoshopLayer a, b, c;
    a.name = "A", b.name = "B", c.name = "C";
    // Layers are kept from the bottom up, so C is the top one and comes first in the rows below.
    file.layers = {a, b, c};
    MenuElement placed = shape("C's element", {0, 0, 100, 100});
    // Ties the element to layer C by id. C is then listed once, under the element's name, while A
    // and B appear under their own.
    placed.layer = c.id;
    put([&](Project& p) {
        p.photoshop = CowList<PhotoshopFile>(std::vector<PhotoshopFile>{file});
        p.menus[0].photoshop = file.id;
        // Replaces the fixture's five elements, so only place 0 is valid from here on.
        p.menus[0].elements = CowList<MenuElement>(std::vector<MenuElement>{placed});
    });
    model->setSelection(Selection::menu(menuID));
    HostWindow host(*model);
    QStringList shown;
    for (auto* row : host.shown()->findChild<LayersSection*>()->rows()) shown << row->accessibleName();
    EXPECT_EQ(shown, (QStringList{"C's element", "B", "A"}));
    EXPECT_TRUE(uitest::fitsNarrowColumn(host.shown()));
    uitest::saveShot(&host.window, "details-menu-photoshop-layers");
}

} // namespace
} // namespace tamber::ui
