// Editing one menu's elements and buttons through the controller, headless with a scripted
// prompter: adding, button rules, Photoshop menus, the clipboard, deleting, stacking, arranging
// and routes, each one undo step with its status sentence.
#include "editor/AppModelTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/ElementCommands.h"
#include "editor/PhotoshopCommands.h"

#include <QImage>

#include <cmath>

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

// Builds an element with the id its default construction gives it. Tests take that id from the
// local copy before the element goes into a menu and look it up there afterwards. The lock stays
// unset, which is not the same as false: the bottom element of a menu then counts as locked.
MenuElement element(std::string name, ElementKind kind, Rect frame) {
    MenuElement e;
    e.name = std::move(name);
    e.kind = std::move(kind);
    e.frame = frame;
    return e;
}

// Every such element is named "Text", so tests that need to tell them apart compare the style's
// string instead of the name. The default frame sits wholly on the menu and covers far less than a
// quarter of it, so it does not get in the way of the button rules.
MenuElement text(const std::string& words, Rect frame = {100, 100, 200, 50}) {
    TextStyle style;
    style.string = words;
    return element("Text", ElementKind::text(style), frame);
}

MenuElement picture(const std::string& name, Rect frame) { return element(name, ElementKind::image("/x.png"), frame); }

// The ids are kept in the order given. The four routes stay unset, so a test that expects a route
// has to set it itself.
MenuButton buttonOf(std::string name, std::vector<UUID> elements, PlayTarget target = PlayTarget::firstMenu()) {
    MenuButton b;
    b.name = std::move(name);
    b.elementIDs = std::move(elements);
    b.target = target;
    return b;
}

MediaItem video(std::string name, int width = 1920, int height = 1080, double length = 60) {
    MediaItem item;
    item.name = std::move(name);
    // Built from item.name, since the parameter has already been moved from on the line above.
    item.path = "/" + item.name + ".mp4";
    item.info.width = width;
    item.info.height = height;
    item.info.duration = length;
    return item;
}

// The tolerance is there because expected frames are written to six decimals: a third of a pixel
// error never arises, but 1920 / 3.5 is written as 548.571429.
void expectFrame(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.001);
    EXPECT_NEAR(got.y, want.y, 0.001);
    EXPECT_NEAR(got.width, want.width, 0.001);
    EXPECT_NEAR(got.height, want.height, 0.001);
}

// Gives each test an open Blu-ray project with one empty menu, "Main", on a 1920 × 1080 design.
// Tests put their starting state in with fill and setMedia, act through the controller's commands,
// then read the result back through menu and project.
class ElementEditing : public EditorTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the lines below already use the controller.
        EditorTest::SetUp();
        create("Edits", DiscFormat::bluray);
        DiscMenu first;
        first.name = "Main";
        model->edit("Test Edit", [&](Project& p) { p.menus = std::vector<DiscMenu>{first}; });
        // The menu in the project is a copy of this local one with the same id, so the id taken
        // here addresses it for the rest of the test.
        menuID = first.id;
    }
    // Needs an open project, which SetUp provides. Take the reference, and those menu returns,
    // again after an edit: an edit may replace what it points into.
    const Project& project() const { return *model->openProject(); }
    const DiscMenu& menu(size_t i = 0) const { return project().menus[i]; }
    // Puts the elements and buttons on the first menu.
    void fill(std::vector<MenuElement> elements, std::vector<MenuButton> buttons = {}) {
        // This goes through edit like a user's change, so a test that counts undo steps reads the
        // history size after its last fill. The lambda moves out of the parameters and so must run
        // only once.
        model->edit("Test Edit", [&](Project& p) {
            DiscMenu& m = p.menus.mut()[0];
            m.elements = std::move(elements);
            m.buttons = std::move(buttons);
        });
    }
    // Replaces the whole media list and leaves the menus alone, so elements and buttons that name
    // an earlier title are not touched by this lambda.
    void setMedia(std::vector<MediaItem> media) {
        model->edit("Test Edit", [&](Project& p) { p.media = std::move(media); });
    }
    // A picture file of the size, made by ImageMagick when it is here.
    fs::path pictureFile(int width, int height) {
        // The size is part of the name, so pictures of different sizes in one test do not
        // overwrite each other.
        const fs::path file = dir / ("p" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        if (haveTool("convert")) {
            run({"convert", "-size", std::to_string(width) + "x" + std::to_string(height), "xc:red", file.string()});
            return file;
        }
        // Without the tool, Qt writes the same plain red picture, so the tests that need a picture
        // still run.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(QString::fromStdString(file.string()));
        return file;
    }
    UUID menuID;
};

// Each row runs one command on an emptied menu and checks the frame of the top element, which is
// the last in the list. New elements are centred on the menu, and dropped ones are kept inside its
// edges.
TEST_F(ElementEditing, NewElementsAndArrangementGeometry) {
    struct Case {
        std::string title;
        std::function<void()> act;
        Rect frame;  // of the top element afterwards
        // The counts show whether the command also made a button: shapes do not become one,
        // previews and pictures do.
        size_t elements;
        size_t buttons;
    };
    // The shape is a quarter of the menu wide and a sixth high: 480 × 180, centred at 960, 540. A
    // 16:9 preview is 1920 / 3.5 = 548.571 wide. The 4000 × 3000 picture shrinks to half the
    // menu's height, 540, and so to 720 wide, while the 200 × 100 one keeps its size.
    const Case cases[] = {
        {"shape", [this] { model->elements().addShape(menuID); }, {720, 450, 480, 180}, 1, 0},
        {"preview", [this] { model->elements().addPreview(menuID, UUID::random()); },
         {685.714286, 385.714286, 548.571429, 308.571429}, 1, 1},
        {"second preview lies over the first",
         [this] {
             model->elements().addPreview(menuID, UUID::random());
             model->elements().addPreview(menuID, UUID::random());
         },
         {685.714286, 385.714286, 548.571429, 308.571429}, 2, 2},
        {"large picture", [this] { model->elements().addPicture(menuID, pictureFile(4000, 3000)); },
         {600, 270, 720, 540}, 1, 1},
        {"small picture", [this] { model->elements().addPicture(menuID, pictureFile(200, 100)); },
         {860, 490, 200, 100}, 1, 1},
        {"4:3 clip dropped near the top left",
         [this] {
             const MediaItem clip = video("Clip", 640, 480);
             setMedia({clip});
             // Centred on the pointer, a 548.571 × 411.429 frame would start near -269, -201. It
             // is pushed back to 0, 0 and keeps its size.
             model->elements().dropMedia(menuID, clip.id, 5, 5);
         },
         {0, 0, 548.571429, 411.428571}, 1, 1},
        {"align left",
         [this] {
             // At the bottom with no lock setting, this picture counts as locked and takes no
             // part. Otherwise its left edge at 0 would be the one the others align to.
             MenuElement back = picture("Back", {0, 0, 1920, 1080});
             // The leftmost edge among the two is 10.5. The frame from 10.5 to 40.5 grows outward
             // to whole pixels, 10 to 41, which gives x 10 and width 31.
             MenuElement a = text("a", {10.5, 0, 30, 10}), b = text("b", {20, 0, 30, 10});
             fill({back, b, a});
             model->elements().arrange(menuID, {back.id, a.id, b.id}, Arrange::left);
         },
         {10, 0, 31, 10}, 3, 0},
        {"distribute across",
         [this] {
             // The three span 0 to 120 and are 10 + 20 + 10 = 40 wide together, which leaves 80
             // for two gaps of 40. The middle one by position, c, goes to 10 + 40 = 50. It is last
             // in the list, so its frame is the one checked.
             MenuElement a = text("a", {0, 0, 10, 10}), b = text("b", {100, 0, 20, 10}), c = text("c", {15, 0, 10, 10});
             // Set to false outright, because as the bottom element it would count as locked if
             // left unset, and then it could not take part.
             a.locked = false;
             fill({a, b, c});
             model->elements().arrange(menuID, {a.id, b.id, c.id}, Arrange::distributeAcross);
         },
         {50, 0, 10, 10}, 3, 0},
        {"centre on the menu",
         [this] {
             // Only x changes: 960 - 50 = 910, while y stays at 33.
             MenuElement a = text("a", {0, 33, 100, 10});
             a.locked = false;
             fill({a});
             model->elements().arrange(menuID, {a.id}, Arrange::centreOnMenu);
         },
         {910, 33, 100, 10}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Emptying the menu first keeps the counts and the top element free of what the row before
        // left behind.
        fill({});
        model->setStatus("");
        c.act();
        ASSERT_EQ(menu().elements.size(), c.elements);
        EXPECT_EQ(menu().buttons.size(), c.buttons);
        expectFrame(menu().elements.back().frame, c.frame);
    }
    fill({});
    model->setStatus("");
    model->elements().addShape(menuID);
    const auto* shape = menu().elements.back().kind.asShape();
    ASSERT_TRUE(shape);
    // An eighth of the shape's height: 180 / 8 = 22.5.
    EXPECT_DOUBLE_EQ(shape->corner, 22.5);
    EXPECT_EQ(shape->color, (RGBA{0, 0, 0, 0.5}));
    // Adding a shape says nothing, as it makes no button, but it does select the new element.
    EXPECT_EQ(model->status(), "");
    EXPECT_EQ(model->selection(), Selection::of(menuID, {menu().elements.back().id}));
}

TEST_F(ElementEditing, NewTextIsMeasuredAndBecomesAButton) {
    model->elements().addText(menuID);
    ASSERT_EQ(menu().elements.size(), 1u);
    const MenuElement& added = menu().elements[0];
    ASSERT_TRUE(added.kind.textStyle());
    // The size follows the menu's height: 1080 / 14 is 77.14, kept as 77.
    EXPECT_EQ(added.kind.textStyle()->size, 77);
    EXPECT_EQ(added.frame.y, 540);
    // The exact width depends on the fonts installed, so only a lower bound of 30.8 is checked.
    // The height must come out as a whole number, and the middle must be the menu's.
    EXPECT_GT(added.frame.width, 77 * 0.4);
    EXPECT_EQ(added.frame.height, std::ceil(added.frame.height));
    EXPECT_NEAR(added.frame.midX(), 960, 0.001);
    ASSERT_EQ(menu().buttons.size(), 1u);
    EXPECT_EQ(menu().buttons[0].name, "New Text");
    EXPECT_EQ(model->status(),
              "Added a button (First Menu). Drag it to move it, drag a corner to resize it; change its action in the Inspector.");
}

// A drop over a drop area goes into it. A second drop takes the place of the first clip and of its
// button, so the menu does not gain a third element and the user has to ask for a button again.
TEST_F(ElementEditing, DropsIntoADropAreaReplaceEachOther) {
    PhotoshopLayer zone;
    zone.name = "Screen";
    zone.dropZone = true;
    PhotoshopFile document;
    document.name = "Doc";
    document.layers = {zone};
    MenuElement area = picture("Screen", {100, 200, 400, 300});
    // The area's element carries the layer's id in layer, and a clip dropped into it carries the
    // same id in zone. That pair is what ties the clip to the area.
    area.layer = zone.id;
    area.locked = false;
    const MediaItem first = video("First"), second = video("Second");
    model->edit("Test Edit", [&](Project& p) {
        p.photoshop = std::vector<PhotoshopFile>{document};
        p.media = std::vector<MediaItem>{first, second};
        p.menus.mut()[0].photoshop = document.id;
    });
    fill({area});
    // 300, 350 is the middle of the area, which spans 100 to 500 across and 200 to 500 down.
    model->elements().dropMedia(menuID, first.id, 300, 350);
    model->elements().setZoneButton(menuID, zone.id, true);
    ASSERT_EQ(menu().buttons.size(), 1u);
    model->elements().dropMedia(menuID, second.id, 300, 350);
    ASSERT_EQ(menu().elements.size(), 2u);
    const MenuElement& filled = menu().elements[1];
    // The clip keeps 16 free at each side of the 400 wide area, so it is 368 wide and 368 × 9 / 16
    // = 207 high. Centred on 350 it starts at 350 - 103.5 = 246.5.
    expectFrame(filled.frame, {116, 246.5, 368, 207});
    EXPECT_EQ(filled.zone, zone.id);
    EXPECT_EQ(filled.kind.asPreview()->media, second.id);
    EXPECT_TRUE(menu().buttons.empty());
    EXPECT_EQ(model->status(), "Second is in the drop area. Tick Button in the Inspector to make it play Second.");

    // Counted after the drops, so that only the two calls below can add to it.
    const size_t steps = AppModelDetail::history(*model).size();
    model->elements().setZoneButton(menuID, zone.id, true);
    model->elements().setZoneButton(menuID, zone.id, true);  // already a button: nothing
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
    // Unticking takes only the button away; the clip stays in its area.
    model->elements().setZoneButton(menuID, zone.id, false);
    EXPECT_TRUE(menu().buttons.empty());
    EXPECT_EQ(menu().elements.size(), 2u);
    EXPECT_EQ(prompter.beeps, 0);
}

// Asking for one button more than the format allows beeps, gives the reason as status and records
// no undo step.
TEST_F(ElementEditing, ZoneButtonAtTheLimitBeeps) {
    PhotoshopLayer zone;
    zone.dropZone = true;
    PhotoshopFile document;
    document.layers = {zone};
    MenuElement filled = element("Clip", ElementKind::preview(UUID::random(), 0, true), {0, 0, 10, 10});
    filled.zone = zone.id;
    std::vector<MenuElement> elements{filled};
    std::vector<MenuButton> buttons;
    // These buttons have an element each, and the clip belongs to none of them. Its button would
    // therefore be the 33rd and absorb nothing.
    for (int i = 0; i < 32; ++i) {
        elements.push_back(text("t", {double(i), 0, 1, 1}));
        buttons.push_back(buttonOf("b", {elements.back().id}));
    }
    model->edit("Test Edit", [&](Project& p) { p.photoshop = std::vector<PhotoshopFile>{document}; });
    fill(elements, buttons);
    const size_t steps = AppModelDetail::history(*model).size();
    model->elements().setZoneButton(menuID, zone.id, true);
    EXPECT_EQ(prompter.beeps, 1);
    EXPECT_EQ(model->status(), "this menu already has 32 buttons, and a HD Blu-ray menu can have at most 32.");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
}

// A preview's time is counted from the start of the file and not from the in point. With the in
// point at 60, a 45 second clip gives 60 + 10, and a 12 second one gives 60 + 12 / 3 = 64: both
// fit ten seconds or a third of the kept length, whichever is less.
TEST_F(ElementEditing, PreviewTimesCountFromTheFilesStart) {
    struct Case {
        double length;
        double add, drop;
    };
    for (const Case c : {Case{45, 70, 70}, Case{12, 64, 64}}) {
        SCOPED_TRACE(c.length);
        MediaItem clip = video("Clip", 1920, 1080, 200);
        clip.inPoint = 60;
        clip.outPoint = 60 + c.length;
        setMedia({clip});
        fill({});
        model->elements().addPreview(menuID, clip.id);
        // This points into the menu's element and is read before the next command, which changes
        // the element list.
        const auto* still = menu().elements.back().kind.asPreview();
        EXPECT_DOUBLE_EQ(still->time, c.add);
        // The two ways in differ here: addPreview makes a still picture, dropping the clip makes a
        // moving one.
        EXPECT_FALSE(still->animated);
        model->elements().dropMedia(menuID, clip.id, 960, 540);
        const auto* moving = menu().elements.back().kind.asPreview();
        EXPECT_DOUBLE_EQ(moving->time, c.drop);
        EXPECT_TRUE(moving->animated);
    }
}

// The sentence buttonProblem gives beforehand must be the status makeButton leaves when it
// refuses, so the two have to agree on every rule.
TEST_F(ElementEditing, ButtonRuleSentences) {
    struct Case {
        std::string title;
        DiscFormat format;
        AspectRatio aspect;
        int buttons;    // single-element buttons already on the menu
        // Buttons whose elements all go into the new one disappear, so the limit applies to the
        // number left plus the new one.
        int absorbed;   // of them, made of given elements
        Rect logo;      // the given picture's frame (design of the format)
        std::optional<std::string> sentence;
    };
    // A quarter of the menu is 518400: 961 × 540 = 518940 is over it, 960 × 540 is exactly on it
    // and allowed. With 33 buttons, absorbing two leaves 33 - 2 + 1 = 32, which fits, while
    // absorbing one leaves 33. On DVD the aspect decides as well, so 18 buttons are full at 16:9
    // but not at 4:3.
    const Case cases[] = {
        {"961 × 540 picture", DiscFormat::bluray, AspectRatio::wide, 0, 0, {0, 0, 961, 540},
         "\"Logo\" covers more than a quarter of the menu, so it cannot be a button."},
        {"960 × 540 picture", DiscFormat::bluray, AspectRatio::wide, 0, 0, {0, 0, 960, 540}, std::nullopt},
        {"33 buttons, two absorbed", DiscFormat::bluray, AspectRatio::wide, 33, 2, {0, 0, 10, 10}, std::nullopt},
        {"33 buttons, one absorbed", DiscFormat::bluray, AspectRatio::wide, 33, 1, {0, 0, 10, 10},
         "this menu already has 33 buttons, and a HD Blu-ray menu can have at most 32."},
        {"16:9 DVD with 18", DiscFormat::dvd, AspectRatio::wide, 18, 0, {0, 0, 10, 10},
         "this menu already has 18 buttons, and a SD DVD menu can have at most 18."},
        {"4:3 DVD with 18", DiscFormat::dvd, AspectRatio::standard, 18, 0, {0, 0, 10, 10}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        model->edit("Test Edit", [&](Project& p) {
            p.format = c.format;
            p.aspect = c.aspect;
        });
        MenuElement logo = picture("Logo", c.logo);
        std::vector<MenuElement> elements{logo};
        std::vector<MenuButton> buttons;
        std::vector<UUID> given{logo.id};
        for (int i = 0; i < c.buttons; ++i) {
            elements.push_back(text("t", {double(i), 0, 1, 1}));
            buttons.push_back(buttonOf("b", {elements.back().id}));
            // The first ones made are the ones handed over, so their buttons are absorbed.
            if (i < c.absorbed) given.push_back(elements.back().id);
        }
        fill(elements, buttons);
        EXPECT_EQ(model->elements().buttonProblem(menu(), given), c.sentence);
        model->elements().makeButton(menuID, given);
        if (c.sentence) {
            EXPECT_EQ(model->status(), *c.sentence);
            // A refusal leaves the buttons as they were, the ones that would have been absorbed
            // included.
            EXPECT_EQ(menu().buttons.size(), size_t(c.buttons));
        } else {
            EXPECT_EQ(menu().buttons.size(), size_t(c.buttons - c.absorbed + 1));
        }
    }
    EXPECT_EQ(model->elements().buttonProblem(menu(), {}), "Select one or more elements first.");

    model->edit("Test Edit", [](Project& p) {
        p.format = DiscFormat::dvd;
        p.aspect = AspectRatio::wide;
    });
    std::vector<MenuElement> elements;
    std::vector<MenuButton> buttons;
    for (int i = 0; i < 18; ++i) {
        elements.push_back(text("t", {double(i), 0, 1, 1}));
        buttons.push_back(buttonOf("b", {elements.back().id}));
    }
    fill(elements, buttons);
    // At the limit the text is still added, and only the button is left out: 19 elements, 18
    // buttons.
    model->elements().addText(menuID);
    EXPECT_EQ(model->status(),
              "Added, but not as a button: this menu already has 18 buttons, and a SD DVD menu can have at most 18.");
    EXPECT_EQ(menu().buttons.size(), 18u);
    EXPECT_EQ(menu().elements.size(), 19u);
}

// A new button plays the title whose name its text has, else the first title no button plays yet,
// else it goes to the first menu.
TEST_F(ElementEditing, ButtonTargets) {
    const MediaItem a = video("A"), b = video("B"), c = video("C");
    setMedia({a, b, c});
    MenuElement ta = text("x"), tc = text("y");
    fill({ta, tc}, {buttonOf("A", {ta.id}, PlayTarget::media(a.id)), buttonOf("C", {tc.id}, PlayTarget::media(c.id))});
    model->elements().addText(menuID);
    // A and C are already played by buttons, so B is next, although it is not last in the media
    // list.
    EXPECT_EQ(menu().buttons.back().target, PlayTarget::media(b.id));

    const MediaItem intro = video("Intro"), holiday = video("Holiday");
    setMedia({intro, holiday});
    MenuElement words = text("Holiday"), photo = picture("Photo", {0, 0, 10, 10});
    fill({photo, words});
    // Intro is the first unused title, but the words match Holiday, and that wins. The name too
    // comes from the text and not from the picture.
    model->elements().makeButton(menuID, {words.id, photo.id});
    ASSERT_EQ(menu().buttons.size(), 1u);
    EXPECT_EQ(menu().buttons[0].name, "Holiday");
    EXPECT_EQ(menu().buttons[0].target, PlayTarget::media(holiday.id));
    // The order is that of the call. On the menu the picture lies beneath the words.
    EXPECT_EQ(menu().buttons[0].elementIDs, (std::vector<UUID>{words.id, photo.id}));

    setMedia({});
    fill({words});
    model->elements().addText(menuID);
    EXPECT_EQ(menu().buttons.back().target, PlayTarget::firstMenu());
}

// With more layers than buttons allowed, the first 32 in reading order become buttons and the rest
// stay on the menu as pictures. The two rows also cover the plural and singular sentence, and the
// second has a menu named Poster in its way.
TEST_F(ElementEditing, PhotoshopMenusKeepTheFirstButtonsInReadingOrder) {
    model->edit("Test Edit", [](Project& p) { p.format = DiscFormat::bluray; });
    struct Case {
        int layers;
        std::string status;
    };
    const Case cases[] = {
        {40, "A HD Blu-ray menu can have 32 buttons: 8 more layers are on Poster as plain pictures."},
        {33, "A HD Blu-ray menu can have 32 buttons: 1 more layer is on Poster 3 as plain pictures."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layers);
        PhotoshopFile document;
        document.name = "Poster";
        // Rows 7 apart chained down the page, right to left, so the list order is not the reading order.
        for (int i = 0; i < c.layers; ++i) {
            PhotoshopLayer layer;
            layer.name = "L" + std::to_string(i);
            layer.kind = ElementKind::image("/l.png");
            // Each row is 5 high and starts 7 below the last, so neighbours are only 2 apart, and
            // each lies further left than the one above.
            layer.frame = {double(1000 - 10 * i), double(7 * i), 5, 5};
            document.layers.push_back(layer);
        }
        const MediaItem first = video("First");
        model->edit("Test Edit", [&](Project& p) {
            p.photoshop = std::vector<PhotoshopFile>{document};
            p.media = std::vector<MediaItem>{first};
        });
        model->photoshop().makeMenuFromPhotoshop(document.id);
        const DiscMenu& made = project().menus.back();
        EXPECT_EQ(model->status(), c.status);
        ASSERT_EQ(made.buttons.size(), 32u);
        std::vector<Rect> frames;
        for (int i = 0; i < c.layers; ++i) frames.push_back(document.layers[size_t(i)].frame);
        // Holds indexes into frames, which match the indexes of document.layers because both are
        // filled in the same order.
        const auto order = readingOrder(frames);
        for (size_t k = 0; k < 32; ++k) {
            const UUID layer = document.layers[order[k]].id;
            const auto kept = std::find_if(made.buttons.begin(), made.buttons.end(), [&](const MenuButton& b) {
                // Each button here has one element, and the element's layer id leads back to the
                // Photoshop layer it came from.
                return made.element(b.elementIDs[0])->layer == layer;
            });
            ASSERT_NE(kept, made.buttons.end()) << k;
            // Only the first button in reading order plays the title; the others go to the first
            // menu.
            EXPECT_EQ(kept->target, k == 0 ? PlayTarget::media(first.id) : PlayTarget::firstMenu());
        }
        EXPECT_EQ(made.elements.size(), size_t(c.layers));
        EXPECT_EQ(model->selection(), Selection::menu(made.id));
    }
}

// A locked layer cannot be moved, passed by another layer or deleted. D is locked outright, and A
// counts as locked because it is at the bottom with no lock setting.
TEST_F(ElementEditing, DeletingAndMovingLockedLayers) {
    MenuElement a = text("A"), b = text("B"), c = text("C"), d = text("D"), e = text("E");
    d.locked = true;
    fill({a, b, c, d, e});
    const auto names = [&] {
        std::string order;
        for (const MenuElement& el : menu().elements) order += el.kind.textStyle()->string;
        return order;
    };
    struct Case {
        std::string title;
        UUID element;
        // Positive is towards the top. A move further than there is room for stops at the last
        // free place.
        long long places;
        std::string order;
        std::string status;
    };
    // The rows build on each other, except the third, which starts from ABCDE again. B at place 1
    // wants three up but stops beneath D, and E directly above D cannot go down at all. The huge
    // negative count in the third row stands for "all the way", and must not overflow when added
    // to a place.
    const Case cases[] = {
        {"B up 3 stops below D", b.id, 3, "ACBDE", ""},
        {"E down 10 stays, silent", e.id, -10, "ACBDE", ""},
        {"To Back on C ends above A", c.id, -4611686018427387903, "ACBDE", ""},
        {"locked A", a.id, 1, "ACBDE", "This layer is locked: unlock it to change its place."},
        {"top up by 1", e.id, 1, "ACBDE", ""},
    };
    fill({a, b, c, d, e});
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.title);
        model->setStatus("");
        // Put back before the history is measured, as this is an edit of its own.
        if (cs.title == "To Back on C ends above A") fill({a, b, c, d, e});
        const size_t steps = AppModelDetail::history(*model).size();
        const std::string before = names();
        model->elements().moveLayer(menuID, cs.element, cs.places);
        EXPECT_EQ(names(), cs.order);
        // A step is recorded only when the order changed, so a blocked move leaves nothing to
        // undo.
        EXPECT_EQ(AppModelDetail::history(*model).size(), steps + (before == names() ? 0 : 1));
        EXPECT_EQ(model->status(), cs.status);
    }

    const int typing = prompter.typingEnded;
    model->setSelection(Selection::of(menuID, {a.id}));
    // Both are locked, so nothing is deleted and the selection stays as it was.
    model->elements().deleteElements(menuID, {a.id, d.id});
    EXPECT_EQ(model->status(), "Locked layers are not deleted: unlock them in the Inspector first.");
    EXPECT_EQ(menu().elements.size(), 5u);
    EXPECT_EQ(model->selection(), Selection::of(menuID, {a.id}));
    // A mixed request deletes what it may: B goes, D stays. The selection then falls back to the
    // menu, even though the selected A is still there.
    model->elements().deleteElements(menuID, {b.id, d.id});
    EXPECT_EQ(menu().elements.size(), 4u);
    EXPECT_EQ(model->selection(), Selection::menu(menuID));
    // Each call ends any typing in progress, the refused one too.
    EXPECT_EQ(prompter.typingEnded, typing + 2);
}

TEST_F(ElementEditing, ClipboardCopyPasteAndDuplicate) {
    const MediaItem gone = video("Gone");
    setMedia({gone});
    DiscMenu other;
    other.name = "Other";
    model->edit("Test Edit", [&](Project& p) { p.menus.push_back(other); });
    MenuElement one = text("one"), two = text("two"), three = text("three"), left = text("left");
    MenuElement preview = element("Gone", ElementKind::preview(gone.id, 0, false), {0, 0, 50, 50});
    // Pair is copied whole below, while Split is copied without its second element. That is the
    // difference the button count checks.
    fill({one, two, three, left, preview},
         {buttonOf("Pair", {one.id, two.id}, PlayTarget::menu(other.id)), buttonOf("Split", {three.id, left.id}),
          buttonOf("Clip", {preview.id}, PlayTarget::media(gone.id))});
    model->elements().copyElements(menuID, {three.id, two.id, one.id});
    EXPECT_EQ(model->status(), "Copied 3 elements: choose a menu and press Ctrl+V");
    ASSERT_TRUE(model->clipboard());
    // A button goes along only when all its elements are copied, so Split is left behind and only
    // Pair is on the clipboard.
    EXPECT_EQ(model->clipboard()->buttons.size(), 1u);

    model->elements().pasteElements(menuID);
    EXPECT_EQ(menu().elements.size(), 8u);
    EXPECT_EQ(menu().elements[5].frame.x, one.frame.x + 20);
    model->elements().pasteElements(menuID);
    // Offsets do not add up: the second paste is again 20 from the original, at 120 and not 140.
    EXPECT_EQ(menu().elements[8].frame.x, one.frame.x + 20);
    EXPECT_EQ(model->status(), "Pasted 3 elements");

    // The target menu and the preview's title are deleted, then the clipboard is pasted and saved.
    model->elements().copyElements(menuID, {one.id, two.id, preview.id});
    model->edit("Test Edit", [&](Project& p) {
        p.menus.mut().pop_back();
        p.media = std::vector<MediaItem>{};
        p.tidyLinks();
    });
    fill({});
    model->elements().pasteElements(menuID);
    // The preview has lost its title, so neither it nor its button is pasted. The Pair button
    // stays, but its menu is gone, so it goes to the first menu instead.
    EXPECT_EQ(model->status(), "Pasted 2 elements");
    ASSERT_EQ(menu().buttons.size(), 1u);
    EXPECT_EQ(menu().buttons[0].target, PlayTarget::firstMenu());
    EXPECT_EQ(model->selection().elements.size(), 2u);
    model->saveNow();
    // The skip leaves the test at once, so without jq the checks from here to its end do not run.
    if (!haveTool("jq")) GTEST_SKIP() << "jq is not installed";
    const auto target = run({"jq", "-c", ".menus[0].buttons[0].target", model->projectFile()->string()});
    EXPECT_EQ(target.out, "{\"firstMenu\":{}}\n");
    // Unset routes must be absent from the saved file rather than written as null.
    const auto keys = run({"jq", "-c", ".menus[0].buttons[0] | keys", model->projectFile()->string()});
    for (const char* key : {"\"up\"", "\"down\"", "\"left\"", "\"right\""})
        EXPECT_EQ(keys.out.find(key), std::string::npos) << keys.out;

    // Duplicating under others goes directly above, moved by 20.
    MenuElement under = text("under"), top1 = text("top1"), top2 = text("top2");
    under.locked = false;
    fill({under, top1, top2});
    model->elements().duplicateElements(menuID, {under.id}, ElementCommands::Placement::offset);
    ASSERT_EQ(menu().elements.size(), 4u);
    EXPECT_EQ(menu().elements[1].frame.x, under.frame.x + 20);
    // The copy does not take over the explicit false; its lock setting is unset again.
    EXPECT_FALSE(menu().elements[1].locked.has_value());
    EXPECT_EQ(model->status(), "Duplicated 1 element");
}

TEST_F(ElementEditing, RoutesAndStepsForNothing) {
    MenuElement p = text("Play"), n = text("Next");
    fill({p, n}, {buttonOf("Play", {p.id}), buttonOf("Next", {n.id})});
    const UUID play = menu().buttons[0].id, next = menu().buttons[1].id;
    const size_t steps = AppModelDetail::history(*model).size();
    model->elements().setRoute(menuID, play, Direction::left, next);
    EXPECT_EQ(model->status(), "Play: left goes to Next");
    EXPECT_EQ(menu().buttons[0].left, next);
    model->setStatus("");
    // Setting the route it already has repeats the sentence but records no step.
    model->elements().setRoute(menuID, play, Direction::left, next);
    EXPECT_EQ(model->status(), "Play: left goes to Next");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
    model->setStatus("");
    model->elements().setRoute(menuID, play, Direction::left, std::nullopt);
    EXPECT_EQ(model->status(), "");
    EXPECT_FALSE(menu().buttons[0].left.has_value());

    // Edits that change nothing record no step.
    const size_t now = AppModelDetail::history(*model).size();
    // In turn: ids that are not on the menu, two elements with none between them to distribute, a
    // layer already on top, and hiding a Photoshop layer that is not shown.
    model->elements().takeOutOfButton(menuID, UUID::random());
    model->elements().removeButton(menuID, UUID::random());
    model->elements().makeButton(menuID, {UUID::random()});
    model->elements().arrange(menuID, {p.id, n.id}, Arrange::distributeAcross);
    model->elements().moveLayer(menuID, n.id, 1);
    model->photoshop().setLayer(menuID, PhotoshopLayer{}, false);
    EXPECT_EQ(AppModelDetail::history(*model).size(), now);

    // Removing a button keeps its elements; taking out the only element removes it.
    model->elements().removeButton(menuID, play);
    EXPECT_EQ(menu().elements.size(), 2u);
    model->elements().takeOutOfButton(menuID, n.id);
    EXPECT_TRUE(menu().buttons.empty());
    EXPECT_EQ(AppModelDetail::history(*model).size(), now + 2);
}

// Layers keep the document's order on the menu, bottom first, whichever order they are shown in. A
// shown one goes directly above the nearest shown layer beneath it.
TEST_F(ElementEditing, PhotoshopLayersShownHiddenAndMadeButtons) {
    PhotoshopFile document;
    document.name = "Doc";
    for (const char* name : {"A", "(+) Play Movie ", "C"}) {
        PhotoshopLayer layer;
        layer.name = name;
        layer.kind = ElementKind::image("/l.png");
        layer.frame = {10, 10, 100, 50};
        document.layers.push_back(layer);
    }
    // References into the local document, so its layer list must not change while they are in use.
    const PhotoshopLayer &a = document.layers[0], &b = document.layers[1], &c = document.layers[2];
    model->edit("Test Edit", [&](Project& p) {
        p.photoshop = std::vector<PhotoshopFile>{document};
        p.menus.mut()[0].photoshop = document.id;
    });
    const auto layers = [&] {
        std::string order;
        // The first letters are enough here: "(" stands for the Play Movie layer.
        for (const MenuElement& e : menu().elements) order += e.name.substr(0, 1);
        return order;
    };
    model->photoshop().setLayer(menuID, c, true);
    model->photoshop().setLayer(menuID, b, true);
    EXPECT_EQ(layers(), "(C");  // no layer beneath shown: B goes to the bottom
    model->photoshop().setLayer(menuID, b, false);
    model->photoshop().setLayer(menuID, a, true);
    model->photoshop().setLayer(menuID, b, true);
    EXPECT_EQ(layers(), "A(C");  // directly above A
    const size_t steps = AppModelDetail::history(*model).size();
    model->photoshop().setLayer(menuID, b, true);
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);

    model->photoshop().setLayerButton(menuID, b, true);
    ASSERT_EQ(menu().buttons.size(), 1u);
    // The "(+)" mark and the spaces around the name are not part of the button's name.
    EXPECT_EQ(menu().buttons[0].name, "Play Movie");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
    model->photoshop().setLayerButton(menuID, b, true);
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
    model->photoshop().setLayerButton(menuID, b, false);
    EXPECT_TRUE(menu().buttons.empty());
    EXPECT_EQ(menu().elements.size(), 3u);

    model->photoshop().setLayerButton(menuID, b, true);
    model->setSelection(Selection::of(menuID, {menu().elements[1].id}));
    // Hiding a layer removes its element, so the button made of it goes as well, and the selection
    // falls back to the menu.
    model->photoshop().setLayer(menuID, b, false);
    EXPECT_TRUE(menu().buttons.empty());
    EXPECT_EQ(model->selection(), Selection::menu(menuID));

    model->photoshop().addLayer(menuID, b);  // shown and made a button as one step
    EXPECT_EQ(menu().buttons.size(), 1u);
    // One undo takes back both the button and the layer.
    model->undo();
    EXPECT_EQ(layers(), "AC");

    model->setSelection(Selection::photoshop(document.id));
    model->photoshop().deletePhotoshop(document.id);
    EXPECT_FALSE(menu().photoshop.has_value());
    EXPECT_EQ(model->selection(), Selection::none());
    // Deleting the document clears the menu's link to it, but the layers already shown stay as
    // elements.
    EXPECT_EQ(menu().elements.size(), 2u);
}

TEST_F(ElementEditing, PasteCentresElementsOffTheMenuAndStopsAtTheLimit) {
    // The first lies wholly off the 1920 × 1080 menu. The second still shows 20 of its width and
    // 80 of its height, so it counts as on it.
    MenuElement far = text("far", {3000, 3000, 100, 40}), edge = text("edge", {1900, 1000, 100, 100});
    fill({text("base"), far, edge}, {buttonOf("far", {far.id}), buttonOf("edge", {edge.id})});
    model->elements().copyElements(menuID, {far.id, edge.id});
    DiscMenu other;
    std::vector<MenuElement> elements;
    std::vector<MenuButton> buttons;
    // 31 buttons leave room for one more, while two come with the paste.
    for (int i = 0; i < 31; ++i) {
        elements.push_back(text("t", {double(i), 0, 1, 1}));
        buttons.push_back(buttonOf("b", {elements.back().id}));
    }
    other.elements = elements;
    other.buttons = buttons;
    model->edit("Test Edit", [&](Project& p) { p.menus.push_back(other); });
    model->elements().pasteElements(other.id);
    const DiscMenu& pasted = menu(1);
    ASSERT_EQ(pasted.elements.size(), 33u);
    // Centred at its own size: 960 - 50 = 910 and 540 - 20 = 520. The next one keeps its place
    // exactly, since pasting into another menu does not move elements by 20.
    expectFrame(pasted.elements[31].frame, {910, 520, 100, 40});
    expectFrame(pasted.elements[32].frame, {1900, 1000, 100, 100});
    // The elements are both pasted, but only the first button fits, and the status does not
    // mention the other.
    EXPECT_EQ(pasted.buttons.size(), 32u);
    EXPECT_EQ(model->status(), "Pasted 2 elements");
    EXPECT_EQ(model->selection(), Selection::of(other.id, {pasted.elements[31].id, pasted.elements[32].id}));
}

} // namespace
} // namespace tamber::test
