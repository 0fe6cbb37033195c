/*
 * Checks how a project becomes the bytes of a .tamber file and back, and how those bytes reach the
 * disk. Many tests take the bundled sample, parse its encoding as JSON, remove or change keys and
 * load the dumped text, so the edits pass through the ordinary loading path. Decoding failures
 * arrive as DecodeError, encoding and writing failures as WriteError. The writing tests use a
 * temporary folder, and two of them count its entries to see that no partial file stays. Two tests
 * change process-wide state, the file-size limit and the locale, and put it back before they check
 * results.
 */
#include "model/AtomicWrite.h"
#include "model/Coding.h"
#include "model/ProjectFile.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cmath>
#include <sys/resource.h>

using namespace tamber;
using namespace tamber::test;
using testing::HasSubstr;

namespace {

// Returns the message of the DecodeError, or an empty string when loading succeeds, so a HasSubstr
// check on the result also fails if the bytes were accepted. An exception of another type is not
// caught and fails the calling test.
std::string loadError(const std::string& bytes) {
    try {
        Project::load(bytes);
    } catch (const DecodeError& e) {
        return e.what();
    }
    return "";
}

std::filesystem::path samplePath() { return sourceDir() / "samples/Sample/Sample.tamber"; }

// A project file of an older version: the current coding with some keys taken out.
Json currentFile() {
    // Loading and encoding again gives the tests the keys the encoder writes today, even if the
    // sample were to lag behind it.
    Project p = Project::load(readFile(samplePath()));
    return Json::parse(ProjectFile::encode(p));
}

} // namespace

TEST(ProjectFile, SampleLoadsAndSavesStably) {
    std::string original = readFile(samplePath());
    Project first = Project::load(original);
    EXPECT_EQ(first.name, "Sample");
    EXPECT_EQ(first.media.size(), 3u);
    std::string saved = ProjectFile::encode(first);
    Project second = Project::load(saved);
    EXPECT_EQ(second, first);
    EXPECT_EQ(ProjectFile::encode(second), saved);
    // The sample itself must be byte for byte what the encoder writes. A change to key order,
    // spacing or number format fails here until the sample is saved anew.
    EXPECT_EQ(saved, original);
}

TEST(ProjectFile, SavedKeysAreSortedAsJqSortsThem) {
    if (!haveTool("jq")) GTEST_SKIP() << "jq not installed";
    TempDir dir;
    auto file = dir / "Sample.tamber";
    ProjectFile::write(Project::load(readFile(samplePath())), file);
    // Both runs pass through jq's own formatting, so the two outputs can differ in key order alone
    // and not in spacing or number style.
    RunResult sorted = run({"jq", "-S", ".", file.string()});
    RunResult asIs = run({"jq", ".", file.string()});
    ASSERT_EQ(sorted.status, 0) << sorted.err;
    // Without this, two empty outputs would count as equal and the test would pass on nothing.
    EXPECT_FALSE(sorted.out.empty());
    EXPECT_EQ(sorted.out, asIs.out);
}

// JSON has no literal for infinity or NaN, so such reals travel as strings and must come back as
// the same special values.
TEST(ProjectFile, NonFiniteRealsAreWrittenAsStrings) {
    Project p;
    MediaItem item;
    item.info.duration = std::numeric_limits<double>::infinity();
    item.volume = std::numeric_limits<double>::quiet_NaN();
    item.inPoint = -std::numeric_limits<double>::infinity();
    p.media = {item};
    std::string bytes = ProjectFile::encode(p);
    Json j = Json::parse(bytes);
    EXPECT_EQ(j["media"][0]["info"]["duration"], "inf");
    EXPECT_EQ(j["media"][0]["volume"], "nan");
    EXPECT_EQ(j["media"][0]["inPoint"], "-inf");
    Project back = Project::load(bytes);
    EXPECT_TRUE(std::isnan(*back.media[0].volume));
    // This relies on the records' own equality, which treats NaN as equal to NaN; with the plain
    // comparison of doubles a project holding NaN would differ from itself.
    EXPECT_EQ(back, p);
    EXPECT_EQ(ProjectFile::encode(back), bytes);
}

TEST(ProjectFile, LegacyFilesGetTheDefaultsOfLaterKeys) {
    Json j = currentFile();
    for (const char* key : {"twoPass", "popUpMenu", "collectMedia", "version"}) j.erase(key);
    Json& menu = j["menus"][0];
    menu.erase("loopLength");
    menu.erase("activateColor");
    Json& title = menu["elements"][0];
    title.erase("captionGap");
    // An enum with a payload is coded as an object keyed by the case name, with the payload under
    // "_0", so the text style sits two levels below "kind".
    title["kind"]["text"]["_0"].erase("font");
    title["kind"]["text"]["_0"].erase("bold");
    title["effects"].erase("on");
    Json& track = j["media"][1]["soundTracks"][0];
    track.erase("stream");
    track.erase("language");

    Project p = Project::load(j.dump());
    EXPECT_TRUE(p.twoPass);
    EXPECT_TRUE(p.popUpMenu);
    EXPECT_FALSE(p.collectMedia);
    EXPECT_EQ(p.version, 1);
    EXPECT_EQ(p.menus[0].loopLength, 15);
    EXPECT_EQ(p.menus[0].activateColor, (RGBA{216.0 / 255, 57.0 / 255, 43.0 / 255, 1}));
    const MenuElement& e = p.menus[0].elements[0];
    EXPECT_EQ(e.captionGap, 8);
    EXPECT_EQ(e.kind.textStyle()->font, "Helvetica Neue");
    EXPECT_TRUE(e.kind.textStyle()->bold);
    EXPECT_EQ(e.kind.textStyle()->string, "Sample"); // present keys keep their value
    EXPECT_TRUE(e.effects->on);
    EXPECT_TRUE(e.effects->dropShadow);
    EXPECT_EQ(p.media[1].soundTracks[0].stream, 1);
    EXPECT_EQ(p.media[1].soundTracks[0].language, "en");
    // This key was not erased. It shows that filling in stream and language leaves the rest of the
    // same sound track as it was.
    EXPECT_TRUE(p.media[1].soundTracks[0].commentary);
}

TEST(ProjectFile, RecordsLoadedWithoutIdGetFreshOnes) {
    Json j = currentFile();
    for (Json& c : j["media"][1]["chapters"]) c.erase("id");
    j["menus"][0]["elements"][3].erase("id");
    Project p = Project::load(j.dump());
    const auto& chapters = p.media[1].chapters;
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_NE(chapters[0].id, chapters[1].id);
    EXPECT_FALSE(chapters[0].id.isNil());
    Project again = Project::load(j.dump());
    // The fresh ids live in the loaded project and not in the bytes, so loading the same text
    // twice gives different ids. They become lasting once the project is saved.
    EXPECT_NE(again.media[1].chapters[0].id, chapters[0].id);
}

TEST(ProjectFile, AKeyWithoutDefaultFailsWithTheSecondError) {
    Json j = currentFile();
    j.erase("twoPass"); // the strict reading fails on this first
    // There is no default for this key. Filling the gaps cures twoPass, the second reading then
    // stops here, and the message must name spread rather than the key that failed first.
    j["menus"][0]["elements"][0]["effects"]["dropShadow"].erase("spread");
    EXPECT_THAT(loadError(j.dump()), HasSubstr("\"spread\""));

    Json k = currentFile();
    k.erase("version");
    k["format"] = "laserdisc";
    EXPECT_THAT(loadError(k.dump()), HasSubstr("laserdisc"));

    Json n = currentFile();
    n["name"] = nullptr; // present as null: the filling keeps it, so the second reading fails
    EXPECT_THAT(loadError(n.dump()), HasSubstr("name"));
}

// Valid JSON with an array at the top gets another message than text that cannot be parsed. Empty
// input belongs to the second group.
TEST(ProjectFile, NotAnObjectOrNotJson) {
    EXPECT_THAT(loadError("[1, 2, 3]"), HasSubstr("is not an object"));
    EXPECT_THAT(loadError("{\"name\": "), HasSubstr("not valid JSON"));
    EXPECT_THAT(loadError(""), HasSubstr("not valid JSON"));
}

TEST(ProjectFile, UnknownKeysAreIgnoredAndGoneAfterSaving) {
    Json j = currentFile();
    j["futureKey"] = 1;
    j["media"][0]["info"]["bitDepth"] = 10;
    Project p = Project::load(j.dump());
    // The comparison needs a sample that stores its ids: a record without one would get a new id
    // in each of the two loads, and the projects would differ.
    EXPECT_EQ(p, Project::load(currentFile().dump()));
    std::string saved = ProjectFile::encode(p);
    EXPECT_EQ(saved.find("futureKey"), std::string::npos);
    EXPECT_EQ(saved.find("bitDepth"), std::string::npos);
}

TEST(ProjectFile, LoadingTidiesLinks) {
    Json j = currentFile();
    // The random id belongs to no menu in the file, so loading must fall back to the first menu
    // instead of keeping a dead link.
    j["firstPlay"] = {{"menu", {{"_0", UUID::random().text()}}}};
    j["playlists"][0]["items"].push_back(UUID::random().text());
    Project p = Project::load(j.dump());
    EXPECT_EQ(p.firstPlay, PlayTarget::firstMenu());
    // The sample's playlist has three items. The fourth, pushed above with an unknown id, is
    // dropped while loading.
    EXPECT_EQ(p.playlists[0].items.size(), 3u);
}

// The area of the design size is 589,824. A zone of 256 by 192 covers 49,152, exactly a twelfth,
// and 1000 by 353.895 covers 353,895, just over the 60 % mark of 353,894.4. The overhang limit is
// one hundredth of the width: 778 + 256 = 1034 is 10 over and passes, 1035 is 11 over and does
// not.
TEST(ProjectFile, DropZonesAreRepairedOnLoad) {
    // DVD PAL wide: design size 1024 by 576.
    Project p;
    PhotoshopFile file;
    auto zone = [](Rect frame, std::optional<bool> flag) {
        PhotoshopLayer layer;
        layer.frame = frame;
        layer.dropZone = flag;
        return layer;
    };
    file.layers = {
        zone({100, 100, 256, 192}, true),  // exactly a twelfth: stays
        zone({0, 0, 1000, 353.895}, true), // over 60 %: cleared
        zone({778, 100, 256, 192}, true),  // 10 beyond the right edge (limit 10.24): stays
        zone({779, 100, 256, 192}, true),  // 11 beyond: cleared
        zone({0, 0, 10, 10}, std::nullopt), // not a zone: untouched
        zone({0, 0, 10, 10}, false),
    };
    p.photoshop = CowList<PhotoshopFile>{file};
    Project back = Project::load(ProjectFile::encode(p));
    const auto& layers = (*back.photoshop)[0].layers;
    EXPECT_EQ(layers[0].dropZone, true);
    EXPECT_EQ(layers[1].dropZone, false);
    EXPECT_EQ(layers[2].dropZone, true);
    EXPECT_EQ(layers[3].dropZone, false);
    // Here the optional itself must be empty, which is a different state from the stored false of
    // the next layer. Repair must not turn an absent flag into false.
    EXPECT_FALSE(layers[4].dropZone);
    EXPECT_EQ(layers[5].dropZone, false);
    EXPECT_FALSE(Json::parse(ProjectFile::encode(back))["photoshop"][0]["layers"][4].contains("dropZone"));
}

TEST(ProjectFile, WriteReplacesTheOldFile) {
    TempDir dir;
    auto file = dir / "Disc.tamber";
    writeFile(file, "old");
    Project p;
    p.name = "New";
    ProjectFile::write(p, file);
    EXPECT_EQ(Project::load(readFile(file)).name, "New");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left
}

// A write error that root cannot bypass: the file-size limit of the process.
TEST(ProjectFile, FailedSaveLeavesTheOldFileByteIdentical) {
    TempDir dir;
    auto file = dir / "Sample.tamber";
    std::string old = readFile(samplePath());
    writeFile(file, old);
    Project bigger = Project::load(old);
    // The long name pushes the encoding far past the 4096 bytes allowed below, so the write is
    // bound to hit the limit.
    bigger.name = std::string(100'000, 'x');

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write that crosses the limit
    // returns an error instead, which can then surface as WriteError.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The soft limit alone is lowered. The hard limit stays, so even a process without privileges
    // may raise the soft one again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        ProjectFile::write(bigger, file);
    } catch (const WriteError& e) {
        error = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_THAT(error, HasSubstr("Sample.tamber"));
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ProjectFile, SaveIntoAFolderThatIsAFileFails) {
    TempDir dir;
    writeFile(dir / "Project", "not a folder");
    // The parent of the target is a regular file, so nothing can be created below it, and that
    // file must keep its content.
    EXPECT_THROW(ProjectFile::write(Project(), dir / "Project" / "Disc.tamber"), WriteError);
    EXPECT_EQ(readFile(dir / "Project"), "not a folder");
}

TEST(ProjectFile, TextThatIsNotUTF8CannotBeSaved) {
    Project p;
    // The byte FF cannot occur in UTF-8, so encoding has to refuse the name, before a file is
    // involved.
    p.name = "bad \xFF name";
    EXPECT_THROW(ProjectFile::encode(p), WriteError);
}

// Qt sets the user's locale at start; a German one must not turn 0.5 into "0,5" or misread it.
TEST(ProjectFile, NumbersIgnoreTheLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The pointer from setlocale may refer to storage that the next call overwrites, so the name
    // is copied before the locale changes.
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    Project p;
    MediaItem item;
    item.info.fps = 29.97;
    item.inPoint = 0.5;
    p.media = {item};
    std::string bytes = ProjectFile::encode(p);
    Project back = Project::load(bytes);
    // Encoding and loading have both run under the German locale by now. It is restored before the
    // checks so that it does not leak into other tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(bytes.find("29.97"), std::string::npos);
    EXPECT_EQ(bytes.find("0,5"), std::string::npos);
    EXPECT_EQ(back, p);
}
