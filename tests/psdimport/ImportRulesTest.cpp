// The layer rules of the import on documents made in memory: placement in design units, the
// background, buttons, drop zones, type sizes, PNG labels and the menu made from a file.
#include "psdimport/PSDImport.h"
#include "psdimport/PSDImportDetail.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "render/MenuRenderer.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A picture of one colour; `opaque` is the share of rows from the top that are fully opaque,
// the rest clear.
QImage picture(int w, int h, double opaque = 1) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // Zero is fully transparent in this format; without the fill, the rows that are not painted
    // would hold random pixels.
    image.fill(0);
    // Rounded to whole rows: 288 rows at 0.9 give 259 opaque ones, and at 0.8 they give 230.
    const int rows = int(opaque * h + 0.5);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < w; ++x) image.setPixelColor(x, y, QColor(40, 120, 200));
    return image;
}

PSDLayer pictureLayer(std::string name, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                      double opaque = 1) {
    PSDLayer layer;
    layer.name = std::move(name);
    // The rectangle and the picture have the same size, so one pixel of the picture is one pixel
    // of the document.
    layer.rect = {x, y, w, h};
    layer.image = picture(int(w), int(h), opaque);
    return layer;
}

// A type layer here has words and a rectangle but no picture. Without a font size the import has
// to work one out from the rectangle's height.
PSDLayer typeLayer(std::string name, std::string text, std::optional<double> fontSize, PSDRect rect) {
    PSDLayer layer;
    layer.name = std::move(name);
    layer.rect = rect;
    layer.text = std::move(text);
    layer.fontSize = fontSize;
    return layer;
}

PSDDocument documentOf(std::int64_t w, std::int64_t h, std::vector<PSDLayer> layers) {
    // Leaves the composite unset; a test that needs the merged picture adds it.
    PSDDocument document;
    document.width = w;
    document.height = h;
    document.layers = std::move(layers);
    return document;
}

// Keeps the temporary folder together with the result, whose picture paths lead into it. Hold on
// to this object for as long as the PNGs are read.
struct Imported {
    TempDir dir;
    PhotoshopFile file;
};

std::unique_ptr<Imported> import(const PSDDocument& document, Size design = {720, 576},
                                 const std::string& name = "doc.psd") {
    // On the heap, so handing the result back neither copies nor moves the folder object.
    auto made = std::make_unique<Imported>();
    made->file = PSDImport::file(document, made->dir / name, design, made->dir / "Assets");
    return made;
}

std::vector<std::string> pngNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before anyone compares or indexes
    // them.
    std::sort(names.begin(), names.end());
    return names;
}

// The axes scale separately: 720 / 1920 = 0.375 across and 576 / 1080 = 0.5333 down. The 400 x 300
// box becomes 150 x 160.
TEST(PSDImportRules, LayersLandInDesignUnits) {
    auto made = import(documentOf(1920, 1080, {pictureLayer("Box", 100, 100, 400, 300)}));
    ASSERT_EQ(made->file.layers.size(), 1u);
    const Rect& frame = made->file.layers[0].frame;
    EXPECT_DOUBLE_EQ(frame.x, 37.5);
    EXPECT_DOUBLE_EQ(frame.y, 100 * 576.0 / 1080);
    EXPECT_NEAR(frame.y, 53.3333, 1e-4);
    EXPECT_DOUBLE_EQ(frame.width, 150);
    EXPECT_DOUBLE_EQ(frame.height, 160);
}

TEST(PSDImportRules, BackgroundNeedsNinetyPercentOfTheDocument) {
    // Each side is measured by itself, not the area: 90 x 90 covers 81 % of the page and passes,
    // while 89 x 100 covers 89 % and fails.
    struct Case {
        const char* name;
        std::int64_t w, h;
        bool background;
    } cases[] = {{"full", 100, 100, true}, {"ninety", 90, 90, true}, {"89 % wide", 89, 100, false},
                 {"89 % high", 100, 89, false}};
    for (const Case& c : cases) {
        PSDDocument document =
            documentOf(100, 100, {pictureLayer("Bottom", 0, 0, c.w, c.h), pictureLayer("Top", 5, 5, 10, 10)});
        // Values a background must not keep: it is reset to opaque and visible, while an ordinary
        // layer carries both over unchanged.
        document.layers[0].opacity = 0.5;
        document.layers[0].hidden = true;
        auto made = import(document);
        ASSERT_EQ(made->file.layers.size(), 2u) << c.name;
        const PhotoshopLayer& bottom = made->file.layers[0];
        EXPECT_EQ(bottom.isBackground, c.background) << c.name;
        EXPECT_EQ(bottom.name, "Bottom") << c.name;
        if (c.background) {
            EXPECT_EQ(bottom.frame, (Rect{0, 0, 720, 576})) << c.name;
            EXPECT_EQ(bottom.opacity, 1) << c.name;
            EXPECT_FALSE(bottom.hidden) << c.name;
            // The PNG is labelled for its role, although the layer itself keeps the name "Bottom".
            EXPECT_NE(bottom.kind.imagePath()->find(" Background.png"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(bottom.opacity, 0.5) << c.name;
            EXPECT_TRUE(bottom.hidden) << c.name;
        }
    }
    // A bottom type layer is never the background, even when it covers the page.
    PSDDocument typed = documentOf(100, 100, {pictureLayer("Words", 0, 0, 100, 100)});
    typed.layers[0].text = "";
    EXPECT_FALSE(import(typed)->file.layers.at(0).isBackground);
}

// With no layers to import, the composite serves twice: as the preview and as a background layer
// made up for the page.
TEST(PSDImportRules, AFlatDocumentGivesFlattenedAndBackground) {
    PSDDocument flat = documentOf(32, 24, {});
    flat.composite = picture(32, 24);
    auto made = import(flat, {720, 576}, "Flat.psd");
    ASSERT_EQ(made->file.layers.size(), 1u);
    EXPECT_EQ(made->file.layers[0].name, "Background");
    EXPECT_TRUE(made->file.layers[0].isBackground);
    ASSERT_TRUE(made->file.preview);
    const auto names = pngNames(made->dir / "Assets");
    ASSERT_EQ(names.size(), 2u);
    // "Flat " takes five characters and the tag the next six. The tag is not known beforehand, so
    // it is read from one name and then expected in both.
    const std::string tag = fs::path(*made->file.preview).filename().string().substr(5, 6);
    EXPECT_EQ(names, (std::vector<std::string>{"Flat " + tag + " Background.png", "Flat " + tag + " Flattened.png"}));
    EXPECT_EQ(fs::path(*made->file.preview).filename(), "Flat " + tag + " Flattened.png");
    // Sorted, "Background" comes before "Flattened", so names[0] is the background's file.
    EXPECT_EQ(*made->file.layers[0].kind.imagePath(), (made->dir / "Assets" / names[0]).string());
}

TEST(PSDImportRules, LabelsOfPNGs) {
    // A slash becomes a dash, control characters go, and the rest is cut to 40 characters. These
    // are characters and not bytes: 39 letters and one é stay, which is 41 bytes. The name with a
    // NUL needs its length spelled out, or the string would end at "Cut".
    struct Case {
        std::string name, label;
    } cases[] = {{"Logo/Dark", "Logo-Dark"},
                 {std::string(60, 'x'), std::string(40, 'x')},
                 {"Line\nfeed", "Linefeed"},
                 {std::string("Cut\0here", 8), "Cuthere"},
                 {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
                 {std::string(39, 'a') + "\xC3\xA9\xC3\xA9", std::string(39, 'a') + "\xC3\xA9"}};
    for (const Case& c : cases) EXPECT_EQ(PSDImport::label(c.name), c.label) << c.name;

    PSDLayer long60 = pictureLayer(std::string(60, 'L'), 0, 0, 4, 4);
    auto made = import(documentOf(100, 100, {long60, pictureLayer("Logo/Dark", 0, 0, 4, 4)}));
    ASSERT_EQ(made->file.layers.size(), 2u);
    // The label is for the file alone; the layer keeps its full name, slash included.
    EXPECT_EQ(made->file.layers[0].name, std::string(60, 'L'));
    EXPECT_TRUE(made->file.layers[0].kind.imagePath()->ends_with(" " + std::string(40, 'L') + ".png"));
    EXPECT_EQ(made->file.layers[1].name, "Logo/Dark");
    EXPECT_TRUE(made->file.layers[1].kind.imagePath()->ends_with(" Logo-Dark.png"));
}

TEST(PSDImportRules, ButtonsAndDropZonesBySize) {
    // Design 720 × 576 on a document of the same size: A = 414720.
    struct Case {
        const char* name;
        std::int64_t x, y, w, h;
        double opaque;
        bool buttonable;
        bool dropZone;
    } cases[] = {
        {"30 % of the area", 100, 100, 360, 345, 1, false, true},
        {"20 % of the area", 100, 100, 288, 288, 1, true, true},
        {"20 %, 90 % opaque", 100, 100, 288, 288, 0.9, true, true},
        {"20 %, half outside", 576, 100, 288, 288, 1, true, false},
        {"20 %, 80 % opaque", 100, 100, 288, 288, 0.8, true, false},
        {"under a twelfth", 100, 100, 100, 100, 1, true, false},
        {"70 % of the area", 0, 0, 720, 403, 1, false, false},
    };
    for (const Case& c : cases) {
        PSDDocument document =
            documentOf(720, 576, {pictureLayer("Small", 0, 0, 2, 2), pictureLayer("L", c.x, c.y, c.w, c.h, c.opaque)});
        auto made = import(document);
        ASSERT_EQ(made->file.layers.size(), 2u) << c.name;
        const PhotoshopLayer& layer = made->file.layers[1];
        EXPECT_EQ(layer.buttonable, c.buttonable) << c.name;
        // Compared as an optional, so a value that was not set fails as well; picture layers get a
        // definite yes or no.
        EXPECT_EQ(layer.dropZone, std::optional<bool>(c.dropZone)) << c.name;
    }
}

TEST(PSDImportRules, FilledShare) {
    EXPECT_EQ(PSDImport::filledShare(picture(10, 10)), 1);
    EXPECT_EQ(PSDImport::filledShare(picture(10, 10, 0)), 0);
    // The tolerance leaves room for a share that is estimated and not counted pixel by pixel.
    EXPECT_NEAR(PSDImport::filledShare(picture(100, 100, 0.5)), 0.5, 0.02);
    // A null image has no pixels to take a share of and counts as empty.
    EXPECT_EQ(PSDImport::filledShare(QImage()), 0);
}

TEST(PSDImportRules, TypeLayersTakeTheirScaledSizeAndLook) {
    // The document is twice the design height: sy = 0.5. A line feed keeps the computed size.
    PSDLayer sized = typeLayer("Title", "Two\nLines", 48, {100, 100, 400, 120});
    sized.textColor = RGBA{0.2, 0.4, 0.6, 1};
    sized.fontName = "Futura-Bold";
    PSDLayer unsized = typeLayer("Plain", "A\nB", std::nullopt, {0, 0, 100, 20});
    PSDLayer tiny = typeLayer("Tiny", "x\ny", 4, {0, 0, 100, 20});
    PSDLayer empty = typeLayer("Empty", "", 30, {0, 0, 100, 20});
    auto made = import(documentOf(1440, 1152, {sized, unsized, tiny, empty}));
    ASSERT_EQ(made->file.layers.size(), 3u);

    const TextStyle* style = made->file.layers[0].kind.textStyle();
    ASSERT_TRUE(style);
    // 48 in the document times 0.5.
    EXPECT_EQ(style->size, 24);
    EXPECT_EQ(style->string, "Two\nLines");
    EXPECT_EQ(style->font, "Futura-Bold");
    // A font named by the layer is taken as it stands, without bold on top; the fallback font
    // below is made bold.
    EXPECT_FALSE(style->bold);
    EXPECT_EQ(style->color, (RGBA{0.2, 0.4, 0.6, 1}));
    EXPECT_EQ(style->align, TextAlign::left);
    EXPECT_FALSE(style->shadow);
    EXPECT_FALSE(style->outlined);
    // The scaled box is 50, 50, 200, 60. A margin of 4 is added left and right, and one of 2 above
    // and below.
    EXPECT_EQ(made->file.layers[0].frame, (Rect{50 - 4, 50 - 2, 200 + 8, 60 + 4}));
    EXPECT_TRUE(made->file.layers[0].buttonable);
    // Tests whether a value is present at all: for type layers the question of a drop zone is left
    // open.
    EXPECT_FALSE(made->file.layers[0].dropZone);

    const TextStyle* plain = made->file.layers[1].kind.textStyle();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size, 8);  // 0.75 × 20 × 0.5 = 7.5, raised to the smallest size
    EXPECT_EQ(plain->font, "Helvetica Neue");
    EXPECT_TRUE(plain->bold);
    EXPECT_EQ(plain->color, (RGBA{1, 1, 1, 1}));
    // 4 x 0.5 = 2, raised to the same smallest size of 8.
    EXPECT_EQ(made->file.layers[2].kind.textStyle()->size, 8);
}

TEST(PSDImportRules, FittingScalesTheWordsToTheBox) {
    TextStyle style;
    style.string = "Hello";
    style.size = 40;
    style.align = TextAlign::left;
    style.shadow = false;
    // A huge box first, to learn the ink width at 40 through the largest allowed change.
    TextStyle probe = style;
    // fitText changes the size in the style it is given and returns the frame, so each check works
    // on its own copy.
    PSDImport::fitText(probe, {0, 0, 100000, 50});
    EXPECT_EQ(probe.size, 80);  // the ratio stops at 2

    TextStyle narrow = style;
    PSDImport::fitText(narrow, {0, 0, 3, 50});
    EXPECT_EQ(narrow.size, 40);  // a box 4 wide or less keeps the style
    TextStyle flat = style;
    // A box only 2 high is too flat to fit to, so the size stays. The frame is still the box with
    // its margins: 10 - 4, 20 - 2, 100 + 8, 2 + 4.
    EXPECT_EQ(PSDImport::fitText(flat, {10, 20, 100, 2}), (Rect{6, 18, 108, 6}));
    EXPECT_EQ(flat.size, 40);
}

// The returned frame draws the words with their glyphs on the box: judged on the pixels the
// renderer paints, not on the measurements the fitting used.
TEST(PSDImportRules, FittedWordsCoverTheirBox) {
    TextStyle style;
    style.string = "Hello";
    style.size = 40;
    style.bold = false;
    style.align = TextAlign::left;
    style.shadow = false;
    style.color = RGBA{1, 1, 1, 1};
    const Rect ink{100, 50, 150, 30};
    const Rect frame = PSDImport::fitText(style, ink);
    // Makes sure that fitting had something to do; at an unchanged size the checks below would say
    // little about it.
    EXPECT_NE(style.size, 40);

    QImage canvas(400, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    // 2835 dots per metre are 72 per inch, so one point of type is one pixel and the painted words
    // can be measured in the box's units.
    canvas.setDotsPerMeterX(2835);
    canvas.setDotsPerMeterY(2835);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        MenuRenderer::attributed(style, std::nullopt, false)
            .draw(painter, QRectF(frame.x, frame.y, frame.width, frame.height));
    }
    // Start values beyond the canvas on each side: if nothing was painted they stay as they are,
    // and the checks below fail.
    int left = 400, right = -1, top = 200;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if (qAlpha(canvas.pixel(x, y)) > 64) {
                // Pixels with an alpha of 64 or less are passed over, so the faint rim left by
                // antialiasing does not widen the words.
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y);
            }
    EXPECT_NEAR(left, ink.x, 2);
    EXPECT_NEAR(top, ink.y, 2);
    // Half-point steps of the size leave the width within a few percent.
    EXPECT_NEAR(right + 1 - left, ink.width, 0.04 * ink.width);
}

TEST(PSDImportRules, WordsThreeTimesTooWideAreOnlyHalved) {
    TextStyle style;
    style.string = "Hello";
    style.size = 40;
    style.align = TextAlign::left;
    style.shadow = false;
    // Measures at 72 dots per inch, like the canvas above. The device is handed to the metrics
    // because a font's size in pixels depends on its resolution.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    const QFontMetricsF metrics(MenuRenderer::attributed(style, std::nullopt, false).font, &device);
    const double inkWidth = metrics.tightBoundingRect("Hello").width();
    // Without a usable font there would be no ink, and the boxes derived from its width would mean
    // nothing.
    ASSERT_GT(inkWidth, 1);
    // The box asks for a third of the size, about 13.3, but one fit changes it by no more than a
    // factor of two, so 40 becomes 20.
    PSDImport::fitText(style, {0, 0, inkWidth / 3, 30});
    EXPECT_EQ(style.size, 20);
    // Within the tolerance of 1 % nothing changes.
    style.size = 40;
    // The ratio is 1.005, half a percent off.
    PSDImport::fitText(style, {0, 0, inkWidth * 1.005, 30});
    EXPECT_EQ(style.size, 40);
    // Words without ink (a space) keep the margin box.
    TextStyle blank = style;
    blank.string = " ";
    // There is no ink width to divide by, so the size cannot be worked out and the frame is the
    // box with its margins of 4 and 2.
    EXPECT_EQ(PSDImport::fitText(blank, {10, 20, 100, 30}), (Rect{6, 18, 108, 34}));
}

TEST(PSDImportRules, MenusFromFiles) {
    auto layer = [](std::string name, bool buttonable, bool hidden = false) {
        PhotoshopLayer l;
        l.name = std::move(name);
        // Reads l.name because the parameter has already been moved from.
        l.kind = ElementKind::image("/a/" + l.name + ".png");
        l.frame = {10, 20, 30, 40};
        l.opacity = 0.75;
        l.buttonable = buttonable;
        l.hidden = hidden;
        return l;
    };
    PhotoshopFile marked;
    marked.name = "Main";
    PhotoshopLayer back = layer("Back", true);
    back.isBackground = true;
    // The marks contradict the buttonable flags on purpose: "(+) Play" becomes a button without
    // the flag, and "Title" does not become one in spite of it. As soon as one layer is marked,
    // the marks alone decide.
    marked.layers = {back, layer("(+) Play", false), layer("(+) Extras", true), layer("Title", true)};
    const DiscMenu menu = PSDImport::menu(marked);
    EXPECT_EQ(menu.name, "Main");
    EXPECT_EQ(menu.photoshop, marked.id);
    EXPECT_EQ(menu.background, MenuBackground::image("/a/Back.png"));
    EXPECT_EQ(menu.highlight, HighlightStyle::outline);
    EXPECT_EQ(menu.timeout, 0);
    EXPECT_EQ(menu.timeoutTarget, PlayTarget::playAll());
    EXPECT_EQ(menu.loopLength, 15);
    // Four layers give three elements, as the background layer becomes the menu's background
    // instead.
    ASSERT_EQ(menu.elements.size(), 3u);
    ASSERT_EQ(menu.buttons.size(), 2u);
    // The mark is taken off the button's name but stays in the element's name, checked below.
    EXPECT_EQ(menu.buttons[0].name, "Play");
    EXPECT_EQ(menu.buttons[1].name, "Extras");
    EXPECT_EQ(menu.buttons[0].elementIDs, std::vector<UUID>{menu.elements[0].id});
    // A file does not say where its buttons lead, so they start out with this target.
    EXPECT_EQ(menu.buttons[0].target, PlayTarget::firstMenu());
    const MenuElement& first = menu.elements[0];
    EXPECT_EQ(first.name, "(+) Play");
    // The element remembers which layer it was made from.
    EXPECT_EQ(first.layer, marked.layers[1].id);
    EXPECT_EQ(first.frame, (Rect{10, 20, 30, 40}));
    EXPECT_EQ(first.opacity, 0.75);
    EXPECT_FALSE(first.hidden);
    EXPECT_EQ(first.captionGap, 8);

    // Without marks the buttonable layers become buttons; a type layer's button is its words.
    PhotoshopFile plain;
    PhotoshopLayer words = layer("Words layer", true);
    // The words differ from the layer's name, so the button's name shows which of the two was
    // used.
    words.kind = ElementKind::text(TextStyle{.string = "Play Movie"});
    // Three layers, each for one rule: the first is not buttonable and stays a plain element, the
    // second becomes the button, and the hidden one gives neither an element nor a button,
    // although it is buttonable.
    plain.layers = {layer("Big", false), words, layer("Hidden", true, true)};
    const DiscMenu second = PSDImport::menu(plain);
    // With no background layer the menu falls back to opaque black.
    EXPECT_EQ(second.background, MenuBackground::color(RGBA{0, 0, 0, 1}));
    ASSERT_EQ(second.elements.size(), 2u);
    ASSERT_EQ(second.buttons.size(), 1u);
    EXPECT_EQ(second.buttons[0].name, "Play Movie");
}

} // namespace
} // namespace tamber
