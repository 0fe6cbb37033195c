// PNG names of one import never collide: layers named alike, a layer named like the composite's
// or the background's picture, control characters and very long names.
#include "model/Utf8.h"
#include "psdimport/PSDImport.h"
#include "psdimport/PSDImportDetail.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>

#include <set>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

QImage filled(QColor colour) {
    // A new QImage has undefined pixels until it is filled.
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

PSDLayer layer(std::string name, QColor colour) {
    PSDLayer l;
    l.name = std::move(name);
    l.rect = {0, 0, 4, 4};
    l.image = filled(colour);
    return l;
}

QColor colourOf(const std::string& png) {
    QImage image(QString::fromStdString(png));
    // A file that is missing or cannot be read gives an invalid colour, which equals none of the
    // colours painted here, so the comparison fails instead of crashing.
    return image.isNull() ? QColor() : image.pixelColor(1, 1);
}

TEST(PSDImportNames, LayersNamedAlikeKeepTheirOwnPictures) {
    TempDir dir;
    PSDDocument document;
    document.width = 100;
    document.height = 100;
    document.composite = filled(Qt::black);
    // Each layer has a colour of its own, so a picture that was overwritten or given to the wrong
    // layer shows at once.
    const std::vector<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    // "Flattened" and "Background" are the labels the import gives its own pictures. The two long
    // names differ after their 40th character, where labels are cut, so they end up alike too.
    document.layers = {layer("Layer 1", colours[0]), layer("Layer 1", colours[1]), layer("Flattened", colours[2]),
                       layer("Line\nfeed", colours[3]), layer("Background", colours[4]),
                       layer(std::string(40, 'n') + "one", colours[5])};
    document.layers.push_back(layer(std::string(40, 'n') + "two", Qt::white));
    const PhotoshopFile file = PSDImport::file(document, dir / "doc.psd", Size{720, 576}, dir / "Assets");

    ASSERT_EQ(file.layers.size(), document.layers.size());
    ASSERT_TRUE(file.preview);
    EXPECT_EQ(colourOf(*file.preview), QColor(Qt::black));
    // The set drops repeated paths: seven layers and the composite must leave eight.
    std::set<std::string> paths{*file.preview};
    for (size_t i = 0; i < file.layers.size(); ++i) {
        const std::string& png = *file.layers[i].kind.imagePath();
        paths.insert(png);
        EXPECT_EQ(colourOf(png), document.layers[i].image.pixelColor(1, 1)) << png;
        EXPECT_EQ(png.find('\n'), std::string::npos);
    }
    EXPECT_EQ(paths.size(), file.layers.size() + 1);
    size_t written = 0;
    for (const auto& entry : fs::directory_iterator(dir / "Assets")) {
        (void)entry;
        ++written;
    }
    // Counting the files as well shows that each path has a file and that nothing else was left in
    // the folder.
    EXPECT_EQ(written, paths.size());
    const std::string second = fs::path(*file.layers[1].kind.imagePath()).filename().string();
    EXPECT_TRUE(second.ends_with(" Layer 1 2.png")) << second;
}

TEST(PSDImportNames, AnExistingFileIsNeverReplaced) {
    TempDir dir;
    // Folder, document name and tag; a fixed tag makes the file names predictable.
    PSDImport::PictureFiles pictures(dir.path(), "doc", "ABC123");
    // Number 1 is left out of the name; later ones are added after the label.
    EXPECT_EQ(pictures.name("Logo", 1), "doc ABC123 Logo.png");
    EXPECT_EQ(pictures.name("Logo", 3), "doc ABC123 Logo 3.png");
    // Takes the unnumbered name before anything is written, so the first write has to move on to 2
    // and the next, finding 2 taken as well, to 3.
    test::writeFile(dir / "doc ABC123 Logo.png", "keep");
    const fs::path written = pictures.write(filled(Qt::red), "Logo");
    EXPECT_EQ(written, dir / "doc ABC123 Logo 2.png");
    EXPECT_EQ(test::readFile(dir / "doc ABC123 Logo.png"), "keep");
    EXPECT_EQ(colourOf(written.string()), QColor(Qt::red));
    EXPECT_EQ(pictures.write(filled(Qt::blue), "Logo"), dir / "doc ABC123 Logo 3.png");
}

TEST(PSDImportNames, LongNamesStayWithin255BytesAndWholeCharacters) {
    TempDir dir;
    std::string base;
    for (int i = 0; i < 200; ++i) base += "\xC3\xA9";  // é, 400 bytes
    std::string label;
    for (int i = 0; i < 40; ++i) label += "\xE2\x82\xAC";  // €, 120 bytes
    PSDImport::PictureFiles pictures(dir.path(), base, "ABC123");
    // The number's own length varies from nothing to four digits, and the rest has to give way to
    // it.
    for (int n : {1, 2, 1000}) {
        const std::string name = pictures.name(label, n);
        EXPECT_LE(name.size(), 255u) << n;
        // The lower limit catches a cut that throws away more than it needs to.
        EXPECT_GE(name.size(), 250u) << n;
        // Repairing changes nothing, so no character was cut in the middle; é has two bytes and €
        // three, so a cut by bytes alone could split either.
        EXPECT_EQ(repairUtf8(name), name) << n;
        EXPECT_TRUE(name.starts_with("\xC3\xA9")) << n;
    }
    const fs::path written = pictures.write(filled(Qt::red), label);
    EXPECT_TRUE(fs::exists(written));
    EXPECT_EQ(colourOf(written.string()), QColor(Qt::red));
    EXPECT_EQ(pictures.write(filled(Qt::blue), label).filename().string(), pictures.name(label, 2));
}

TEST(PSDImportNames, AFolderThatCannotBeMadeIsTheFileSystemsError) {
    TempDir dir;
    // A plain file stands where the parent folder would have to be, so "Inner" cannot be created.
    // The import lets that error through.
    test::writeFile(dir / "Assets", "a file, not a folder");
    PSDDocument document;
    document.width = 4;
    document.height = 4;
    document.composite = filled(Qt::red);
    EXPECT_THROW(PSDImport::file(document, dir / "doc.psd", Size{720, 576}, dir / "Assets" / "Inner"),
                 fs::filesystem_error);
}

} // namespace
} // namespace tamber
