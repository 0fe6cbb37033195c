// Importing Photoshop documents into an open project and offering the fonts they lack, with a
// scripted prompter. The documents are built byte by byte with the reader's test builder.
#include "AppModelTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/PhotoshopCommands.h"
#include "photoshop/PSDBytes.h"

#include <QUrl>
#include <QUrlQuery>

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

// A layer of one grey value over its bounds.
LayerFields solid(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right, std::uint8_t value,
                  std::string name) {
    // Bottom and right lie just outside the layer, so 4, 4, 12, 20 is 8 rows of 16 samples, 128 in
    // all. Bottom and right must not be less than top and left, or the unsigned product becomes
    // huge.
    const std::size_t samples = std::size_t(bottom - top) * std::size_t(right - left);
    std::vector<ChannelBlock> channels;
    // The same value in the three colour channels gives grey. No transparency channel is added, so
    // the layer is opaque within its bounds.
    for (int id : {0, 1, 2}) channels.push_back({id, rawChannel(std::vector<std::uint8_t>(samples, value))});
    LayerFields layer = layerAt(top, left, bottom, right, std::move(channels));
    layer.name = std::move(name);
    return layer;
}

// A type layer whose style runs use every font of its font set.
LayerFields words(const std::string& text, const std::vector<std::string>& fonts) {
    // Runs name their font by its index in the set, so both strings are built in one loop to stay
    // in step. For {"A", "B"} the runs use /Font 0 and /Font 1, and the set lists A, then B. Names
    // are put between parentheses unescaped, so they must not contain any.
    std::string runs, set;
    for (size_t i = 0; i < fonts.size(); ++i) {
        runs += "<< /StyleSheet << /StyleSheetData << /Font " + std::to_string(i) + " /FontSize 24.0 >> >> >> ";
        set += "<< /Name (" + fonts[i] + ") >> ";
    }
    const std::string engine =
        "/EngineDict << /StyleRun << /RunArray [ " + runs + "] >> >> /ResourceDict << /FontSet [ " + set + "] >>";
    // The writes follow the byte order of a type layer's block, so they can't be rearranged. The
    // six doubles form an identity transform, which leaves the text unscaled and in place.
    PSDBytes type;
    type.u16(1);
    for (double v : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}) type.f64(v);
    type.u16(50).u32(16);
    type.add(descriptor({itemText("Txt ", text), itemData("EngineData", engine)}));
    LayerFields layer = layerAt(10, 4, 20, 60);
    layer.name = text;
    layer.blocks = {block("TySh", type)};
    return layer;
}

fs::path writeDocument(const fs::path& file, std::vector<LayerFields> layers) {
    DocumentFields fields;
    fields.width = 64;
    fields.height = 48;
    fields.layers = std::move(layers);
    // The merged picture is built from the fields, so the size has to be set before this line.
    fields.composite = flatComposite(fields, {30, 60, 90});
    const auto bytes = document(fields);
    // Built from a pair of iterators, the string keeps the zero bytes that a binary document is
    // full of.
    writeFile(file, std::string(bytes.begin(), bytes.end()));
    return file;
}

// A full-size bottom layer and two small ones.
fs::path threeLayers(const fs::path& file) {
    // The canvas is 64 wide and 48 high, so only "Back" covers all of it. Layers are listed from
    // the bottom up, which makes it the first one and the one later expected to be the background.
    return writeDocument(file, {solid(0, 0, 48, 64, 200, "Back"), solid(4, 4, 12, 20, 90, "Play"),
                                solid(30, 30, 40, 50, 20, "Extras")});
}

class PhotoshopImport : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Records each status as it changes, because a message about fonts soon replaces the one
        // about the import. The connection needs the model, so it comes after the base class's
        // SetUp.
        QObject::connect(model.get(), &AppModel::statusChanged, [this] { statuses.push_back(model->status()); });
    }

    // True once nothing is being imported any more. That also holds after a failed read or when no
    // import was started, so tests must check the outcome separately.
    bool imported() {
        return settle([this] { return model->window().importing() == 0; });
    }

    std::vector<std::string> statuses;
};

TEST_F(PhotoshopImport, ADocumentBecomesOnePhotoshopFileInOneUndoStep) {
    create("Trip");
    const fs::path document = threeLayers(dir / "layers.psd");
    const size_t steps = AppModelDetail::history(*model).size();
    model->photoshop().importPhotoshop(document);
    // Checked before any waiting: the call returns with the document still to be read, and both
    // the message and the count must already show it.
    EXPECT_EQ(model->status(), "Reading layers.psd…");
    EXPECT_EQ(model->window().importing(), 1);
    ASSERT_TRUE(imported());

    EXPECT_EQ(model->status(), "Imported layers.psd: 3 layers. Click Make Menu in the Inspector.");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
    ASSERT_TRUE(model->openProject()->photoshop);
    ASSERT_EQ(model->openProject()->photoshop->size(), 1u);
    // This reference is used to the end of the test. It stays valid only because the second import
    // adds nothing to the list.
    const PhotoshopFile& file = (*model->openProject()->photoshop)[0];
    EXPECT_EQ(file.path, document.string());
    EXPECT_EQ(model->selection(), Selection::photoshop(file.id));
    ASSERT_EQ(file.layers.size(), 3u);
    EXPECT_TRUE(file.layers[0].isBackground);
    // Every layer becomes a picture file of its own in the assets folder, so the project does not
    // need the document to show it.
    for (const PhotoshopLayer& layer : file.layers) {
        ASSERT_TRUE(layer.kind.imagePath());
        EXPECT_EQ(fs::path(*layer.kind.imagePath()).parent_path(), *model->assetsFolder());
        EXPECT_TRUE(fs::exists(*layer.kind.imagePath()));
    }
    // The document has no type layers, so there are no fonts to ask about.
    EXPECT_TRUE(prompter.alerts.empty());

    // The same document again: selected, not read again, the status line kept.
    model->setSelection(Selection::none());
    model->setStatus("Something else");
    // Recognised by its path: no reading starts, the count stays at zero and no undo step is
    // added. The selection was cleared above, so finding the file selected again is the work of
    // this call.
    model->photoshop().importPhotoshop(document);
    EXPECT_EQ(model->window().importing(), 0);
    EXPECT_EQ(model->selection(), Selection::photoshop(file.id));
    EXPECT_EQ(model->status(), "Something else");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
}

TEST_F(PhotoshopImport, ACollectingProjectCopiesTheDocumentIn) {
    create("Trip");
    model->edit("Test Edit", [](Project& project) { project.collectMedia = true; });
    const fs::path document = threeLayers(dir / "layers.psd");
    model->photoshop().importPhotoshop(document);
    ASSERT_TRUE(imported());
    // Copying the document into the project goes on after the import has ended, so it needs a wait
    // of its own. Only then does the path point at the copy.
    ASSERT_TRUE(settle([this] { return !model->collecting(); }));
    ASSERT_TRUE(model->openProject()->photoshop);
    const PhotoshopFile& file = (*model->openProject()->photoshop)[0];
    EXPECT_EQ(fs::path(file.path), *model->assetsFolder() / "Media" / "layers.psd");
    EXPECT_TRUE(fs::exists(file.path));
    // The selection holds the file's id, so changing its path leaves it selected.
    EXPECT_EQ(model->selection(), Selection::photoshop(file.id));
}

TEST_F(PhotoshopImport, OneLayerIsSaidInTheSingular) {
    create("Trip");
    model->photoshop().importPhotoshop(writeDocument(dir / "single.psd", {solid(4, 4, 12, 20, 90, "Only")}));
    ASSERT_TRUE(imported());
    EXPECT_EQ(model->status(), "Imported single.psd: 1 layer. Click Make Menu in the Inspector.");
}

TEST_F(PhotoshopImport, FailuresAreOneSentenceAndNoUndoStep) {
    create("Trip");
    const size_t steps = AppModelDetail::history(*model).size();
    // Plain text lacks the signature a Photoshop file starts with, so this fails on its content,
    // while "gone.psd" below fails because it can't be opened.
    writeFile(dir / "notes.psd", "These are notes, not pictures.\n");
    model->photoshop().importPhotoshop(dir / "notes.psd");
    ASSERT_TRUE(imported());
    EXPECT_EQ(model->status(), "This is not a Photoshop file.");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
    // The list is optional and must stay unset after a failure, not become an empty list.
    EXPECT_FALSE(model->openProject()->photoshop);

    model->photoshop().importPhotoshop(dir / "gone.psd");
    ASSERT_TRUE(imported());
    // The system's reason comes in the user's language.
    EXPECT_TRUE(model->status().starts_with("Could not read \"gone.psd\": ")) << model->status();
    EXPECT_TRUE(model->status().ends_with(".")) << model->status();
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
}

TEST_F(PhotoshopImport, NothingHappensWithoutAProject) {
    const fs::path document = threeLayers(dir / "layers.psd");
    model->photoshop().importPhotoshop(document);
    // No wait is needed, as without a project the call must return before starting anything.
    EXPECT_EQ(model->window().importing(), 0);
    EXPECT_TRUE(model->status().empty());
}

TEST_F(PhotoshopImport, AResultForAClosedProjectIsDropped) {
    create("Trip");
    // Kept by value, because after closing, the model no longer refers to this project's folder.
    const fs::path assets = *model->assetsFolder();
    model->photoshop().importPhotoshop(threeLayers(dir / "layers.psd"));
    // Closing straight after the call lets the result arrive when another project is open. Waiting
    // first would import into "Trip" as usual and test nothing.
    ASSERT_TRUE(model->close());
    model->create("Next", DiscFormat::dvd, TVStandard::pal, false, dir.path());
    // A full copy, so that the comparison below notices any change the late result makes to the
    // new project.
    const Project next = *model->openProject();
    const size_t steps = AppModelDetail::history(*model).size();
    ASSERT_TRUE(imported());
    EXPECT_EQ(model->window().importing(), 0);
    EXPECT_EQ(*model->openProject(), next);
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
    EXPECT_FALSE(model->openProject()->photoshop);
    // Only the result is dropped, not the work: the pictures are still written, and into the
    // folder of the project that asked for them.
    size_t pngs = 0;
    for (const auto& entry : fs::directory_iterator(assets)) pngs += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(pngs, 4u);  // the merged picture and three layers
}

TEST_F(PhotoshopImport, OneMissingFontIsOfferedInTheSingular) {
    create("Trip");
    // Answers are button indexes, so 1 is "Not Now".
    prompter.answers = {1};
    model->photoshop().importPhotoshop(
        writeDocument(dir / "one.psd", {solid(4, 4, 12, 20, 90, "Box"), words("Title", {"ZorbaDisplay-Bold"})}));
    ASSERT_TRUE(imported());
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "one.psd uses a font this computer doesn't have");
    // The readable name comes from the font's own: the part after the hyphen is dropped and a
    // space goes in where a small letter meets a capital, which turns ZorbaDisplay-Bold into Zorba
    // Display.
    EXPECT_EQ(prompter.alerts[0].informative,
              "•  Zorba Display  (ZorbaDisplay-Bold)\n\nUntil it is installed, Tamber shows its words in the system "
              "font. Download it now?");
    EXPECT_EQ(prompter.alerts[0].buttons, (std::vector<std::string>{"Download", "Not Now"}));
    EXPECT_EQ(model->status(), "Missing font in one.psd: ZorbaDisplay-Bold. Check Project lists it.");
    // The message about the font has already replaced this one, so it can only be found among the
    // recorded statuses.
    EXPECT_NE(
        std::find(statuses.begin(), statuses.end(), "Imported one.psd: 2 layers. Click Make Menu in the Inspector."),
        statuses.end());
}

TEST_F(PhotoshopImport, ThreeMissingFontsAreOfferedInThePlural) {
    create("Trip");
    // An answer of -1 names none of the buttons and must count as declining.
    prompter.answers = {-1};
    model->photoshop().importPhotoshop(
        writeDocument(dir / "doc.psd", {words("Title", {"A", "B", "DejaVuSans"}), words("Sub", {"C"})}));
    ASSERT_TRUE(imported());
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "doc.psd uses 3 fonts this computer doesn't have");
    EXPECT_EQ(prompter.alerts[0].informative,
              "•  A  (A)\n•  B  (B)\n•  C  (C)\n\nUntil they are installed, Tamber shows their words in the system "
              "font. Download them now?");
    EXPECT_EQ(model->status(), "Missing fonts in doc.psd: A, B, C. Check Project lists them.");
}

TEST_F(PhotoshopImport, ADownloadThatInstallsNothingOffersTheSearch) {
    create("Trip");
    // "Download" in the first alert, then "Not Now" in the second.
    prompter.answers = {0, 1};
    model->photoshop().importPhotoshop(writeDocument(dir / "doc.psd", {words("Title", {"A", "B", "C"})}));
    ASSERT_TRUE(imported());
    // The import is over before the download is, so the second alert has to be waited for
    // separately.
    ASSERT_TRUE(settle([this] { return prompter.alerts.size() == 2; }));
    const auto downloading = std::find(statuses.begin(), statuses.end(), "Downloading 3 fonts…");
    ASSERT_NE(downloading, statuses.end());
    // The next recorded status must be the outcome, with nothing in between. This check keeps the
    // line below from reading past the end of the list.
    ASSERT_NE(downloading + 1, statuses.end());
    EXPECT_EQ(*(downloading + 1), "No fonts downloaded.");
    EXPECT_EQ(model->status(), "No fonts downloaded.");
    EXPECT_EQ(prompter.alerts[1].message, "3 fonts aren't available for download");
    EXPECT_EQ(
        prompter.alerts[1].informative,
        "•  A  (A)\n•  B  (B)\n•  C  (C)\n\nThese usually come from Adobe Fonts (with Creative Cloud), Google Fonts "
        "or the font's maker. Install them with your font manager, then reopen the menu. Search the web for them?");
    EXPECT_EQ(prompter.alerts[1].buttons, (std::vector<std::string>{"Search the Web", "Not Now"}));
    EXPECT_TRUE(prompter.addresses.empty());
}

TEST_F(PhotoshopImport, AtMostSixSearchesEachOneQueryValue) {
    const std::vector<std::string> eight{"ZorbaDisplay-Bold", "Fish&Chips+Co#1", "C", "D", "E", "F", "G", "H"};
    prompter.answers = {0, 0};
    // Called directly, with no project open and no document read, since the offer needs only the
    // names and a title.
    model->photoshop().offerFonts(eight, "doc.psd");
    ASSERT_TRUE(settle([this] { return prompter.alerts.size() == 2; }));
    EXPECT_EQ(prompter.alerts[1].message, "8 fonts aren't available for download");
    ASSERT_EQ(prompter.addresses.size(), 6u);
    // Reads the search words back as a web server would. An unescaped & in the font name would end
    // the value early, and an unescaped # would cut off the rest of the query.
    auto searched = [](const std::string& address) {
        return QUrlQuery(QUrl(QString::fromStdString(address))).queryItemValue("q", QUrl::FullyDecoded).toStdString();
    };
    EXPECT_EQ(searched(prompter.addresses[0]), "\"Zorba Display\" font download");
    EXPECT_EQ(searched(prompter.addresses[1]), "\"Fish&Chips+Co#1\" font download");
    // QUrlQuery leaves a plus sign as it is, but search sites read it as a space. The decoded
    // value above can't show that difference, so the raw address is checked.
    EXPECT_EQ(prompter.addresses[1].find('+'), std::string::npos);
    EXPECT_EQ(prompter.addresses[1].find('#'), std::string::npos);
    // The sixth and last search is for F, so the fonts are taken in the order given and G and H
    // are left out.
    EXPECT_EQ(searched(prompter.addresses[5]), "\"F\" font download");

    // One font left: the singular second alert.
    prompter.alerts.clear();
    prompter.answers = {0, 1};
    model->photoshop().offerFonts({"ZorbaDisplay-Bold"}, "one.psd");
    ASSERT_TRUE(settle([this] { return prompter.alerts.size() == 2; }));
    EXPECT_EQ(prompter.alerts[1].message, "1 font isn't available for download");
}

} // namespace
} // namespace tamber::test
