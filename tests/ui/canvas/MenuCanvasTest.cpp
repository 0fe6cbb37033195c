// The menu canvas on Demo's Main Menu (1024 × 576 design units), driven with real mouse and key
// events: drags and snapping, corner resizing and button spacing, the marquee, inline words,
// keys and the remote, drops and bad input, the accessible children.
#include "ui/canvas/MenuCanvas.h"

#include "editor/AppModelDetail.h"
#include "pipeline/Headless.h"
#include "editor/ElementCommands.h"
#include "ui/bench/Controls.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/canvas/CanvasLogic.h"
#include "ui/canvas/LivePreview.h"
#include "ui/theme/Colors.h"
#include "ui/viewer/ViewerPane.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>

namespace tamber {
namespace {

namespace fs = std::filesystem;
namespace L = ui::CanvasLogic;

// The tests compare the status with this text character for character, so a reworded note in the
// program has to be changed here as well.
constexpr const char* lockedNote =
    "This layer is locked. Unlock it in the Inspector (Layers, or Element) to move or resize it.";

// Fixture for the canvas tests. Each test gets a fresh Demo project with nothing but the menu
// selected, works the canvas through real widget events, and then reads the model to see what
// happened.
class MenuCanvasTest : public uitest::EditorTest {
protected:
    // The base SetUp runs first because model and dir are used right after it. The assertion stops
    // here if the project did not open, so that the lookup of menu 0 is not made on an empty
    // pointer.
    void SetUp() override {
        EditorTest::SetUp();
        model->open(uitest::demoProject(dir.path()));
        ASSERT_TRUE(model->openProject());
        menuID = model->openProject()->menus.at(0).id;
        model->setSelection(Selection::menu(menuID));
    }

    // The canvas alone at a size that gives the scale: 1024 × 576 points is s = 1.
    std::unique_ptr<ui::MenuCanvas> canvas(QSize size = {1024, 576}, ui::MenuCanvas::Options options = {}) {
        auto made = std::make_unique<ui::MenuCanvas>(*model, menu(), options);
        made->resize(size);
        uitest::showWindow(made.get());
        // Many tests read pixels or time their edits from a settled state, so the canvas is handed
        // out once its picture is up to date. EXPECT stands here instead of ASSERT because an
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(uitest::waitUntil([&] { return made->pictureCurrent(); }));
        return made;
    }

    // Looks the menu up again on each call, so a check after an edit or an undo reads the project
    // as it is then. A test that needs an old frame copies it into a Rect first.
    const DiscMenu& menu() const { return model->openProject()->menus.at(0); }
    // Finds the first element of that name. Names change while words are typed and a duplicate may
    // share one, so tests that follow an element through such changes keep its id. The throw turns
    // a wrong name into a failed test instead of a read through a bad reference.
    const MenuElement& element(const std::string& name) const {
        for (const MenuElement& e : menu().elements)
            if (e.name == name) return e;
        throw std::runtime_error("no element " + name);
    }
    // Length of the undo history. Tests take it before an action and compare the difference, since
    // opening and setting up may already have added to it.
    size_t steps() const { return AppModelDetail::history(*model).size(); }

    // A press at a design point, moves to another in `parts` steps, and optionally the release.
    static QPoint at(ui::MenuCanvas& c, double x, double y) { return c.toWidget(x, y).toPoint(); }
    // Delivers one mouse event straight to the widget and returns when it has been handled, so the
    // model can be checked on the next line. `buttons` is what is held after the event: the left
    // button for a press and for moves, none for the release.
    static void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A move has no button that caused it, so it names none and relies on the held buttons;
        // presses and releases name the left one.
        QMouseEvent event(type, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(w, &event);
    }
    // Plays a whole gesture. With `release` false the button stays down, so a test can look at
    // guides and frames in the middle of the drag; it must then send the release itself or the
    // canvas stays in the gesture.
    static void drag(ui::MenuCanvas& c, QPoint from, QPoint to, bool release = true,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier, int parts = 5) {
        send(&c, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        // The moves divide the way evenly and round to whole points, and the last one lands
        // exactly on `to`. For (30, -32) in 5 parts the first is (6, -6) and the second (12, -13).
        // Because the moves are computed from the start, rounding does not add up.
        for (int i = 1; i <= parts; ++i)
            send(&c, QEvent::MouseMove, from + (to - from) * i / parts, Qt::LeftButton, modifiers);
        if (release) send(&c, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }

    UUID menuID;
};

TEST_F(MenuCanvasTest, DraggingAnElementMovesItByThePointsOverTheScaleInOneStep) {
    // At s = 0.8 (819.2 × 460.8 points) a drag of (30, -32) points is (37.5, -40) units.
    auto c = canvas({820, 461});
    // The widget has whole points, so the scale is slightly over 0.8: 820 / 1024 = 0.8008 and 461
    // / 576 = 0.8003. The expected distances use the canvas's own scale, because 30 / 0.8 = 37.5
    // rounds to 38 while 30 / 0.8003 = 37.49 rounds to 37.
    const double s = c->scale();
    ASSERT_NEAR(s, 0.8, 0.001);
    const Rect before = element("By the River").frame;
    const size_t start = steps();
    const QPoint from = at(*c, 512, 510);
    drag(*c, from, from + QPoint(30, -32));
    const Rect after = element("By the River").frame;
    EXPECT_EQ(after.x, before.x + std::round(30 / s));
    EXPECT_EQ(after.y, before.y + std::round(-32 / s));
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(steps(), start + 1);
    // One undo takes back all five moves, which is what a single step means to the user.
    model->undo();
    EXPECT_EQ(element("By the River").frame, before);
}

// The boxes are drawn once and kept while nothing they show changes: a moved button's box and
// number tab follow it at once, and switching the boxes off and on shows them where they are.
TEST_F(MenuCanvasTest, AButtonsBoxAndNumberFollowItWhenItMoves) {
    auto c = canvas();
    const MenuButton first = menu().buttons.at(0);
    // A point inside the number tab: 3 points left of and 15 above the button's top left corner.
    // The offset is added after the conversion to widget points, so it does not grow with the
    // scale. The frame is worked out again on each call, from the elements that the copied button
    // names.
    const auto tab = [&] {
        const Rect f = model->openProject()->menus.at(0).buttonFrame(first);
        return (c->toWidget(f.minX(), f.minY()) + QPointF(-3, -15)).toPoint();
    };
    const QPoint before = tab();
    // Checks the probe point itself first. If it missed the tab here, the later check that the old
    // place is no longer blue would pass without proving anything.
    EXPECT_TRUE(uitest::colorNear(uitest::grabbed(c.get()).pixelColor(before), ui::tamberBlue)) << before.x() << "," << before.y();
    // The element is moved through the model and not with the mouse, so the canvas has to notice a
    // change it did not make itself.
    model->edit("Move", [&](Project& p) {
        for (MenuElement& e : p.menus.mut()[0].elements.mut())
            if (e.id == first.elementIDs.at(0)) e.frame.y -= 60;
    });
    const QPoint after = tab();
    ASSERT_NE(after, before);
    QImage shot = uitest::grabbed(c.get());
    EXPECT_TRUE(uitest::colorNear(shot.pixelColor(after), ui::tamberBlue)) << after.x() << "," << after.y();
    // The old place must be clear too: a kept drawing that was added to instead of replaced would
    // show the tab twice.
    EXPECT_FALSE(uitest::colorNear(shot.pixelColor(before), ui::tamberBlue));
    // The boxes come back at the moved place, so what was kept from before the move must not
    // return when they are switched on again.
    c->setShowButtons(false);
    EXPECT_FALSE(uitest::colorNear(uitest::grabbed(c.get()).pixelColor(after), ui::tamberBlue));
    c->setShowButtons(true);
    EXPECT_TRUE(uitest::colorNear(uitest::grabbed(c.get()).pixelColor(after), ui::tamberBlue));
}

// The boxes of a menu of thousands of buttons are drawn a few thousand a paint, so that no turn
// of the window grows with them; the canvas paints again until the last one is there.
TEST_F(MenuCanvasTest, TheBoxesOfThousandsOfButtonsComeOverAFewPaints) {
    constexpr int many = 8000;
    auto c = canvas();
    MenuButton last;
    model->edit("Many", [&](Project& p) {
        DiscMenu& m = p.menus.mut()[0];
        auto& elements = m.elements.mut();
        auto& buttons = m.buttons.mut();
        for (int i = 0; i < many; ++i) {
            MenuElement e;
            e.kind = ElementKind::shape(RGBA{1, 1, 1, 1}, 0);
            e.name = "S" + std::to_string(i);
            // All but the last in the top left corner.
            e.frame = i + 1 < many ? Rect{40, 40, 8, 8} : Rect{600, 400, 40, 40};
            elements.push_back(e);
            MenuButton b;
            b.name = "B" + std::to_string(i);
            b.elementIDs = {e.id};
            buttons.push_back(b);
        }
        // Copied while the edit is open, so that the button's frame can be asked for afterwards.
        last = buttons.back();
    });
    const Rect f = menu().buttonFrame(last);
    const QPoint tab = (c->toWidget(f.minX(), f.minY()) + QPointF(-3, -15)).toPoint();
    EXPECT_FALSE(uitest::colorNear(uitest::grabbed(c.get()).pixelColor(tab), ui::tamberBlue))
        << "the last box is not drawn on the first paint";
    // The condition is never met, so this simply runs the event loop for a second. Its false
    // result is expected and ignored.
    uitest::waitUntil([] { return false; }, std::chrono::seconds(1));  // the canvas paints again by itself
    EXPECT_TRUE(uitest::colorNear(uitest::grabbed(c.get()).pixelColor(tab), ui::tamberBlue));
}

TEST_F(MenuCanvasTest, ASnappedDragShowsTheCyanGuideUntilTheRelease) {
    auto c = canvas();
    const QPoint from = at(*c, 512, 510);
    // 4 points right: its centre is 4 from 0.5 W, so it snaps back onto the centre line.
    drag(*c, from, from + QPoint(4, -40), false);
    // The text is 200 wide from 412, so its centre starts at 512. Four to the right would put it
    // at 516, and the snap pulls it back, which leaves x at 412 although the mouse has moved.
    EXPECT_EQ(c->snapX(), std::vector<double>{512});
    EXPECT_EQ(element("By the River").frame.x, 412);
    // The guide is one column of pixels, so the column is taken by rounding down, not to the
    // nearest. The three heights checked below show that it runs along the canvas and not just
    // beside the words.
    const int x = int(std::floor(c->toWidget(512, 0).x()));
    QImage shot = uitest::grabbed(c.get());
    for (int y : {20, 200, 400})
        EXPECT_TRUE(uitest::colorNear(shot.pixelColor(x, y), QColor(0, 255, 255))) << y;
    send(c.get(), QEvent::MouseButtonRelease, from + QPoint(4, -40), Qt::NoButton);
    EXPECT_TRUE(c->snapX().empty());
    shot = uitest::grabbed(c.get());
    EXPECT_FALSE(uitest::colorNear(shot.pixelColor(x, 200), QColor(0, 255, 255)));
    // Alt: no snapping, no guide.
    drag(*c, at(*c, 512, 470), at(*c, 516, 430), false, Qt::AltModifier);
    EXPECT_TRUE(c->snapX().empty());
    // The first drag lifted the words by 40, which is why this one starts at 470, their new
    // middle. With Alt the same 4 units are kept: 412 + 4 = 416.
    EXPECT_EQ(element("By the River").frame.x, 416);
    send(c.get(), QEvent::MouseButtonRelease, at(*c, 516, 430), Qt::NoButton);
}

TEST_F(MenuCanvasTest, DraggingTheLockedTitleMovesNothingAndNotesItOnce) {
    auto c = canvas();
    const UUID title = element("Title").id;
    // The title has no lock setting of its own, yet the canvas treats it as locked. The test
    // covers this default and not a lock that someone has set.
    EXPECT_FALSE(element("Title").locked.has_value());
    for (const bool withGone : {false, true}) {
        SCOPED_TRACE(withGone ? "with a deleted id selected" : "alone");
        // Set before the spy is made, so this change is not counted among the notes and the check
        // below sees a note from this round.
        model->setStatus("");
        const Rect before = element("Title").frame;
        // A selection can still name an element that is gone. The unknown id must not make the
        // drag count as one with something movable in it, nor bring a second note.
        if (withGone) model->setSelection(Selection::of(menuID, {title, UUID::random()}));
        const size_t start = steps();
        QSignalSpy notes(model.get(), &AppModel::statusChanged);
        // Twelve moves, so a note posted on each move instead of once for the gesture would show
        // in the count.
        drag(*c, at(*c, 300, 60), at(*c, 380, 110), true, Qt::NoModifier, 12);
        EXPECT_EQ(element("Title").frame, before);
        EXPECT_EQ(steps(), start);
        EXPECT_EQ(model->status(), lockedNote);
        EXPECT_EQ(notes.count(), 1);
    }
}

TEST_F(MenuCanvasTest, TheBottomRightHandleOfATextScalesItsSizeInOneStep) {
    auto c = canvas();
    const UUID river = element("By the River").id;
    model->setSelection(Selection::of(menuID, {river}));
    const size_t start = steps();
    const double size = element("By the River").kind.textStyle()->size;
    // 200 × 40 → 250 wide keeps 5 : 1, so 50 high, and the words grow by 50 / 40.
    drag(*c, at(*c, 612, 530), at(*c, 662, 535));
    // The pointer goes 50 right but just 5 down, which taken freely would give a height of 45. The
    // width decides and the height follows it. The top left corner, opposite the handle, stays at
    // (412, 490).
    EXPECT_EQ(element("By the River").frame, (Rect{412, 490, 250, 50}));
    EXPECT_EQ(element("By the River").kind.textStyle()->size, std::round(size * 50 / 40));
    EXPECT_EQ(steps(), start + 1);
}

TEST_F(MenuCanvasTest, APictureResizedFromTheTopLeftKeepsItsAspectAndBottomUnlessAltIsHeld) {
    auto c = canvas();
    const UUID intro = element("Intro preview").id;
    // In each case the corner goes 24 to the left and not up or down, from 112 to 88, so the width
    // becomes 240 + 24 = 264 and the right edge stays at 352. With the aspect kept, 148.5 rounds
    // to 149 and the top rises to 335 - 149 = 186. With Alt the height stays 135, and Shift beside
    // it changes nothing.
    const struct {
        Qt::KeyboardModifiers modifiers;
        Rect expected;
    } cases[] = {
        {Qt::NoModifier, {88, 186, 264, 149}},  // 264 / (240 / 135) = 148.5 high, bottom at 335
        {Qt::AltModifier, {88, 200, 264, 135}},
        {Qt::ShiftModifier | Qt::AltModifier, {88, 200, 264, 135}},
    };
    for (const auto& k : cases) {
        const Rect start = element("Intro preview").frame;
        model->setSelection(Selection::of(menuID, {intro}));
        drag(*c, at(*c, 112, 200), at(*c, 88, 200), true, k.modifiers);
        EXPECT_EQ(element("Intro preview").frame, k.expected) << int(k.modifiers);
        // Brings the 240 × 135 frame back, since the next case presses on the same corner at (112,
        // 200).
        model->undo();
        EXPECT_EQ(element("Intro preview").frame, start);
    }
}

TEST_F(MenuCanvasTest, AResizeTooCloseToAnotherButtonIsRefusedWithTheSpacingNote) {
    auto c = canvas();
    const UUID intro = element("Intro preview").id;
    model->setSelection(Selection::of(menuID, {intro}));
    const Rect before = element("Intro preview").frame;
    // The right edge pulled to 650, 22 units from Walk at 672.
    drag(*c, at(*c, 352, 335), at(*c, 650, 335), true, Qt::AltModifier, 1);
    // The drag is made in a single move on purpose. In five parts the fourth would put the edge at
    // about 590, still 82 from Walk and allowed, so the frame could have changed before the last
    // move was refused.
    EXPECT_EQ(element("Intro preview").frame, before);
    EXPECT_EQ(model->status(), "Buttons are kept at least 23 pixels apart so each highlight stays clear on the TV.");
}

TEST_F(MenuCanvasTest, AKeyedChangeRightAfterADragIsAStepOfItsOwn) {
    auto c = canvas();
    const UUID river = element("By the River").id;
    // The label and the key are the same in each call, as when someone types on, so two calls in a
    // row could be joined into one step. The drag between them has to prevent that.
    const auto type = [&](const std::string& text) {
        model->change("Typing", "words", [&](Project& p) { p.menus[0].elements[4].kind.textStyle()->string = text; });
    };
    model->setSelection(Selection::of(menuID, {river}));
    type("One");
    const size_t start = steps();
    drag(*c, at(*c, 512, 510), at(*c, 530, 430));
    type("Two");
    // One step for the drag and one for the second words. A count of 1 would mean that the second
    // words had been joined to the first or to the drag.
    EXPECT_EQ(steps(), start + 2);
    // Takes back the second words alone: the first words and the place the drag gave the element
    // both remain.
    model->undo();
    EXPECT_EQ(element("By the River").kind.textStyle()->string, "One");
    EXPECT_NE(element("By the River").frame.y, 490);
}

TEST_F(MenuCanvasTest, ClicksSelectAndShiftOrCtrlClicksToggle) {
    auto c = canvas();
    const UUID intro = element("Intro preview").id, walk = element("Walk preview").id;
    QTest::mouseClick(c.get(), Qt::LeftButton, Qt::NoModifier, at(*c, 200, 260));
    EXPECT_EQ(model->selection(), Selection::of(menuID, {intro}));
    EXPECT_TRUE(c->hasFocus());
    QTest::mouseClick(c.get(), Qt::LeftButton, Qt::ShiftModifier, at(*c, 800, 260));
    // The ids stand in the order of the clicks, and the comparison includes that order.
    EXPECT_EQ(model->selection(), Selection::of(menuID, {intro, walk}));
    QTest::mouseClick(c.get(), Qt::LeftButton, Qt::ControlModifier, at(*c, 200, 260));
    EXPECT_EQ(model->selection(), Selection::of(menuID, {walk}));
    QTest::mouseClick(c.get(), Qt::LeftButton, Qt::ControlModifier, at(*c, 800, 260));
    // Toggling off the last element leaves the menu selected, not an empty selection.
    EXPECT_EQ(model->selection(), Selection::menu(menuID));
    // Selects Walk again, so that the click on the background has a selection to clear.
    QTest::mouseClick(c.get(), Qt::LeftButton, Qt::NoModifier, at(*c, 800, 260));
    // A click on the background selects the menu itself.
    QTest::mouseClick(c.get(), Qt::LeftButton, Qt::NoModifier, at(*c, 40, 440));
    EXPECT_EQ(model->selection(), Selection::menu(menuID));
}

TEST_F(MenuCanvasTest, TheMarqueeSelectsWhatItTouchesThatIsVisibleAndUnlocked) {
    auto c = canvas();
    const UUID intro = element("Intro preview").id, walk = element("Walk preview").id;
    // The rectangle ends at 300, inside pictures that reach down to 335. Touching an element is
    // enough to select it; it need not be enclosed.
    drag(*c, at(*c, 50, 150), at(*c, 950, 300));
    EXPECT_EQ(model->selection(), Selection::of(menuID, {intro, walk}));

    // Only the caption box under Intro's picture.
    drag(*c, at(*c, 60, 350), at(*c, 130, 370));
    EXPECT_EQ(model->selection(), Selection::of(menuID, {intro}));

    // Only the locked Title and a hidden element: the menu.
    model->edit("Hide", [](Project& p) { p.menus[0].elements[2].hidden = true; });
    // Drawn from right to left, so the rectangle has to be put in order before it is compared with
    // the frames.
    drag(*c, at(*c, 900, 10), at(*c, 650, 250));
    EXPECT_EQ(model->selection(), Selection::menu(menuID));
}

TEST_F(MenuCanvasTest, InlineWordsRenameTheElementAndItsButtonAsTheyAreTyped) {
    auto c = canvas();
    const UUID river = element("By the River").id;
    const size_t start = steps();
    QTest::mouseDClick(c.get(), Qt::LeftButton, Qt::NoModifier, at(*c, 512, 510));
    ASSERT_EQ(c->editing(), river);
    ASSERT_TRUE(c->inlineEditor());
    ASSERT_TRUE(uitest::waitUntil([&] { return c->pictureCurrent(); }));
    // While editing, the picture has none of the words' white inside their box.
    {
        // The frame's units serve directly as pixel coordinates here, which holds for a picture of
        // 1024 × 576. The words are left out of it because the inline editor shows them itself,
        // and both together would print them twice.
        const QImage picture = c->picture();
        const Rect f = element("By the River").frame;
        int white = 0;
        for (int y = int(f.minY()); y < int(f.maxY()); ++y)
            for (int x = int(f.minX()); x < int(f.maxX()); ++x)
                if (uitest::colorNear(picture.pixelColor(x, y), Qt::white, 40)) ++white;
        EXPECT_EQ(white, 0);
    }
    // Typing goes on at the end of the existing words, so the expected text starts with them and
    // grows by one letter at a time.
    std::string typed = "By the River";
    double width = element("By the River").frame.width;
    for (const char letter : std::string("Hello")) {
        QTest::keyClick(c->inlineEditor(), letter);
        typed += letter;
        // Finding the element under the new text already proves the rename; had it kept its old
        // name, this lookup would throw. The button's name and the width are checked after each
        // letter, not just at the end.
        const MenuElement& e = element(typed);
        EXPECT_EQ(e.kind.textStyle()->string, typed);
        EXPECT_EQ(menu().button(e.id)->name, typed);
        EXPECT_GT(e.frame.width, width);
        width = e.frame.width;
    }
    // Five letters are one undo step together, although the model changed with each of them.
    EXPECT_EQ(steps(), start + 1);
    ASSERT_TRUE(uitest::waitUntil([&] { return c->pictureCurrent(); }));
    uitest::saveShot(c.get(), "canvas-words");
    // Escape ends the typing but keeps the words. Taking them back is left to undo, which removes
    // all five letters at once and restores the name, so the element is then looked up by id.
    QTest::keyClick(c->inlineEditor(), Qt::Key_Escape);
    EXPECT_FALSE(c->editing());
    EXPECT_EQ(element(typed).kind.textStyle()->string, "By the RiverHello");
    model->undo();
    EXPECT_EQ(menu().element(river)->kind.textStyle()->string, "By the River");

    // The Bar is a shape without a caption: nothing to type into.
    QTest::mouseDClick(c.get(), Qt::LeftButton, Qt::NoModifier, at(*c, 100, 500));
    EXPECT_FALSE(c->editing());
}

TEST_F(MenuCanvasTest, ArrowsNudgeCtrlDDuplicatesAndDeleteSparesLockedElements) {
    auto c = canvas();
    const UUID river = element("By the River").id;
    model->setSelection(Selection::of(menuID, {river}));
    c->setFocus();
    QTest::keyClick(c.get(), Qt::Key_Right);
    // A plain arrow moves by 1 and one with Shift by 10: 412, 413, 423.
    EXPECT_EQ(element("By the River").frame.x, 413);
    QTest::keyClick(c.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(element("By the River").frame.x, 423);

    const size_t start = steps();
    const size_t count = menu().elements.size();
    QTest::keyClick(c.get(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(menu().elements.size(), count + 1);
    EXPECT_EQ(steps(), start + 1);
    // The duplicate goes on top, at the end of the list, 20 right and 20 down from the original:
    // 423 + 20 = 443 and 490 + 20 = 510.
    const MenuElement& copy = menu().elements.back();
    EXPECT_EQ(copy.frame.x, 443);
    EXPECT_EQ(copy.frame.y, 510);

    model->setSelection(Selection::of(menuID, {element("Title").id, river}));
    QTest::keyClick(c.get(), Qt::Key_Delete);
    // A mixed selection is not refused as a whole: the unlocked element goes, the locked title
    // stays, and the note says why.
    EXPECT_FALSE(menu().element(river));
    EXPECT_TRUE(menu().element(element("Title").id));
    EXPECT_EQ(model->status(), "Locked layers are not deleted: unlock them in the Inspector first.");
}

TEST_F(MenuCanvasTest, TabStepsThroughTheElementsInLayerOrderAndCtrlTabLeaves) {
    // The canvas sits between two buttons, since without neighbours there would be nowhere for
    // Ctrl+Tab to go. Qt's tab order follows the order in which they are made, and the window owns
    // all three.
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    auto* c = new ui::MenuCanvas(*model, menu(), {}, &window);
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    before->setGeometry(0, 0, 80, 20);
    c->setGeometry(0, 20, 1024, 576);
    after->setGeometry(0, 600, 80, 20);
    uitest::showWindow(&window);
    c->setFocus(Qt::TabFocusReason);
    QStringList names;
    // Six presses for five elements, so the last one shows the wrap. The locked title takes its
    // turn too: being locked keeps an element from moving, not from being selected.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(c, Qt::Key_Tab);
        ASSERT_TRUE(c->hasFocus()) << i;
        const auto selected = model->selection().elements;
        ASSERT_EQ(selected.size(), 1u);
        names << QString::fromStdString(menu().element(selected.front())->name);
    }
    // Round from the top layer back to the first.
    EXPECT_EQ(names, (QStringList{"Title", "Intro preview", "Walk preview", "Bar", "By the River", "Title"}));
    // The sixth Tab ended on Title, the first element, so one step back wraps the other way to the
    // top layer.
    QTest::keyClick(c, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(model->selection(), Selection::of(menuID, {element("By the River").id}));
    EXPECT_TRUE(c->hasFocus());

    // The element the keys act on is the focused accessible object, and only it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c);
    ASSERT_TRUE(iface->focusChild());
    EXPECT_EQ(iface->focusChild()->text(QAccessible::Name), "By the River");
    EXPECT_TRUE(iface->focusChild()->state().focused);
    // The canvas holds the keyboard focus as a widget, yet reports that its child has it. If both
    // said so, a screen reader would have two places to announce, hence the count over all
    // children below.
    EXPECT_FALSE(iface->state().focused);
    int focused = 0;
    for (int i = 0; i < iface->childCount(); ++i) focused += iface->child(i)->state().focused ? 1 : 0;
    EXPECT_EQ(focused, 1);

    QTest::keyClick(c, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(after->hasFocus());
    // Ctrl+Tab has moved the focus away, so it is given back before the way out to the other side
    // is tried.
    c->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
}

TEST_F(MenuCanvasTest, ReturnOrF2TypesWordsAndEscapeEndsThemThenLetsTheSelectionGo) {
    auto c = canvas();
    c->setFocus();
    const UUID river = element("By the River").id;
    const UUID bar = element("Bar").id;
    for (const auto key : {Qt::Key_Return, Qt::Key_F2}) {
        model->setSelection(Selection::of(menuID, {river}));
        QTest::keyClick(c.get(), key);
        ASSERT_EQ(c->editing(), river) << key;
        ASSERT_TRUE(c->inlineEditor());
        EXPECT_TRUE(c->inlineEditor()->hasFocus());
        // Two presses of Escape do two things in turn. This one closes the editor and returns the
        // focus to the canvas with the element still selected; the next, sent to the canvas, gives
        // up the selection for the menu.
        QTest::keyClick(c->inlineEditor(), Qt::Key_Escape);
        EXPECT_FALSE(c->editing());
        EXPECT_TRUE(c->hasFocus());
        EXPECT_EQ(model->selection(), Selection::of(menuID, {river}));
        QTest::keyClick(c.get(), Qt::Key_Escape);
        EXPECT_EQ(model->selection(), Selection::menu(menuID));
    }
    // A shape without words: Return does nothing.
    model->setSelection(Selection::of(menuID, {bar}));
    QTest::keyClick(c.get(), Qt::Key_Return);
    EXPECT_FALSE(c->editing());
}

TEST_F(MenuCanvasTest, APressOnOneOfSeveralSelectedNarrowsToItAndCtrlXCutsThem) {
    auto c = canvas();
    const UUID intro = element("Intro preview").id, walk = element("Walk preview").id;
    model->setSelection(Selection::of(menuID, {intro, walk}));
    QTest::mouseClick(c.get(), Qt::LeftButton, Qt::NoModifier, at(*c, 800, 260));
    // A click narrows the selection to the element under it, while the drag below, which begins
    // with the same press, keeps both. The press cannot decide this by itself: it depends on
    // whether the mouse moves before the button comes up.
    EXPECT_EQ(model->selection(), Selection::of(menuID, {walk}));

    // A drag of several still moves them all.
    model->setSelection(Selection::of(menuID, {intro, walk}));
    const double introY = element("Intro preview").frame.y;
    drag(*c, at(*c, 800, 260), at(*c, 800, 240));
    EXPECT_EQ(model->selection(), Selection::of(menuID, {intro, walk}));
    EXPECT_NE(element("Intro preview").frame.y, introY);

    const size_t count = menu().elements.size();
    c->setFocus();
    QTest::keyClick(c.get(), Qt::Key_X, Qt::ControlModifier);
    // The drag left both previews selected, so the cut takes two elements and the paste brings two
    // back.
    EXPECT_EQ(menu().elements.size(), count - 2);
    EXPECT_TRUE(model->clipboard());
    QTest::keyClick(c.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(menu().elements.size(), count);
}

TEST_F(MenuCanvasTest, AHeldArrowKeyIsOneStepAndAFreshPressAnother) {
    auto c = canvas();
    model->setSelection(Selection::of(menuID, {element("By the River").id}));
    c->setFocus();
    const size_t start = steps();
    QTest::keyPress(c.get(), Qt::Key_Right);
    // Three seconds of auto-repeat at 30 a second.
    for (int i = 0; i < 90; ++i) {
        // The test's clock moves on by a thirtieth of a second before each repeat, so the canvas
        // sees three seconds of holding while the test itself does not wait.
        clock.advance(1.0 / 30);
        // The last argument marks the event as auto-repeat, which sets a held key apart from fresh
        // presses.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(c.get(), &repeat);
    }
    QTest::keyRelease(c.get(), Qt::Key_Right);
    // One unit for the press and one for each of the 90 repeats: 412 + 91 = 503.
    EXPECT_EQ(element("By the River").frame.x, 412 + 91);
    // The bounds accept one or two steps for the whole hold; one step for each repeat would give
    // 91.
    EXPECT_LE(steps(), start + 2);
    EXPECT_GE(steps(), start + 1);
    const size_t held = steps();
    clock.advance(0.2);
    QTest::keyClick(c.get(), Qt::Key_Right);
    // Just 0.2 seconds have passed, so it is the new press and not a long pause that starts
    // another step.
    EXPECT_EQ(steps(), held + 1);
}

TEST_F(MenuCanvasTest, TheSpacingNoteIsPostedAgainOnlyAfterFourSeconds) {
    // Intro 42 units short of Walk's highlight area; 10 more would be too close.
    model->edit("Place", [](Project& p) { p.menus[0].elements[1].frame.x = 400; });
    auto c = canvas();
    model->setSelection(Selection::of(menuID, {element("Intro preview").id}));
    c->setFocus();
    model->setStatus("");
    QSignalSpy notes(model.get(), &AppModel::statusChanged);
    const size_t start = steps();
    // Intro is 240 wide, so its right edge is at 640. Ten more would put it at 650, 22 from Walk
    // at 672 and below the 23 that the note names. Both presses are refused without a step, and
    // the second comes too soon to post the note again.
    QTest::keyClick(c.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(c.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(element("Intro preview").frame.x, 400);
    EXPECT_EQ(steps(), start);
    EXPECT_EQ(model->status(), L::spacingNote(1024));
    EXPECT_EQ(notes.count(), 1);
    clock.advance(4.5);
    QTest::keyClick(c.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(notes.count(), 2);
}

TEST_F(MenuCanvasTest, AMovingPreviewPlaysItsStretchOfTheFileAndKeepsPlayingAcrossEdits) {
    model->edit("Animate", [](Project& p) { p.menus[0].elements[1].kind.asPreview()->animated = true; });
    auto c = canvas();
    const MediaItem& intro = model->openProject()->media.at(0);
    // The expected stretch comes from the same function that the canvas logic offers, so this test
    // checks that the canvas plays that stretch, and not how its length is worked out.
    const L::LiveSpan span = L::liveSpan(intro.info.duration, 2, menu().loopLength);
    const UUID preview = element("Intro preview").id;
    ASSERT_EQ(c->livePreviewKeys().size(), 1u);
    // The key is made from the file, the start and the length. An edit that touches none of the
    // three leaves it as it was, and that is how the player can go on undisturbed.
    EXPECT_EQ(c->livePreviewKeys().at(preview), ui::LivePreview::keyOf(intro.path, span.start, span.length));
    EXPECT_EQ(span.start, 2);
    // It plays: frames arrive and are painted over the still.
    ASSERT_TRUE(uitest::waitUntil([&] { return !c->livePreviewFrame(preview).isNull(); }, std::chrono::seconds(20)));
    // Another element moved: the preview keeps its key (no reload); hidden, it stops.
    model->setSelection(Selection::of(menuID, {element("By the River").id}));
    c->setFocus();
    QTest::keyClick(c.get(), Qt::Key_Left);
    EXPECT_EQ(c->livePreviewKeys().at(preview), ui::LivePreview::keyOf(intro.path, span.start, span.length));
    model->edit("Hide", [](Project& p) { p.menus[0].elements[1].hidden = true; });
    EXPECT_TRUE(c->livePreviewKeys().empty());
}

TEST_F(MenuCanvasTest, AMovingPreviewOfAnotherShapeFillsItsFrameAsTheStillAndTheDiscDo) {
    // A 4:3 video in a 16:9 frame: the disc and the still picture cover the frame and cut the
    // overflow, so the moving picture must too, with no black bars at its sides.
    const fs::path clip = dir.path() / "square.mp4";
    const auto made = test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 "color=c=0xFF8000:size=320x240:rate=25:duration=4", "-c:v", "libx264", "-pix_fmt",
                                 "yuv420p", clip.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    model->edit("Square", [&](Project& p) {
        // The preview is pointed at the new clip by hand, so the stored size and duration have to
        // be set to match the file: they describe a 4:3 video of 4 seconds.
        MediaItem& intro = p.media[0];
        intro.path = clip;
        intro.info.width = 320;
        intro.info.height = 240;
        intro.info.duration = 4;
        MenuElement& preview = p.menus[0].elements[1];
        preview.kind.asPreview()->animated = true;
        preview.kind.asPreview()->time = 0;
        preview.frame = {100, 100, 240, 135};
    });
    auto c = canvas();
    const UUID preview = element("Intro preview").id;
    QImage frame;
    // A first frame may come before the clip's colour is in it, so the wait is for orange in the
    // middle and not just for any frame.
    ASSERT_TRUE(uitest::waitUntil([&] {
        frame = c->livePreviewFrame(preview);
        return !frame.isNull() && QColor(frame.pixel(frame.width() / 2, frame.height() / 2)).red() > 200;
    }, std::chrono::seconds(20)));
    // To cover 240 × 135, the 320 × 240 video is scaled to 240 × 180 and loses 45 in height.
    // Fitted inside instead, it would be 180 × 135 with a bar of 30 on each side. The ratio shows
    // that the frame has the element's shape; the points near the edges show that it is filled.
    EXPECT_NEAR(double(frame.width()) / frame.height(), 240.0 / 135, 0.05);
    const int w = frame.width(), h = frame.height();
    for (const QPoint edge : {QPoint(1, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, 1), QPoint(w / 2, h - 2),
                              QPoint(1, 1), QPoint(w - 2, h - 2)}) {
        const QColor colour(frame.pixel(edge));
        // The clip is red 255 and green 128. The limits leave room for what the coding does to the
        // colour, while a black bar would fail both.
        EXPECT_GT(colour.red(), 200) << edge.x() << "," << edge.y();
        EXPECT_GT(colour.green(), 80) << edge.x() << "," << edge.y();
    }
}

TEST_F(MenuCanvasTest, AMovingPreviewStartsItsPlayerOnALaterTurnThanTheOneThatShowsIt) {
    const fs::path clip = uitest::lavfiClip(dir.path(), "stretch.mp4", 2, "64x48");
    ui::LivePreview preview;
    preview.load(clip, 0, 1);
    // Starting an mpv handle is not for the turn that shows a menu.
    EXPECT_FALSE(preview.started());
    // The key is known as soon as load returns, before there is a player, so a canvas can compare
    // previews without waiting for one to start.
    EXPECT_EQ(preview.key(), ui::LivePreview::keyOf(clip, 0, 1));
    ASSERT_TRUE(uitest::waitUntil([&] { return preview.started(); }));
    ASSERT_TRUE(uitest::waitUntil([&] { return !preview.frame().isNull(); }, std::chrono::seconds(20)));
}

TEST_F(MenuCanvasTest, TheRemoteMovesTheLightPressesAndDrawsRoutes) {
    auto c = canvas();
    c->setRemote(true);
    ASSERT_TRUE(c->lit());
    EXPECT_EQ(c->lit()->name, "Intro");
    QTest::keyClick(c.get(), Qt::Key_Right);
    // The remote lights Intro at first with nothing pressed, and the arrow moves the light from
    // there. In this mode the keys steer the light and do not nudge elements.
    ASSERT_TRUE(c->lit());
    EXPECT_EQ(c->lit()->name, "Walk");
    QTest::keyClick(c.get(), Qt::Key_Return);
    EXPECT_EQ(model->status(), "Remote: Walk → Chapter 2 of Walk");
    // The lit button is the focused accessible child.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.get());
    ASSERT_TRUE(iface && iface->focusChild());
    EXPECT_EQ(iface->focusChild()->text(QAccessible::Name), "Walk preview");

    // The button has no upward route yet, so the one read from the file below must come from the
    // drag.
    EXPECT_FALSE(menu().buttons[2].up.has_value());
    // Goes from By the River to Walk, 90 to the right and 205 up, and is stored as the upward
    // route. The light goes to the button where the drag began.
    drag(*c, at(*c, 600, 505), at(*c, 690, 300));
    EXPECT_EQ(c->lit()->name, "By the River");
    model->saveProject();
    // Reads the saved file with another program, so the route is proved to be on disk and not just
    // in memory. With -r the id comes without quotes, and jq ends it with a line break.
    const auto up = test::run({"jq", "-r", ".menus[0].buttons[2].up", model->projectFile()->string()});
    EXPECT_EQ(up.out, menu().buttons[1].id.text() + "\n");
}

TEST_F(MenuCanvasTest, MediaRowsDropAsPreviewsAndEverythingElseIsRefused) {
    // 512 × 288 points: s = 0.5.
    auto c = canvas({512, 288});
    ASSERT_EQ(c->scale(), 0.5);
    const UUID intro = model->openProject()->media.at(0).id;
    QWidget ours;
    const size_t count = menu().elements.size(), start = steps();

    // Three refusals: a row of another kind, a media row with no source widget in this program,
    // and plain text. Each differs in one respect from the drop that is accepted below.
    EXPECT_FALSE(c->dropText("tamber-menu:" + QString::fromStdString(menuID.text()), &ours, {100, 50}));
    EXPECT_FALSE(c->dropText("tamber-media:" + QString::fromStdString(intro.text()), nullptr, {100, 50}));
    EXPECT_FALSE(c->dropText("hello", &ours, {100, 50}));
    EXPECT_EQ(menu().elements.size(), count);

    EXPECT_TRUE(c->dropText("tamber-media:" + QString::fromStdString(intro.text()), &ours, {100, 50}));
    ASSERT_EQ(menu().elements.size(), count + 1);
    // Centred on the design point (200, 100), kept inside the design area (Intro is 4 : 3, so
    // its top would be above it).
    const Rect f = menu().elements.back().frame;
    // The width is 1024 / 3.5 = 292.6 and the height at 4:3 is 219.4. Centred on 100 the top would
    // be at -9.7, so it is held at 0, while the left edge at 53.7 needs no correction.
    EXPECT_NEAR(f.width, 1024 / 3.5, 0.5);
    EXPECT_NEAR(f.midX(), 200, 0.5);
    EXPECT_NEAR(f.y, std::max(100 - f.height / 2, 0.0), 0.5);
    // The count was taken before the refused drops, so this also shows that none of them left a
    // step behind.
    EXPECT_EQ(steps(), start + 1);

    ui::MenuCanvas::Options readOnly;
    readOnly.readOnly = true;
    auto shown = canvas({512, 288}, readOnly);
    // The same text from the same source was accepted by the first canvas. The refusal comes from
    // the canvas's option and not from the project.
    EXPECT_FALSE(shown->dropText("tamber-media:" + QString::fromStdString(intro.text()), &ours, {100, 50}));
    EXPECT_EQ(menu().elements.size(), count + 1);
}

TEST_F(MenuCanvasTest, AnElementWithoutAPlaceIsDrawnNowhereAndNeverMoves) {
    model->edit("Break", [](Project& p) {
        MenuElement broken = p.menus[0].elements[4];
        // The copy gets an id of its own, since two elements with one id could not be told apart
        // in the selection.
        broken.id = UUID::random();
        broken.name = "Broken";
        broken.frame = {std::nan(""), 100, 50, 50};
        p.menus[0].elements.push_back(broken);
    });
    auto c = canvas();
    const UUID broken = element("Broken").id, river = element("By the River").id;
    EXPECT_TRUE(c->elementRect(broken).isEmpty());
    model->setSelection(Selection::of(menuID, {broken, river}));
    drag(*c, at(*c, 512, 510), at(*c, 540, 430));
    // A NaN is not equal to itself, so comparing the whole frame with an earlier copy would fail
    // even if nothing had moved.
    EXPECT_TRUE(std::isnan(element("Broken").frame.x));
    EXPECT_EQ(element("Broken").frame.y, 100);
    EXPECT_NE(element("By the River").frame.y, 490);
    // Resizing it has nothing to pull either.
    model->setSelection(Selection::of(menuID, {broken}));
    const size_t start = steps();
    // (0, 100) is where its top left handle would be if the unusable x were taken as 0.
    drag(*c, at(*c, 0, 100), at(*c, 50, 150));
    EXPECT_EQ(steps(), start);
}

TEST_F(MenuCanvasTest, TypingOnABusyMenuNeverHoldsTheWindowAndOnlyTheNewestPictureStays) {
    model->edit("Busy", [](Project& p) {
        const MenuElement words = p.menus[0].elements[4];
        for (int i = 0; i < 40; ++i) {
            MenuElement more = words;
            more.id = UUID::random();
            more.name = "Words " + std::to_string(i);
            // The copies start between 20 and 50 and are 200 wide, so they end by 250. They make
            // the picture slow to draw but stay clear of (512, 510), where the double click has to
            // meet By the River.
            more.frame.y = 10 + 13 * i;
            more.frame.x = 20 + (i % 4) * 10;
            p.menus[0].elements.push_back(more);
        }
    });
    auto c = canvas();
    QTest::mouseDClick(c.get(), Qt::LeftButton, Qt::NoModifier, at(*c, 512, 510));
    ASSERT_TRUE(c->inlineEditor());
    const auto stall = uitest::longestStall([&] {
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(c->inlineEditor(), char('a' + i % 26));
            // Lets timers and finished pictures in after each key, as in real use, so work done on
            // those turns counts towards the longest stall as well.
            QCoreApplication::processEvents();
        }
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    ASSERT_TRUE(uitest::waitUntil([&] { return c->pictureCurrent(); }));
    // Fewer pictures were kept than keys typed: the stale ones were dropped.
    const int stored = c->picturesStored();
    EXPECT_LE(stored, 30);
    // A picture that is still being made for older words would come in during this wait. The
    // unchanged count shows that late results are not stored over the newest one.
    QTest::qWait(300);
    EXPECT_EQ(c->picturesStored(), stored);
}

TEST_F(MenuCanvasTest, TheCanvasPictureIsTheBuiltDiscsMenu) {
    ui::MenuCanvas::Options plain;
    // The highlight is drawn over the menu by the player and is no part of the menu's video
    // picture, so it must not be in the canvas picture that is compared.
    plain.showHighlight = false;
    auto c = canvas({1024, 576}, plain);
    const fs::path shown = dir.path() / "canvas.png";
    ASSERT_TRUE(c->picture().convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(shown.string())));

    model->saveProject();
    // Copied before the model is closed, because the path belongs to the open project.
    const fs::path file = *model->projectFile();
    model->close();
    ASSERT_EQ(Headless::build(file, OutputChoice::folder), 0);
    fs::path vob;
    // VIDEO_TS.VOB wins in whichever order the folder is listed: it replaces a VTS_01_0.VOB found
    // earlier, and one found later is ignored because vob is no longer empty.
    for (const auto& entry : fs::recursive_directory_iterator(file.parent_path() / "Build"))
        if (entry.path().filename() == "VIDEO_TS.VOB" || (vob.empty() && entry.path().filename() == "VTS_01_0.VOB"))
            vob = entry.path();
    ASSERT_FALSE(vob.empty());
    // The disc's first menu picture as a player decodes it, at the design's shape.
    const fs::path disc = dir.path() / "disc.png";
    ASSERT_EQ(test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", vob.string(), "-frames:v", "1", "-vf",
                         "scale=1024:576", disc.string()})
                  .status,
              0);
    // The exit status is not checked, since compare also reports a plain difference between the
    // images with a non-zero status. What counts is the number it prints.
    const auto rmse = test::run({"compare", "-metric", "RMSE", shown.string(), disc.string(), "null:"});
    // "absolute (normalised)" on standard error.
    const auto open = rmse.err.find('('), close = rmse.err.find(')');
    ASSERT_NE(open, std::string::npos) << rmse.err;
    // Takes what stands between the brackets: from "1234.5 (0.0188)" it reads 0.0188. This value
    // runs from 0 to 1, and the limit of 0.06 leaves room for the lossy video and the scaling.
    const double normalised = std::stod(rmse.err.substr(open + 1, close - open - 1));
    EXPECT_LT(normalised, 0.06) << rmse.err;
}

TEST_F(MenuCanvasTest, EveryVisibleElementIsAnAccessibleChildAndTheViewerPassesTheAudit) {
    ui::ViewerPane pane(*model);
    pane.resize(900, 640);
    uitest::showWindow(&pane);
    ui::MenuCanvas* c = pane.editedCanvas();
    ASSERT_TRUE(c);
    // Selected before the children are listed, because the four resize handles at the end of the
    // list belong to the selected element.
    model->setSelection(Selection::of(menuID, {element("By the River").id}));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c);
    ASSERT_TRUE(iface);
    QStringList names;
    std::map<QString, QAccessible::Role> roles;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        ASSERT_TRUE(child);
        names << child->text(QAccessible::Name);
        roles[child->text(QAccessible::Name)] = child->role();
        // Position and lookup must agree, or a screen reader that asks a child for its index would
        // end up at another element.
        EXPECT_EQ(iface->indexOfChild(child), i);
    }
    EXPECT_EQ(names, (QStringList{"Title", "Intro preview", "Walk preview", "Bar", "By the River", "Resize top left",
                                  "Resize top right", "Resize bottom left", "Resize bottom right"}));
    // The role follows the use before the kind: these words belong to a button and are announced
    // as one, while the title's words are plain text.
    EXPECT_EQ(roles["By the River"], QAccessible::Button);
    EXPECT_EQ(roles["Title"], QAccessible::StaticText);
    EXPECT_EQ(roles["Bar"], QAccessible::Graphic);
    QAccessibleInterface* river = iface->child(4);
    EXPECT_TRUE(river->state().selected);
    EXPECT_FALSE(iface->child(2)->state().selected);
    const QPoint where = river->rect().center();
    const QPoint expected = c->mapToGlobal(c->elementRect(element("By the River").id).center().toPoint());
    // The accessible rectangle is in screen coordinates and in whole points, hence the conversion
    // and the tolerance of one.
    EXPECT_NEAR(where.x(), expected.x(), 1);
    EXPECT_NEAR(where.y(), expected.y(), 1);
    // Pressing Walk's child selects it.
    iface->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->selection(), Selection::of(menuID, {element("Walk preview").id}));
    // Joined into one text, so a failure prints the findings themselves.
    EXPECT_EQ(uitest::auditAccessibility(&pane).join("\n").toStdString(), "");
    ASSERT_TRUE(uitest::waitUntil([&] { return c->pictureCurrent(); }));
    uitest::saveShot(&pane, "canvas");
}

TEST_F(MenuCanvasTest, TheViewersTogglesReachTheCanvas) {
    ui::ViewerPane pane(*model);
    pane.resize(900, 640);
    uitest::showWindow(&pane);
    ui::MenuCanvas* c = pane.editedCanvas();
    ASSERT_TRUE(c);
    std::map<QString, QCheckBox*> boxes;
    // The boxes are found by their accessible names, so the test also depends on the names that a
    // screen reader would speak.
    for (const QString name : {"Buttons", "Highlight", "Safe Area", "Remote"})
        boxes[name] = uitest::control<QCheckBox>(&pane, name, QAccessible::CheckBox);
    boxes["Safe Area"]->setChecked(true);
    boxes["Remote"]->setChecked(true);
    boxes["Buttons"]->setChecked(false);
    boxes["Highlight"]->setChecked(false);
    EXPECT_TRUE(c->options().showSafe);
    EXPECT_TRUE(c->options().remote);
    EXPECT_FALSE(c->options().showButtons);
    EXPECT_FALSE(c->options().showHighlight);
    // With the remote on, the highlight follows the light even with Highlight off.
    EXPECT_TRUE(c->selectedButton().has_value());
    ASSERT_TRUE(uitest::waitUntil([&] { return c->pictureCurrent(); }));
    // The lit button's yellow outline, 4 points outside Intro's frame.
    const QPointF corner = c->toWidget(112, 250) - QPointF(4 + 1, 0);
    uitest::expectProbes(c, {{"the lit outline", c, corner.toPoint(), QColor(255, 255, 0)}}, 40);
    uitest::saveShot(&pane, "canvas-remote");
}

} // namespace
} // namespace tamber
