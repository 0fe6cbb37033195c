/*
 * Drives the details column for a selected menu or Photoshop file through its widgets, then reads
 * back the project, the undo count and the labels. The fixtures build a project in SetUp and
 * select one item in it, and a HostWindow on the same model then shows the inspector for that
 * selection. Data flows both ways: typing and clicking change the project, while edits made with
 * put must show up in an inspector that is already open. Answers to alerts and file choosers are
 * queued on the shared prompter before the click that asks for them. Undo counts are compared with
 * a value read just before the action, so earlier set-up edits do not matter.
 */
#include "ui/details/MenuDetails.h"
#include "ui/details/PhotoshopDetails.h"

#include "editor/MenuCommands.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/StallWatch.h"
#include "ui/details/ColourWell.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/details/DetailsBench.h"
#include "ui/theme/InfoRow.h"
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
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <limits>

namespace tamber::ui {
namespace {

using uitest::DetailsTest;
using uitest::HostWindow;
using uitest::named;
using uitest::one;

// Starts from one selected menu with two elements, a shape and then a text. Tests that want a
// video background, more menus or buttons add them with put, before or after the window is made
// depending on whether they check the first showing or a live update.
class MenuDetails : public DetailsTest {
protected:
    UUID menuID;
    void SetUp() override {
        DetailsTest::SetUp();
        // The order counts: addButtons links its buttons to elements[1], which is the text.
        menuID = menuWith({shape("Background", {0, 0, 1920, 1080}), text("Play", {100, 100, 300, 80})});
        model->setSelection(Selection::menu(menuID));
    }
    // Looks the menu up again at each call, so an expectation after an edit reads the project as
    // it now stands.
    const DiscMenu& menu() const { return project().menus[0]; }
    // Replaces the whole content of a field and commits it with Return. The cast is unchecked, so
    // the widget passed in has to be a QLineEdit; the lookups by name without a type hand back a
    // plain widget.
    static void type(QWidget* field, const QString& text) {
        field->setFocus();
        static_cast<QLineEdit*>(field)->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Gives the option texts in menu order, so a position in this list is also the index to use
    // with actions()[n]->trigger().
    static QStringList items(NavyPicker* picker) {
        QStringList all;
        for (auto* a : picker->button()->menu()->actions()) all << a->text();
        return all;
    }
    // Writes the background straight into the project and leaves loopLength alone, so a test can
    // tell the two lengths apart. No clip is created at that path; the tests using this helper
    // look at the stored numbers and the text made from them.
    void videoBackground(double start = 0, double length = 12) {
        put([&](Project& p) { p.menus[0].background = MenuBackground::video("/videos/loop.mp4", start, length); });
    }
};

TEST_F(MenuDetails, EachCaseShowsItsControls) {
    // One look of the inspector: the edit that leads to it, the control names that must be found
    // at least once, and those that must not be found. The shot name also labels the failure
    // messages.
    struct Case {
        const char* shot;
        std::function<void(Project&)> make;
        std::vector<QString> names, absent;
        int column = 300;  // the shared music row wants more once a file is chosen
    } cases[] = {
        {"details-menu-still", [](Project&) {},
         {"Name", "Layers", "Background", "Colour", "Picture…", "Video…", "Add", "Text", "Picture", "Preview", "Highlight",
          "Style", "Selected", "Activated", "Behaviour", "Default button", "Timeout", "Choose music", "Chapter menus",
          "Look", "Save as Template…", "Use on All Menus…", "Buttons", "Delete Menu"},
         {"Music volume", "Loop length", "Make First Play", "Start at", "Length"}},
        {"details-menu-motion-music",
         [](Project& p) {
             p.menus[0].background = MenuBackground::video("/videos/loop.mp4", 0, 12);
             p.menus[0].music = "/music/song.m4a";
             p.menus[0].timeout = 10;
         },
         {"Start at", "Length", "Music volume", "Loop length", "No music"},
         {},
         350},
        {"details-menu-chapter",
         [](Project& p) {
             DiscMenu second = p.menus[0];
             // The copy carries the first menu's id, so it needs one of its own: the loop below
             // selects by id and has to tell the two apart.
             second.id = UUID::random();
             second.name = "Chapters";
             // A random id is used when the project has no media, so chaptersOf is set either way
             // and the menu counts as a chapter menu.
             second.chaptersOf = p.media.empty() ? UUID::random() : p.media[0].id;
             p.menus.push_back(second);
         },
         {"Make First Play"},
         {"Chapter menus"},
         350},
    };
    // The cases share one project and their edits add up, so their order matters. The chapter menu
    // of the third case is copied from a menu that already has the second case's video and music,
    // which is why it needs the wider column too.
    for (const Case& c : cases) {
        put(c.make);
        // The last menu is the one under test: the sole menu in the first two cases, the added
        // copy in the third.
        model->setSelection(Selection::menu(project().menus.back().id));
        HostWindow host(*model);
        ASSERT_TRUE(host.shown()) << c.shot;
        for (const QString& name : c.names)
            EXPECT_FALSE(named(host.shown(), name).empty()) << c.shot << ": no control named " << name.toStdString();
        for (const QString& name : c.absent)
            EXPECT_TRUE(named(host.shown(), name).empty()) << c.shot << ": " << name.toStdString() << " is shown";
        // The width tested is 34 less than the case's column, so 266 for a column of 300 and 316
        // for one of 350.
        EXPECT_TRUE(uitest::fitsNarrowColumn(host.shown(), c.column - 20 - 14)) << c.shot;
        EXPECT_EQ(uitest::auditAccessibility(&host.window), QStringList{});
        uitest::saveShot(&host.window, c.shot);
    }
}

// The window stays open while the media is added, and the same button pointer is read before and
// after. The inspector therefore has to update the button in place; building a new one would leave
// the pointer dangling.
TEST_F(MenuDetails, PreviewNeedsMediaAndTheFirstMenuIsNeverOfferedAsFirstPlay) {
    HostWindow host(*model);
    auto* preview = one<NavyMenu>(host.shown(), "Preview");
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->isEnabled());
    EXPECT_EQ(preview->toolTip(), "Import a video first: a preview window shows one");
    EXPECT_TRUE(named(host.shown(), "Make First Play").empty());
    MediaItem item;
    item.name = "Clip";
    put([&](Project& p) { p.media = CowList<MediaItem>(std::vector<MediaItem>{item}); });
    EXPECT_TRUE(preview->isEnabled());
    EXPECT_EQ(preview->toolTip(), "A window showing a video or slideshow, which is a button that plays it");
}

TEST_F(MenuDetails, TheHighlightNoteIsForDvdOnly) {
    HostWindow host(*model);
    // A missing label and a hidden one both read as false, so the first expectation, on a DVD, is
    // what proves that the label exists. isVisibleTo asks about the label within the inspector,
    // whether or not the window itself is on screen.
    const auto note = [&] {
        for (auto* l : host.shown()->findChildren<QLabel*>())
            if (l->text().startsWith("DVD highlights")) return l->isVisibleTo(host.shown());
        return false;
    };
    EXPECT_TRUE(note());
    put([](Project& p) { p.format = DiscFormat::bluray; });
    EXPECT_FALSE(note());
}

// Typed values are rounded to whole seconds and held between 0 and 254: 12.5 is stored as 13, -3
// as 0 and 300 as 254. The last case leaves 254 behind, and the checks after the loop build on it.
TEST_F(MenuDetails, TheTimeOutIsWholeSecondsUpTo254AndRefusesNonFiniteNumbers) {
    HostWindow host(*model);
    auto* timeout = one(host.shown(), "Timeout");
    struct Case {
        const char* typed;
        double stored;
    } cases[] = {{"12.5", 13}, {"-3", 0}, {"300", 254}};
    for (const Case& c : cases) {
        // Moves the test clock on before the entry, so that successive entries are apart in time.
        clock.advance(3);
        type(timeout, c.typed);
        EXPECT_EQ(menu().timeout, c.stored) << c.typed;
    }
    EXPECT_TRUE(named(host.shown(), "Then: Play All").size() == 1) << "the Then picker shows once there is a time-out";
    const int before = undoSteps();
    for (const char* typed : {"nan", "inf", "-inf"}) {
        clock.advance(3);
        type(timeout, typed);
    }
    EXPECT_EQ(menu().timeout, 254);
    EXPECT_EQ(undoSteps(), before);
    clock.advance(3);
    // Zero means no time-out, so the picker for what follows it has to go away again.
    type(timeout, "0");
    EXPECT_TRUE(named(host.shown(), "Then: Play All").empty());
}

// The length is held between 1 and 30 seconds and the start at 0 or more. A typed length also
// becomes the menu's loop length: 45 gives 30 for both, and 0.4 gives 1 for both.
TEST_F(MenuDetails, TheBackgroundStartAndLengthAreHeldToTheirLimits) {
    videoBackground();
    HostWindow host(*model);
    auto* start = one(host.shown(), "Start at");
    auto* length = one(host.shown(), "Length");
    // Returns a copy taken at the time of the call. The background has to be a video still, since
    // the result of asVideo is dereferenced without a check.
    const auto video = [&] { return *menu().background.asVideo(); };
    type(length, "45");
    EXPECT_EQ(video().length, 30);
    EXPECT_EQ(menu().loopLength, 30);
    clock.advance(3);
    type(length, "0.4");
    EXPECT_EQ(video().length, 1);
    type(start, "-5");
    EXPECT_EQ(video().start, 0);
    EXPECT_EQ(menu().loopLength, 1) << "the start leaves the loop length";
    const int before = undoSteps();
    // Here the undo count does the real work. If infinities were held to the limits, inf would
    // make the length 30 and -inf would bring it back to 1, so the final values alone would look
    // right.
    for (const char* typed : {"nan", "inf", "-inf"}) {
        clock.advance(3);
        type(start, typed);
        type(length, typed);
    }
    EXPECT_EQ(video().start, 0);
    EXPECT_EQ(video().length, 1);
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(MenuDetails, ColourReplacesARedBackgroundInOneStep) {
    // Starts from a colour unlike the one the button gives, so the result cannot be the old value
    // left in place.
    put([](Project& p) { p.menus[0].background = MenuBackground::color(RGBA{1, 0, 0, 1}); });
    HostWindow host(*model);
    const int before = undoSteps();
    QTest::mouseClick(one<NavyButton>(host.shown(), "Colour"), Qt::LeftButton);
    EXPECT_EQ(*menu().background.asColor(), (RGBA{0.06, 0.09, 0.2, 1}));
    EXPECT_EQ(undoSteps(), before + 1);
}

TEST_F(MenuDetails, AStoredLoopLengthThatIsNotFiniteReadsAs30Seconds) {
    videoBackground();
    // Written straight into the project, because the length field refuses such a number. The
    // video's own length stays 12, so the 30 expected below comes from the fallback and not from
    // the background.
    put([](Project& p) { p.menus[0].loopLength = std::numeric_limits<double>::quiet_NaN(); });
    HostWindow host(*model);
    auto* inspector = static_cast<MenuInspector*>(host.shown());
    EXPECT_EQ(inspector->typeRow()->value()->text(), "Motion menu (30 s loop)");
    EXPECT_TRUE(uitest::shows(inspector, "30 s", QAccessible::StaticText));
}

TEST_F(MenuDetails, DefaultButtonChoicesAndHighlightStyleAreOneStepEach) {
    HostWindow host(*model);
    // The name belongs to the drop-down button, while the list of options is read through the
    // picker that holds it, hence the step up to the parent.
    auto* styleMenu = one<NavyMenu>(host.shown(), "Style");
    ASSERT_TRUE(styleMenu);
    auto* style = qobject_cast<NavyPicker*>(styleMenu->parentWidget());
    ASSERT_TRUE(style);
    EXPECT_EQ(items(style), (QStringList{"Underline", "Frame", "Arrow Marker"}));
    const int before = undoSteps();
    // Index 1 is "Frame", which the project stores as HighlightStyle::outline.
    style->button()->menu()->actions()[1]->trigger();
    EXPECT_EQ(menu().highlight, HighlightStyle::outline);
    EXPECT_EQ(undoSteps(), before + 1);
    auto* selected = one<ColourWell>(host.shown(), "Selected");
    selected->open();
    // Sends ten colours, with red going 0, 25 and so on up to 225, as a drag in the dialog would.
    // The count expected after closing is one for the style plus one for the whole drag.
    for (int r = 0; r < 250; r += 25) selected->dialog()->setCurrentColor(QColor(r, 0, 0));
    selected->dialog()->close();
    EXPECT_EQ(undoSteps(), before + 2) << "a colour dragged in the dialog is one step";
}

// Adds buttons "B1" … "Bcount" to the first menu, each lighting its second element.
void addButtons(Project& p, int count) {
    // Needs a menu with at least two elements in the project; neither front() nor elements[1] is
    // checked.
    DiscMenu& m = p.menus.mut().front();
    auto& buttons = m.buttons.mut();
    // Names count from 1 and indexes from 0, so the button at index 99 is "B100".
    for (int i = 1; i <= count; ++i) {
        MenuButton b;
        b.name = "B" + std::to_string(i);
        b.elementIDs = {m.elements[1].id};
        buttons.push_back(b);
    }
}

// A menu of more buttons than a disc holds gets cards for its first hundred, made a few a turn so
// that the inspector never holds the window; the note says how many of how many are shown.
TEST_F(MenuDetails, TheFirstHundredButtonCardsComeOverTurns) {
    put([](Project& p) { addButtons(p, 150); });
    HostWindow host(*model);
    // Recognises a card by its "Select" button and takes the name from that button's direct
    // parent. findChildren walks child lists in order, so front and back of the result also test
    // the order of the cards.
    const auto cards = [&] {
        QStringList names;
        for (auto* select : host.shown()->findChildren<QPushButton*>())
            if (select->text() == "Select") names << select->parentWidget()->accessibleName();
        return names;
    };
    EXPECT_GE(cards().size(), 1);
    EXPECT_LT(cards().size(), 100) << "the first cards now, the rest on later turns";
    // The note already speaks of 100 while fewer cards exist: it states the limit, not the
    // progress.
    EXPECT_TRUE(uitest::shows(host.shown(), "The first 100 of 150 buttons are shown here; select the others on the menu.",
                              QAccessible::StaticText));
    ASSERT_TRUE(uitest::waitUntil([&] { return cards().size() == 100; }));
    EXPECT_EQ(cards().front(), "B1");
    EXPECT_EQ(cards().back(), "B100");
    // Index 99 is the last button that has a card. No wait follows, so the card has to take the
    // new name during the edit itself, without a card being added or lost.
    put([](Project& p) { p.menus.mut().front().buttons.mut()[99].name = "Last"; });
    EXPECT_EQ(cards().size(), 100);
    EXPECT_EQ(cards().back(), "Last");
}

// Counts the resizes of one widget.
class ResizeCounter : public QObject {
public:
    // The counter is not given a parent and keeps a reference, so the integer passed in has to
    // outlive it. In the test below the integer is declared first and is therefore destroyed last.
    ResizeCounter(QWidget* watched, int& count) : count_(count) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) ++count_;
        // False lets the event go on to the widget; true would swallow the resize and change the
        // very layout being measured.
        return false;
    }

private:
    int& count_;
};

// Cards added below those shown barely touch them: the column grows first, so it never squeezes
// the cards above into its old height and lays each out again several times a batch.
TEST_F(MenuDetails, CardsAddedOverTurnsLayOutTheCardsAboveAtMostOnceABatch) {
    // Exactly a hundred buttons, so each of them gets a card and the wait for 100 can end.
    put([](Project& p) { addButtons(p, 100); });
    HostWindow host(*model);
    const auto cards = [&] {
        std::vector<QWidget*> found;
        for (auto* select : host.shown()->findChildren<QPushButton*>())
            if (select->text() == "Select") found.push_back(select->parentWidget());
        return found;
    };
    ASSERT_TRUE(uitest::waitUntil([&] { return !cards().empty() && cards().front()->isVisible(); }));
    // The condition is never met, so this just runs events for 50 ms and its result is ignored. It
    // lets the first layout settle before the counter is attached; otherwise those resizes would
    // be counted too.
    uitest::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    QWidget* first = cards().front();
    int resized = 0;
    ResizeCounter counter(first, resized);
    ASSERT_TRUE(uitest::waitUntil([&] { return cards().size() == 100 && cards().back()->isVisible(); }));
    // Gives resizes still on their way time to arrive before the count is read.
    uitest::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    // Nine batches come after the first card's.
    EXPECT_LE(resized, 9) << "the first card was laid out again and again as cards came below it";
    const auto all = cards();
    // Written as i + 1 < size, because size() - 1 would wrap round to a huge number on an empty
    // list. QRect::bottom() is the last row inside the card, so cards that touch without a gap
    // still pass. The positions are relative to the parent, which the cards must share for this to
    // mean anything.
    for (size_t i = 0; i + 1 < all.size(); ++i)
        EXPECT_LT(all[i]->geometry().bottom(), all[i + 1]->geometry().top()) << "card " << i + 1 << " overlaps the next";
}

TEST_F(MenuDetails, UseOnAllMenusAsksWithTheCountAndIsOneStep) {
    put([](Project& p) {
        p.menus[0].background = MenuBackground::color(RGBA{1, 0, 0, 1});
        // Two more menus beside the fixture's own make the question speak of "the other 2 menus".
        for (const char* name : {"Second", "Third"}) {
            DiscMenu other;
            other.name = name;
            p.menus.push_back(other);
        }
    });
    HostWindow host(*model);
    const int before = undoSteps();
    // Answers the coming alert with its first button, "Use on All Menus". It has to be queued
    // before the click, which asks at once.
    prompter.answers = {0};
    QTest::mouseClick(one(host.shown(), "Use on All Menus…"), Qt::LeftButton);
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "Make the other 2 menus look like \"Main Menu\"?");
    EXPECT_EQ(prompter.alerts[0].buttons, (std::vector<std::string>{"Use on All Menus", "Cancel"}));
    // Two menus are changed by one answer, yet a single undo has to take it back.
    EXPECT_EQ(undoSteps(), before + 1);
}

TEST_F(MenuDetails, SaveAsTemplateAsksForTheNameInATextField) {
    HostWindow host(*model);
    // Queues a reply without a text, so the test is about what is asked: the message, the buttons,
    // and the menu's current name offered in the field.
    prompter.typed = {std::nullopt};
    QTest::mouseClick(one(host.shown(), "Save as Template…"), Qt::LeftButton);
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "Save \"Main Menu\" as a template");
    EXPECT_EQ(prompter.textsOffered, (std::vector<std::string>{"Main Menu"}));
    EXPECT_EQ(prompter.alerts[0].buttons, (std::vector<std::string>{"Save", "Cancel"}));
}

TEST_F(MenuDetails, TheNameIsOneStepPerRunOfTyping) {
    HostWindow host(*model);
    auto* name = one<QLineEdit>(host.shown(), "Name");
    const int before = undoSteps();
    name->setFocus();
    name->selectAll();
    // No Return is sent, unlike in type, so the name has to reach the project while it is typed.
    // The eight keys together make one undo step.
    QTest::keyClicks(name, "Top Menu");
    EXPECT_EQ(menu().name, "Top Menu");
    EXPECT_EQ(undoSteps(), before + 1);
}

// Adds three ten-minute videos to the menu fixture: two with chapters at 0 and 120 seconds, and
// one without any. The ids in videos follow project order, so videos[1] is "Long Two".
class ChapterMenus : public MenuDetails {
protected:
    std::vector<UUID> videos;
    void SetUp() override {
        MenuDetails::SetUp();
        put([&](Project& p) {
            std::vector<MediaItem> media;
            for (const char* name : {"Long One", "Long Two", "No Chapters"}) {
                MediaItem item;
                item.name = name;
                item.path = std::string("/videos/") + name + ".mp4";
                item.info.duration = 600;
                if (std::string(name) != "No Chapters") item.chapters = {Chapter{UUID::random(), 0, "Start"}, Chapter{UUID::random(), 120, "Middle"}};
                media.push_back(item);
                // The id is noted after the item was copied into the list; the copy has the same
                // id, so it can be used to find the video in the project.
                videos.push_back(item.id);
            }
            p.media = CowList<MediaItem>(media);
        });
    }
};

// Videos without chapters are left out of the picker and the boxes, and are named in a note
// instead. Index 2 of the picker is thus "Long Two", and index 3 is "Select…", which brings up the
// boxes.
TEST_F(ChapterMenus, OneVideoChosenAloneAndTheBoxesSendTicksInProjectOrder) {
    HostWindow host(*model);
    auto* section = host.shown()->findChild<ChapterMenusSection*>();
    ASSERT_TRUE(section);
    EXPECT_EQ(items(section->picker()), (QStringList{"None", "Long One", "Long Two", "Select…"}));
    section->picker()->button()->menu()->actions()[2]->trigger();
    EXPECT_EQ(model->menus().chapterMenuMedia(menuID), (std::vector<UUID>{videos[1]}));
    // Looked up again, so the test does not lean on a pointer found before the edit, which may
    // have led to a new section.
    section = host.shown()->findChild<ChapterMenusSection*>();
    section->picker()->button()->menu()->actions()[3]->trigger();
    ASSERT_EQ(section->boxes().size(), 2u);
    // "Long Two" is ticked already, so "Long One" is ticked second yet has to come first in the
    // stored list.
    section->boxes()[0]->click();
    EXPECT_EQ(model->menus().chapterMenuMedia(menuID), (std::vector<UUID>{videos[0], videos[1]}));
    // Hides the function of the same name for the rest of this test.
    bool named = false;
    for (auto* l : host.shown()->findChildren<QLabel*>())
        if (l->text() == "No Chapters has no chapters yet. Add them in the Timeline to offer a chapter menu.") named = true;
    EXPECT_TRUE(named);
    uitest::saveShot(&host.window, "details-menu-chapter-menus");
}

TEST_F(MenuDetails, AVideoChosenAsBackgroundLandsWhenItsProbeDoesAndTheWindowStaysResponsive) {
    const auto clip = uitest::lavfiClip(dir.path(), "loop.mp4", 12, "160x120");
    HostWindow host(*model);
    prompter.choices = {{clip}};
    prompter.files = {clip};
    // The click and the wait both run inside the timed part, so a probe done on the window's own
    // thread would show up as one long turn. An ASSERT in this lambda ends the lambda, not the
    // test.
    const auto stall = uitest::longestStall([&] {
        QTest::mouseClick(one(host.shown(), "Video…"), Qt::LeftButton);
        ASSERT_TRUE(uitest::waitUntil([&] { return menu().background.isVideo(); }));
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    EXPECT_EQ(menu().background.asVideo()->start, 0);
    // The length is measured from a real encoded clip, so it is compared with a tolerance and not
    // exactly.
    EXPECT_NEAR(menu().background.asVideo()->length, 12, 0.1);
    EXPECT_NEAR(menu().loopLength, 12, 0.1);
    EXPECT_EQ(static_cast<MenuInspector*>(host.shown())->typeRow()->value()->text(), "Motion menu (12 s loop)");
}

// Puts a Photoshop file record with eight layers in the project and selects it. The preview
// picture is really written to the test folder, while the .psd is just a path. The member file
// keeps the id by which the tests select the record.
class PhotoshopDetails : public DetailsTest {
protected:
    PhotoshopFile file;
    void SetUp() override {
        DetailsTest::SetUp();
        file.name = "Poster";
        file.path = (dir / "Poster.psd").string();
        file.width = 1920;
        file.height = 1080;
        // A lively composite picture, so its arrival shows.
        QImage picture(1920, 1080, QImage::Format_RGB32);
        // Red follows x, green y and blue their product, each wrapped at 256: the pixel at 300, 2
        // gets 44, 2 and 88. Neighbouring areas differ, so a drawn preview cannot be mistaken for
        // a plain surface.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        const auto preview = dir / "Poster.png";
        picture.save(QString::fromStdString(preview.string()));
        file.preview = preview.string();
        PhotoshopLayer background;
        background.name = "Paper";
        background.isBackground = true;
        file.layers.push_back(background);
        // Layers are stored from the bottom up, with the background at index 0 and "Layer 7" on
        // top. That top layer is both a drop zone and hidden, which the test of the tags relies
        // on.
        for (int i = 1; i <= 7; ++i) {
            PhotoshopLayer layer;
            layer.name = "Layer " + std::to_string(i);
            layer.dropZone = i == 7;
            layer.hidden = i == 7;
            file.layers.push_back(layer);
        }
        put([&](Project& p) { p.photoshop = CowList<PhotoshopFile>(std::vector<PhotoshopFile>{file}); });
        model->setSelection(Selection::photoshop(file.id));
    }
};

TEST_F(PhotoshopDetails, FactsPreviewAndActions) {
    HostWindow host(*model);
    PhotoshopInspector* inspector = nullptr;
    const auto stall = uitest::longestStall([&] {
        // The file is already selected when the window opens. Clearing the selection and choosing
        // it again brings the inspector up anew inside the timed part, so the loading of its
        // picture is measured as well.
        model->setSelection(Selection::none());
        QApplication::processEvents();
        model->setSelection(Selection::photoshop(file.id));
        QApplication::processEvents();
        inspector = static_cast<PhotoshopInspector*>(host.shown());
        ASSERT_TRUE(inspector);
        ASSERT_TRUE(uitest::waitUntil([&] { return !inspector->preview()->picture().isNull(); }));
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    EXPECT_EQ(inspector->sizeRow()->value()->text(), "1920 × 1080");
    // Eight layers are stored; the background is counted apart from the other seven.
    EXPECT_EQ(inspector->layersRow()->value()->text(), "7 + background");
    EXPECT_FALSE(inspector->menusRow()->isVisibleTo(inspector));
    // The preview keeps a reduced picture: the source is 1920 wide, but neither side may be over
    // 600 here.
    EXPECT_LE(std::max(inspector->preview()->picture().width(), inspector->preview()->picture().height()), 600);
    EXPECT_GT(uitest::colourSpread(uitest::grabbed(inspector->preview()), {}, 4), 0.05);
    for (const char* name : {"Make Menu from This File", "Remove from Project", "File", "Layers (top first)", "Preview"})
        EXPECT_EQ(named(inspector, name).size(), 1u) << name;
    EXPECT_TRUE(uitest::fitsNarrowColumn(inspector));
        EXPECT_EQ(uitest::auditAccessibility(&host.window), QStringList{});
    uitest::saveShot(&host.window, "details-photoshop");

    QTest::mouseClick(one(inspector, "Make Menu from This File"), Qt::LeftButton);
    ASSERT_EQ(project().menus.size(), 1u);
    EXPECT_EQ(model->selection(), Selection::menu(project().menus[0].id));
    // Making the menu moved the selection to it, so the file is selected again and the inspector
    // fetched afresh before its row of menus is read.
    model->setSelection(Selection::photoshop(file.id));
    QApplication::processEvents();
    inspector = static_cast<PhotoshopInspector*>(host.shown());
    EXPECT_TRUE(inspector->menusRow()->isVisibleTo(inspector));
    EXPECT_EQ(inspector->menusRow()->value()->text(), QString::fromStdString(project().menus[0].name));

    const int before = undoSteps();
    QTest::mouseClick(one(inspector, "Remove from Project"), Qt::LeftButton);
    EXPECT_EQ(undoSteps(), before + 1);
    // Removing the file also clears the link held by the menu made from it, within the same step.
    // One undo therefore has to bring that link back.
    EXPECT_FALSE(project().menus[0].photoshop);
    model->undo();
    EXPECT_EQ(project().menus[0].photoshop, file.id);
}

TEST_F(PhotoshopDetails, LayersAreListedTopFirstWithTheirTags) {
    HostWindow host(*model);
    QStringList rows;
    for (auto* label : host.shown()->findChildren<QLabel*>())
        if (label->text() == "Drop area" || label->text() == "Background" || label->text() == "Hidden") rows << label->text();
    // "Layer 7" is on top, so its tag comes first. It is hidden as well, but shows "Drop area"
    // alone: a second tag would appear in this list as "Hidden". The background, stored first, is
    // listed last.
    EXPECT_EQ(rows, (QStringList{"Drop area", "Background"}));
}

} // namespace
} // namespace tamber::ui
