// The user's menu templates: the folder a save writes (judged with jq and identify), carrying
// files without mixing up different pictures of one name, using a template twice, deleting to
// the freedesktop Trash and the list's order.
#include "editor/MenuEditTestSupport.h"
#include "editor/MenuCommands.h"
#include "editor/UserTemplates.h"
#include "layout/LayoutConventions.h"
#include "layout/TemplateRules.h"
#include "model/Coding.h"

#include <QtGlobal>

#include <sys/stat.h>

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

// A small PNG of one colour.
void picture(const fs::path& file, QColor colour) {
    // QImage::save does not create missing folders.
    fs::create_directories(file.parent_path());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
}

void setTime(const fs::path& file, std::time_t seconds) {
    // The file clock may count from another epoch than the system clock, so the time is converted
    // and not just cast.
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(seconds)));
}

long modified(const fs::path& file) {
    // Zeroed first, so a file that cannot be read gives 0 and not a chance value.
    struct stat info {};
    ::stat(file.c_str(), &info);
    return long(info.st_mtim.tv_sec);
}

// Sends XDG_DATA_HOME to a temporary folder, so the templates and the Trash these tests write stay
// out of the user's own.
class UserTemplatesTest : public MenuEditTest {
protected:
    void SetUp() override {
        // A null array means the variable was not set, which differs from set but empty; TearDown
        // relies on this to choose between removing and restoring it.
        saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
        // root overrides the templates folder and outlives a single test, so it is cleared here to
        // let the folder follow the variable again.
        UserTemplates::root.reset();
        // Called last so that the base set-up already sees the temporary data folder.
        MenuEditTest::SetUp();
    }
    void TearDown() override {
        if (saved.isNull()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", saved);
    }

    fs::path templates() const { return data / "Tamber/Templates"; }
    // The single template folder. With none there it returns an empty path, so the caller's checks
    // fail instead of front() reading an empty list.
    fs::path only() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(templates())) found.push_back(entry.path());
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? fs::path() : found.front();
    }

    // A menu with a title, a picture, and a button of a text and a video preview.
    DiscMenu lookMenu(bool buttonText) {
        DiscMenu menu = MenuTemplates::newMenu("Look");
        const fs::path still = dir / "art/Title.png";
        picture(still, Qt::red);
        // The same picture is also used by the "Still" element below, so a save has to lead two
        // references to one copy.
        menu.background = MenuBackground::image(still.string());
        menu.elements.push_back(MenuLayout::newElement("Title", ElementKind::text(MenuLayout::whiteStyle("Holiday", 60)),
                                                       {100, 50, 600, 80}));
        menu.elements.push_back(MenuLayout::newElement("Still", ElementKind::image(still.string()), {100, 200, 200, 120}));
        // Previews a random id that belongs to no video. A template cannot keep a preview, so this
        // element has to be gone from the saved folder.
        MenuElement preview = MenuLayout::newElement("Preview", ElementKind::preview(UUID::random(), 0, false), {400, 200, 200, 120});
        MenuButton button = MenuLayout::newButton("Play", preview.id, PlayTarget::playAll());
        menu.elements.push_back(preview);
        if (buttonText) {
            TextStyle lettering = MenuLayout::whiteStyle("Play", 30);
            // A font and colour unlike the plain style, so that lettering carried over from the
            // button can be told from a default.
            lettering.font = "Futura";
            lettering.color = {1, 0.5, 0, 1};
            MenuElement words = MenuLayout::newElement("Play", ElementKind::text(lettering), {400, 330, 200, 40});
            button.elementIDs.push_back(words.id);
            menu.elements.push_back(words);
        }
        menu.buttons.push_back(button);
        // The default button and the timeout are set only so that a save can be seen to remove
        // them.
        menu.defaultButton = button.id;
        menu.timeout = 20;
        return menu;
    }

    // Stands in for the user's data folder, apart from dir, where the pictures lie.
    TempDir data;
    QByteArray saved;
};

TEST_F(UserTemplatesTest, SavingWritesTheTemplateFolder) {
    if (!haveTool("jq") || !haveTool("identify")) GTEST_SKIP() << "jq or ImageMagick is not installed";
    struct Case {
        std::string title;
        DiscFormat format;
        AspectRatio aspect;
        bool buttonText;
        std::string design, thumbnail;
    };
    // The design is the project's size in square pixels. Both thumbnails are 180 high and take
    // their width from its shape: 180 × 1920 / 1080 = 320, and 180 × 768 / 576 = 240.
    const Case cases[] = {
        {"Blu-ray with button texts", DiscFormat::bluray, AspectRatio::wide, true, "[1920,1080]", "320x180"},
        {"DVD 4:3 without", DiscFormat::dvd, AspectRatio::standard, false, "[768,576]", "240x180"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Removes the template of the case before, since only() expects exactly one.
        fs::remove_all(templates());
        model->edit("Test Edit", [&](Project& p) {
            p.format = c.format;
            p.aspect = c.aspect;
            p.menus = {lookMenu(c.buttonText)};
        });
        // The spaces and the line end around the name must be trimmed: the status shows plain
        // "Look".
        model->menus().saveTemplate(project().menus.front().id, "  Look\n");
        EXPECT_EQ(model->status(), "Saved \"Look\" as a template: it is in New Menu, under Your Templates");
        const fs::path folder = only();
        const fs::path json = folder / "template.json";
        // jq -e turns a false result into a non-zero exit status, so one status covers the whole
        // condition. Of the elements only the title and the still remain; the preview and the
        // button's words leave with the button.
        const auto checked = run({"jq", "-e",
                                  "(.id|test(\"^[0-9A-F-]{36}$\")) and .menu.buttons==[] and .menu.timeout==0 and "
                                  "(.menu|has(\"defaultButton\")|not) and .design==" + c.design +
                                      " and ([.menu.elements[].kind|keys[0]]==[\"text\",\"image\"])",
                                  json.string()});
        EXPECT_EQ(checked.status, 0) << readFile(json);
        // The folder is named by the template's id. jq -j prints no line end, so its output can be
        // compared as it is.
        EXPECT_EQ(folder.filename().string(), run({"jq", "-j", ".id", json.string()}).out);
        const auto lettering = run({"jq", "-e", c.buttonText ? ".buttonText.font==\"Futura\"" : "has(\"buttonText\")|not",
                                    json.string()});
        EXPECT_EQ(lettering.status, 0) << readFile(json);
        EXPECT_EQ(readFile(json).find('\n'), std::string::npos) << "compact JSON";
        EXPECT_TRUE(fs::exists(folder / "Title.png"));
        // The saved menu points at the copy inside the template folder, so the template no longer
        // needs the picture it was made from.
        EXPECT_EQ(run({"jq", "-j", ".menu.background.image._0", json.string()}).out, (folder / "Title.png").string());
        EXPECT_EQ(run({"identify", "-format", "%wx%h", (folder / "thumbnail.png").string()}).out, c.thumbnail);
        ASSERT_EQ(UserTemplates::all().size(), 1u);
    }
}

TEST_F(UserTemplatesTest, CarryingKeepsDifferentFilesApart) {
    const fs::path into = dir / "Carried";
    const fs::path first = dir / "a/Title.png", second = dir / "b/Title.png", third = dir / "c/Title.png";
    // Carrying never decodes: equal sizes with different bytes are what matter here.
    put(first, "red picture");
    put(second, "blu picture");
    put(third, "green picture");
    ASSERT_EQ(fs::file_size(first), fs::file_size(second));
    // The first two files now agree in name, size and time, and only their bytes differ. A
    // comparison that stopped at size and time would take one for the other and lose a picture.
    setTime(first, 1'700'000'000);
    setTime(second, 1'700'000'000);

    DiscMenu menu = MenuTemplates::newMenu("Three");
    menu.background = MenuBackground::image(first.string());
    menu.music = first.string();
    // The first file comes twice, and is the background and the music as well; all four uses must
    // end at one copy.
    for (const fs::path& file : {first, second, third, first})
        menu.elements.push_back(MenuLayout::newElement("Picture", ElementKind::image(file.string()), {0, 0, 10, 10}));
    // A missing file must not stop the carrying: the element keeps the path it had.
    menu.elements.push_back(MenuLayout::newElement("Gone", ElementKind::image("/nonexistent/x.png"), {0, 0, 10, 10}));
    UserTemplates::carry(menu, into);

    std::vector<std::string> paths;
    for (const MenuElement& element : menu.elements) paths.push_back(*element.kind.imagePath());
    // In order: the first file takes the plain name, the second and third find it taken by other
    // bytes and get 2 and 3, and the repeat goes back to the first copy.
    EXPECT_EQ(paths, (std::vector<std::string>{(into / "Title.png").string(), (into / "Title 2.png").string(),
                                               (into / "Title 3.png").string(), (into / "Title.png").string(),
                                               "/nonexistent/x.png"}));
    EXPECT_EQ(*menu.background.imagePath(), (into / "Title.png").string());
    EXPECT_EQ(*menu.music, (into / "Title.png").string());
    EXPECT_EQ(readFile(into / "Title 2.png"), readFile(second));
    // The copy keeps the time of its source, here compared in whole seconds.
    EXPECT_EQ(modified(into / "Title 2.png"), modified(second));
    // Counts everything in the folder, so a temporary file left behind would show as a fourth.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(into)) ++files;
    EXPECT_EQ(files, 3u) << "each file copied once, no part files left";
}

TEST_F(UserTemplatesTest, UsingATemplateTwiceReusesItsCopies) {
    model->edit("Test Edit", [&](Project& p) {
        p.format = DiscFormat::bluray;
        p.menus = {lookMenu(true)};
    });
    model->menus().saveTemplate(project().menus.front().id, "Look");
    const auto all = UserTemplates::all();
    ASSERT_EQ(all.size(), 1u);
    const UserTemplate& preset = all.front();

    expectUndoRestores([&] {
        ASSERT_TRUE(model->menus().newMenu("From Look", preset, ButtonStyleChoice::text));
        EXPECT_EQ(model->status(), "Made From Look from your template \"Look\"");
    });
    // Two more menus from one template. Title.png already lies in the project's assets with the
    // same bytes, so it must be used again and not copied as "Title 2.png".
    ASSERT_TRUE(model->menus().newMenu("First", preset, ButtonStyleChoice::text));
    ASSERT_TRUE(model->menus().newMenu("Second", preset, ButtonStyleChoice::text));
    const fs::path copies = *model->assetsFolder() / "Templates/Look";
    EXPECT_TRUE(fs::exists(copies / "Title.png"));
    EXPECT_FALSE(fs::exists(copies / "Title 2.png"));
    const fs::path source = UserTemplates::folder() / preset.id.text() / "Title.png";
    // %Y is the time of last change in seconds, read here by a tool other than the program.
    EXPECT_EQ(run({"stat", "-c", "%Y", (copies / "Title.png").string()}).out,
              run({"stat", "-c", "%Y", source.string()}).out);

    // The menu called "Second", made when the copies were already there.
    const DiscMenu& made = project().menus.back();
    EXPECT_EQ(*made.background.imagePath(), (copies / "Title.png").string());
    EXPECT_EQ(made.elements[0].name, "Title") << "the template's elements lie beneath";
    EXPECT_EQ(made.elements[1].name, "Still");
    // The template's title and still, then the words of the new menu's Back button: three in all.
    ASSERT_EQ(made.elements.size(), 3u) << "the new menu's own title is gone";
    EXPECT_EQ(made.elements[2].name, "\u25C0 Back");
    EXPECT_EQ(made.elements[2].kind.textStyle()->font, "Futura") << "button texts take the template's lettering";
}

TEST_F(UserTemplatesTest, ATemplateIsFittedToTheProjectsDesign) {
    model->edit("Test Edit", [&](Project& p) {
        p.format = DiscFormat::bluray;
        p.menus = {lookMenu(true)};
    });
    model->menus().saveTemplate(project().menus.front().id, "Look");
    // A copy, because the list that all() returns is gone at the end of this line.
    const UserTemplate preset = UserTemplates::all().front();
    model->edit("Test Edit", [](Project& p) {
        p.format = DiscFormat::dvd;
        p.aspect = AspectRatio::standard;
    });
    ASSERT_EQ(project().designSize(), (Size{768, 576}));
    ASSERT_TRUE(model->menus().newMenu("Small", preset, ButtonStyleChoice::none));
    const MenuElement* still = elementCalled(project().menus.back(), "Still");
    ASSERT_TRUE(still);
    // From 1920 × 1080 to 768 × 576 the smaller ratio wins: 768 / 1920 = 0.4 against 576 / 1080 =
    // 0.53. The scaled height is 432, which leaves (576 - 432) / 2 = 72 above. So the still at
    // 100, 200 sized 200 × 120 lands at 40, 152 sized 80 × 48.
    EXPECT_NEAR(still->frame.x, 40, 1e-9);
    EXPECT_NEAR(still->frame.y, 200 * 0.4 + 72, 1e-9);
    EXPECT_NEAR(still->frame.width, 80, 1e-9);
    EXPECT_NEAR(still->frame.height, 48, 1e-9);
}

TEST_F(UserTemplatesTest, FailuresAreOneSentence) {
    model->edit("Test Edit", [&](Project& p) { p.menus = {MenuTemplates::newMenu("Plain")}; });
    put(data / "Blocked", "a file where the templates folder should be");
    // A plain file stands at this path, so no folder can be made there.
    UserTemplates::root = data / "Blocked";
    model->menus().saveTemplate(project().menus.front().id, "Look");
    // Put back straight after the save, so that nothing later works in the blocked place.
    UserTemplates::root.reset();
    // Only the start and the closing full stop are fixed here; the path in between changes from
    // run to run.
    EXPECT_EQ(model->status().rfind("Could not save the template: The folder \"", 0), 0u) << model->status();
    EXPECT_EQ(model->status().back(), '.');

    // Built in memory, since the save above failed and left no template to load.
    UserTemplate preset;
    preset.name = "Look";
    preset.menu = MenuTemplates::newMenu("Look");
    put(*model->assetsFolder() / "Templates", "a file where the folder should be");
    // Counted so that the failed call can be seen to add no half-made menu.
    const size_t menus = project().menus.size();
    EXPECT_FALSE(model->menus().newMenu("From Look", preset, ButtonStyleChoice::none));
    EXPECT_EQ(model->status().rfind("Could not copy the template's files: ", 0), 0u) << model->status();
    EXPECT_EQ(project().menus.size(), menus);
}

TEST_F(UserTemplatesTest, DeletingMovesToTheTrash) {
    model->edit("Test Edit", [&](Project& p) { p.menus = {lookMenu(false)}; });
    model->menus().saveTemplate(project().menus.front().id, "Look");
    const auto all = UserTemplates::all();
    ASSERT_EQ(all.size(), 1u);
    // Noted before the deletion, because the Trash keeps the folder under this name.
    const std::string id = all.front().id.text();
    UserTemplates::deleteTemplate(all.front());
    EXPECT_TRUE(UserTemplates::all().empty());
    EXPECT_FALSE(fs::exists(templates() / id));
    // The freedesktop Trash wants a pair: the item under files and, under info, a .trashinfo of
    // the same name that tells a file manager where to restore it. It lies in the data folder, so
    // it follows XDG_DATA_HOME too.
    EXPECT_TRUE(fs::exists(data / "Trash/files" / id / "template.json"));
    EXPECT_TRUE(fs::exists(data / "Trash/info" / (id + ".trashinfo")));
}

TEST_F(UserTemplatesTest, TheListIsSortedAsAFileManagerSortsAndSkipsDamage) {
    EXPECT_TRUE(UserTemplates::all().empty()) << "no folder yet";
    model->edit("Test Edit", [&](Project& p) { p.menus = {MenuTemplates::newMenu("Plain")}; });
    // Saved out of order and in mixed case. The list ignores case and compares numbers by value,
    // so 2 comes before 10; plain byte order would give "Menu 1", "Menu 10", "menu 2".
    for (const char* name : {"Menu 10", "menu 2", "Menu 1"}) model->menus().saveTemplate(project().menus.front().id, name);
    // One folder with a broken template.json and one with none at all: both are passed over, and
    // neither hides the three good templates.
    put(templates() / "Damaged/template.json", "{\"id\": \"5A1B\"}");
    fs::create_directories(templates() / "Empty");
    std::vector<std::string> names;
    for (const UserTemplate& preset : UserTemplates::all()) names.push_back(preset.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Menu 1", "menu 2", "Menu 10"}));
}

TEST_F(UserTemplatesTest, DecodingIsStrict) {
    UserTemplate preset;
    preset.name = "Look";
    preset.design = {1920, 1080};
    preset.menu = MenuTemplates::newMenu("Look");
    // The whole template must survive the trip to text and back, compared as a value.
    EXPECT_EQ(UserTemplates::decode(UserTemplates::encode(preset)), preset);
    for (const char* key : {"id", "name", "design", "menu"}) {
        SCOPED_TRACE(key);
        // Parsed anew for each key, so exactly one key is missing at a time.
        Json j = Json::parse(UserTemplates::encode(preset));
        j.erase(key);
        EXPECT_THROW(UserTemplates::decode(j.dump()), std::exception);
    }
    Json j = Json::parse(UserTemplates::encode(preset));
    // The same strictness reaches into the menu: a key missing inside it is refused and not filled
    // with a default.
    j["menu"].erase("loopLength");
    EXPECT_THROW(UserTemplates::decode(j.dump()), std::exception);
}

} // namespace
} // namespace tamber::test
