// The New Menu sheet: its proposals, the plain look's file, the built-in looks' cards and the
// painted backgrounds they keep in the cache folder, and the user's templates.
#include "ui/sheets/NewMenuSheet.h"

#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "editor/TemplateCards.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/sheets/TemplateCard.h"

#include <QAccessible>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using uitest::waitUntil;

// Points an environment variable at a folder for the life of a test.
struct EnvFolder {
    std::string name;
    // Empty means the variable was not set at all, which differs from set to an empty text: the
    // destructor then unsets it instead of putting back a value.
    std::optional<std::string> was;
    // The old value is copied into a string before setenv() runs, since the pointer getenv()
    // returns may not outlive a change to the environment.
    EnvFolder(std::string n, const fs::path& folder) : name(std::move(n)) {
        if (const char* old = std::getenv(name.c_str())) was = old;
        setenv(name.c_str(), folder.c_str(), 1);
    }
    // Runs when the test body ends, so the variable has its old value again by the time TearDown()
    // starts.
    ~EnvFolder() {
        if (was) setenv(name.c_str(), was->c_str(), 1);
        else unsetenv(name.c_str());
    }
};

// The standard deviation of all red, green and blue values taken together, on a scale from 0 to 1.
// A picture of one grey gives 0, one that is half black and half white gives 0.5. A null image has
// no pixels, so the division gives NaN, std::max() turns that into 0, and a test for "more than"
// fails as it should.
double colourSpread(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0, squares = 0;
    long n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            for (double v : {c.redF(), c.greenF(), c.blueF()}) {
                sum += v;
                squares += v * v;
                ++n;
            }
        }
    const double mean = sum / double(n);
    // Rounding can bring the difference a hair below zero for a flat picture; without the clamp
    // the root would be NaN.
    return std::sqrt(std::max(0.0, squares / double(n) - mean * mean));
}

using Role = QAccessible::Role;
// These helpers find a control by its accessible name and role, not through a member of the sheet,
// so a changed name or role shows up here as it would to a screen reader.
QLineEdit* nameField(QWidget* s) { return uitest::control<QLineEdit>(s, "Menu name", Role::EditableText); }
QPushButton* button(QWidget* s, const QString& name) { return uitest::control<QPushButton>(s, name, Role::Button); }
QAbstractButton* backgroundKind(QWidget* s, const QString& name) {
    return uitest::control<QAbstractButton>(s, name, Role::RadioButton);
}
// One radio button stands for the whole background section: the tests take the section as shown
// when "Still picture" is.
bool showsBackground(QWidget* s) { return uitest::shows(s, "Still picture", Role::RadioButton); }
// Matched by its beginning, so the rest of the label may change without touching the tests.
bool showsExtras(QWidget* s) { return uitest::shows(s, QRegularExpression("^Also make Chapters menus"), Role::CheckBox); }
bool showsNoMediaNote(QWidget* s) { return uitest::shows(s, QRegularExpression("^There is no Media yet"), Role::StaticText); }
bool showsFile(QWidget* s, const QString& name) { return uitest::shows(s, name, Role::StaticText); }

class NewMenuSheetTest : public uitest::EditorTest {
protected:
    // The order matters. The sheet goes first because it works on the model, then the pools run
    // dry, then one turn of the event loop delivers what they left queued. UserTemplates::root is
    // static, so it is cleared here or the next test would read this one's folder.
    void TearDown() override {
        sheet.reset();
        model->pools().waitForAll();
        QCoreApplication::processEvents();
        UserTemplates::root.reset();
    }
    // Sets the window's flag before making the sheet, because the tests read that same flag to
    // learn that the sheet has closed itself. The pointer returned is borrowed from the fixture
    // and dies with the sheet.
    ui::NewMenuSheet* open() {
        model->window().setShowNewMenu(true);
        sheet = std::make_unique<ui::NewMenuSheet>(*model);
        uitest::showWindow(sheet.get());
        return sheet.get();
    }
    // Maps each file name to its time of last writing, so two equal maps mean that no file was
    // added, removed or written again between them. A folder that does not exist gives an empty
    // map, because the error code makes the loop end before its first step.
    std::map<std::string, fs::file_time_type> cached(const fs::path& folder) {
        std::map<std::string, fs::file_time_type> found;
        std::error_code error;
        for (fs::directory_iterator e(folder, error); !error && e != fs::directory_iterator(); e.increment(error))
            found[e->path().filename().string()] = fs::last_write_time(e->path());
        return found;
    }
    std::unique_ptr<ui::NewMenuSheet> sheet;
};

TEST_F(NewMenuSheetTest, NamesThePlainLooksFileAndTheButtons) {
    create("Menus");
    // Set before the sheet opens, so that the backgrounds land in the test's own folder.
    EnvFolder cache("XDG_CACHE_HOME", dir / "cache");
    ui::NewMenuSheet* s = open();
    EXPECT_EQ(nameField(s)->text(), "Main Menu");
    // The plain card comes first, followed by the seven built-in looks.
    EXPECT_EQ(s->cards().size(), 8u);
    EXPECT_EQ(s->cards()[0]->accessibleName(), "Plain template");
    EXPECT_TRUE(s->cards()[0]->isChosen());
    // No media: the note shows for buttons, not for "No buttons".
    EXPECT_TRUE(showsNoMediaNote(s));
    s->styleButton(ButtonStyleChoice::none)->click();
    EXPECT_EQ(s->style(), ButtonStyleChoice::none);
    EXPECT_FALSE(showsNoMediaNote(s));

    // The plain look with a still picture waits for its file; a cancelled panel clears it again.
    QTest::mouseClick(backgroundKind(s, "Still picture"), Qt::LeftButton);
    EXPECT_FALSE(button(s, "Create Menu")->isEnabled());
    EXPECT_TRUE(showsFile(s, "No file chosen"));
    // One scripted answer for two presses of "Choose…": the first takes it, the second finds none
    // left and counts as a cancelled panel. The picture itself is never written, as the sheet
    // needs only the path here.
    prompter.choices.push_back({dir / "back.png"});
    QTest::mouseClick(button(s, "Choose…"), Qt::LeftButton);
    EXPECT_TRUE(button(s, "Create Menu")->isEnabled());
    EXPECT_TRUE(showsFile(s, "back.png"));
    EXPECT_EQ(prompter.panels.back(), "Choose the menu background picture");
    QTest::mouseClick(button(s, "Choose…"), Qt::LeftButton);
    EXPECT_FALSE(button(s, "Create Menu")->isEnabled());
    // Return must obey the disabled button: with no file chosen the sheet stays open and makes
    // nothing.
    QTest::keyClick(nameField(s), Qt::Key_Return);
    EXPECT_TRUE(model->window().showNewMenu());

    // A built-in card sets its layout ("Preview windows"), hides the background and offers the extras.
    ui::TemplateCard* look = s->cards()[1];
    QTest::mouseClick(look, Qt::LeftButton);
    EXPECT_EQ(s->chosenKey(), look->key());
    EXPECT_TRUE(look->isChosen());
    EXPECT_FALSE(s->cards()[0]->isChosen());
    // The chosen state is checked through the accessibility interface too, since a card could look
    // chosen and still not say so.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(look)->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(s->cards()[0])->state().selected);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(look)->text(QAccessible::Name), look->accessibleName());
    EXPECT_TRUE(s->styleButton(ButtonStyleChoice::preview)->isChecked());
    EXPECT_FALSE(showsBackground(s));
    EXPECT_TRUE(showsExtras(s));
    EXPECT_TRUE(button(s, "Create Menu")->isEnabled());
    EXPECT_TRUE(uitest::auditAccessibility(s).isEmpty()) << uitest::auditAccessibility(s).join("\n").toStdString();
    uitest::saveShot(s, "new-menu-sheet-look");
    QTest::mouseClick(s->cards()[0], Qt::LeftButton);
    EXPECT_EQ(s->style(), ButtonStyleChoice::preview); // the plain card leaves the choice alone
    EXPECT_TRUE(showsBackground(s));
    // A colour needs no file, so the button comes back although the picture was cleared above.
    QTest::mouseClick(backgroundKind(s, "Colour"), Qt::LeftButton);
    EXPECT_TRUE(button(s, "Create Menu")->isEnabled());
    // An emptied name is not replaced by the proposal "Main Menu" but by "Menu", the name the new
    // menu is found under below.
    nameField(s)->clear();
    QTest::keyClick(nameField(s), Qt::Key_Return);
    EXPECT_FALSE(model->window().showNewMenu());
    ASSERT_EQ(model->openProject()->menus.size(), 1u);
    EXPECT_EQ(model->openProject()->menus[0].name, "Menu");
}

TEST_F(NewMenuSheetTest, ACardSetsPreviewWindowsAndTheSecondMenuIsMenu3) {
    create("Two");
    EnvFolder cache("XDG_CACHE_HOME", dir / "cache");
    Project p = *model->openProject();
    p.menus = {DiscMenu{}, DiscMenu{}};
    model->setProject(p);
    ui::NewMenuSheet* s = open();
    // The number is the count of menus plus one: two menus propose "Menu 3".
    EXPECT_EQ(nameField(s)->text(), "Menu 3");
    // Another style is picked first, so that "Preview windows" afterwards can come only from the
    // click on the card.
    s->styleButton(ButtonStyleChoice::text)->click();
    QTest::mouseClick(s->cards()[3], Qt::LeftButton);
    EXPECT_EQ(s->style(), ButtonStyleChoice::preview);
    // A project with menus makes no extra menus.
    EXPECT_FALSE(showsExtras(s));
    QTest::keyClick(s, Qt::Key_Escape);
    EXPECT_FALSE(model->window().showNewMenu());
    EXPECT_EQ(model->openProject()->menus.size(), 2u);
}

TEST_F(NewMenuSheetTest, CardsAreDrawnAndTheirBackgroundsKept) {
    create("Looks", DiscFormat::bluray);
    const fs::path caches = dir / "cache";
    EnvFolder cache("XDG_CACHE_HOME", caches);
    const fs::path folder = caches / "Tamber Templates";
    ASSERT_EQ(TemplateCards::cacheFolder(), folder);

    ui::NewMenuSheet* s = nullptr;
    // The time limit is on the longest gap between turns of the event loop, not on the whole
    // drawing, which may take up to two minutes. An ASSERT inside the lambda leaves only the
    // lambda.
    const auto stall = uitest::longestStall([&] {
        s = open();
        ASSERT_TRUE(waitUntil([&] { return s->cardsDone(); }, std::chrono::seconds(120)));
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    // Seven and not eight: the plain card has no drawn picture.
    ASSERT_EQ(s->thumbs().size(), 7u);
    for (const auto& [key, picture] : s->thumbs()) {
        EXPECT_EQ(picture.size(), QSize(320, 180)) << key;
        // A picture left blank in one grey would have a spread of 0.
        EXPECT_GT(colourSpread(picture), 0.05) << key;
        EXPECT_EQ(s->card(key)->image(), picture);
    }
    uitest::saveShot(s, "new-menu-sheet");
    const auto first = cached(folder);
    ASSERT_EQ(first.size(), 7u);
    for (const TemplateCards::Card& look : TemplateCards::builtIn()) {
        const fs::path file = folder / ("Template " + look.name + " 16x9.png");
        ASSERT_TRUE(fs::exists(file)) << file;
        // The size comes from the file's header, without decoding the picture.
        EXPECT_EQ(QImageReader(QString::fromStdString(file.string())).size(), QSize(1920, 1080));
        if (test::haveTool("pngcheck")) EXPECT_EQ(test::run({"pngcheck", "-q", file.string()}).status, 0) << file;
    }

    // Opened again: the backgrounds are read, not painted.
    sheet.reset();
    s = open();
    ASSERT_TRUE(waitUntil([&] { return s->cardsDone(); }, std::chrono::seconds(120)));
    // Names and times are both compared, so a background painted again under the same name would
    // fail here.
    EXPECT_EQ(cached(folder), first);

    // A background cut short is painted again.
    const fs::path cut = folder / ("Template " + TemplateCards::builtIn()[2].name + " 16x9.png");
    fs::resize_file(cut, fs::file_size(cut) / 2);
    // The old sheet is closed before open() makes the next one; otherwise both would live for a
    // moment, as the new one is built before the pointer lets go of the old.
    sheet.reset();
    s = open();
    ASSERT_TRUE(waitUntil([&] { return s->cardsDone(); }, std::chrono::seconds(120)));
    EXPECT_EQ(s->thumbs().size(), 7u);
    // Here the whole picture is decoded, because half a file still has a sound header and would
    // give the right size without it.
    EXPECT_EQ(QImageReader(QString::fromStdString(cut.string())).read().size(), QSize(1920, 1080));
    EXPECT_NE(fs::last_write_time(cut), first.at(cut.filename().string()));
}

TEST(TemplateCards, AFourByThreeDesignGivesNarrowCards) {
    test::TempDir cache;
    Project p = Project::newProject("Narrow", DiscFormat::dvd, TVStandard::pal, false);
    p.aspect = AspectRatio::standard;
    ASSERT_EQ(p.designSize().width, 768);
    const auto look = TemplateCards::builtIn().front();
    // Draws straight into the given folder, with no sheet or environment variable. At a height of
    // 180 a 4:3 card is 240 wide, where a 16:9 one is 320.
    const QImage card = TemplateCards::draw(look.id, p, "Main Menu", cache.path());
    EXPECT_EQ(card.size(), QSize(240, 180));
    const fs::path background = cache / ("Template " + look.name + " 4x3.png");
    EXPECT_EQ(QImageReader(QString::fromStdString(background.string())).size(), QSize(1440, 1080));
    // An unknown look gives a null image.
    EXPECT_TRUE(TemplateCards::draw("no such look", p, "Main Menu", cache.path()).isNull());
}

TEST_F(NewMenuSheetTest, AClosedSheetStoresNothingMore) {
    create("Closing", DiscFormat::bluray);
    const fs::path caches = dir / "cache";
    EnvFolder cache("XDG_CACHE_HOME", caches);
    open();
    sheet.reset();
    model->pools().waitForAll();
    // With the pools idle, these turns deliver results still queued for the closed sheet, the last
    // chance for one of them to store a file.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // At most the one being drawn when it closed.
    EXPECT_LE(cached(caches / "Tamber Templates").size(), 1u);
}

TEST_F(NewMenuSheetTest, DeletingAUserTemplate) {
    create("Mine");
    EnvFolder cache("XDG_CACHE_HOME", dir / "cache");
    // The Trash lies below the data folder, so this keeps the deleted template out of the user's
    // own Trash.
    EnvFolder data("XDG_DATA_HOME", dir / "data");
    UserTemplates::root = dir / "data" / "Tamber" / "Templates";
    DiscMenu menu;
    menu.name = "Look";
    const UserTemplate kept = UserTemplates::save(menu, "Kept", *model->openProject());
    const UserTemplate gone = UserTemplates::save(menu, "Gone", *model->openProject());
    ui::NewMenuSheet* s = open();
    const std::string key = "user:" + gone.id.text();
    ASSERT_TRUE(s->card(key));
    EXPECT_EQ(s->card(key)->accessibleName(), "Gone template");
    QTest::mouseClick(s->card(key), Qt::LeftButton);
    EXPECT_EQ(s->chosenKey(), key);
    EXPECT_FALSE(showsBackground(s));
    EXPECT_FALSE(showsExtras(s));

    // An answer is an index into the alert's buttons: 1 is "Cancel", 0 is "Move to Trash".
    prompter.answers = {1};
    s->deleteTemplate(key);
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "Delete the template \"Gone\"?");
    EXPECT_EQ(prompter.alerts[0].informative, "It goes to the Trash. Menus already made from it are not changed.");
    EXPECT_EQ(prompter.alerts[0].buttons, (std::vector<std::string>{"Move to Trash", "Cancel"}));
    EXPECT_TRUE(fs::exists(*UserTemplates::root / gone.id.text()));
    EXPECT_EQ(s->chosenKey(), key);

    prompter.answers = {0};
    s->deleteTemplate(key);
    EXPECT_FALSE(fs::exists(*UserTemplates::root / gone.id.text()));
    EXPECT_TRUE(fs::exists(dir / "data" / "Trash" / "files" / gone.id.text()));
    // No key means the plain card: deleting the chosen template falls back to it.
    EXPECT_EQ(s->chosenKey(), std::nullopt);
    EXPECT_TRUE(s->cards()[0]->isChosen());
    EXPECT_FALSE(s->card(key));
    EXPECT_TRUE(s->card("user:" + kept.id.text()));
}

} // namespace
} // namespace tamber
