// Importing files in the editor: sorting a batch by kind, the picture question and the
// slideshow it makes, videos probed on workers (never more at once than there are cores) and
// results dropped when the project closed meanwhile.
#include "editor/MediaOpsTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/MediaCommands.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace tamber::test {
namespace {

// Drives importFiles() with batches of files and follows them from the call to their landing in
// the project. This prompter lists the project files it is told to open, so a test can see the
// request without a project being opened. Sounds and pictures are finished with when the call
// returns; videos go to probes, raise importing() at once, and land when the event loop turns,
// which is why tests wait with settled().
struct OpeningPrompter : BeepingPrompter {
    std::vector<std::filesystem::path> projects;
    void openProject(const std::filesystem::path& file) override { projects.push_back(file); }
};

class ImportTest : public MediaOpsTest {
protected:
    // Goes straight to EditorTest::SetUp() and then puts in a model that talks to opener instead
    // of the base fixture's prompter. create() has to come after the swap, or the project would be
    // open in the discarded model.
    void SetUp() override {
        EditorTest::SetUp();
        model = std::make_unique<AppModel>(AppModel::Setup{&opener, clock.function(), recovery()});
        create("Import");
    }
    // A one-second clip; copies share its bytes but each is a file of its own.
    std::filesystem::path clip(const std::string& name) {
        const auto file = dir / name;
        // Encoded on the first call, 25 frames of 64x48, and copied from then on, so many clips
        // cost one encoding.
        if (!std::filesystem::exists(dir / "source.mp4")) {
            const auto made = run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                   "testsrc2=size=64x48:rate=25:duration=1", "-c:v", "libx264", "-preset",
                                   "ultrafast", (dir / "source.mp4").string()});
            EXPECT_EQ(made.status, 0) << made.err;
        }
        std::filesystem::copy_file(dir / "source.mp4", file, std::filesystem::copy_options::overwrite_existing);
        return file;
    }
    // The contents are plain text, so the tests that use these rest on the file names and not on a
    // picture being decoded.
    std::vector<std::filesystem::path> pictures(const std::vector<std::string>& names) {
        std::vector<std::filesystem::path> files;
        for (const std::string& name : names) {
            files.push_back(dir / "pictures" / name);
            put(files.back(), "picture");
        }
        return files;
    }
    bool settled() {
        return settle([&] { return model->window().importing() == 0; });
    }
    OpeningPrompter opener;
};

TEST_F(ImportTest, EmptyBatch) {
    model->setStatus("quiet");
    model->media().importFiles({});
    EXPECT_EQ(model->status(), "quiet");
    EXPECT_EQ(model->window().importing(), 0);
}

// A project file in the batch, here fourth of five, is taken alone: the videos are not probed and
// no picture question is asked. Its extension counts in capitals too, and the other files need not
// exist.
TEST_F(ImportTest, AProjectFileImportsNothing) {
    const auto other = dir / "Other.TAMBER";
    writeFile(other, "{}");
    const size_t steps = AppModelDetail::history(*model).size();
    model->media().importFiles({dir / "a.mp4", dir / "b.mp4", dir / "c.mp4", other, dir / "one.jpg"});
    EXPECT_EQ(model->window().importing(), 0);
    EXPECT_TRUE(opener.projects.empty()) << "opened before the call returned";
    // The opening is posted to the event loop, so it shows only after this turn, when
    // importFiles() has long returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(opener.projects, std::vector<std::filesystem::path>{other});
    EXPECT_TRUE(opener.alerts.empty());
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
}

// Neither file exists: sound is told by its extension, in capitals or not, and is refused before a
// probe starts.
TEST_F(ImportTest, SoundIsRefusedWithAHint) {
    model->media().importFiles({dir / "Track.FLAC", dir / "voice.m4a"});
    EXPECT_EQ(model->status(), "Not imported: Track.FLAC, voice.m4a. Drop sound files on a slideshow or menu for its "
                               "music, or add them as a video's sound track in the Inspector.");
    EXPECT_EQ(model->window().importing(), 0);
    EXPECT_EQ(MediaCommands::soundExtensions().size(), 13u);
}

// More than 6 pictures make a slideshow unasked, so 7 do and 3 ask. Answer 0 makes it and 1
// cancels. Slides are sorted by name with numbers read as numbers and case ignored: IMG1, img2,
// img10, where a plain sort would put img10 before img2.
TEST_F(ImportTest, PicturesMakeASlideshow) {
    struct Case {
        std::string title;
        std::vector<std::string> names;
        std::deque<int> answers;
        bool asked;
        std::string status;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"7 pictures, unasked", {"a7.jpg", "a6.jpg", "a5.jpg", "a4.jpg", "a3.jpg", "a2.jpg", "a1.jpg"}, {}, false,
         "Made Slideshow 1 from 7 pictures: set slide length, transitions and music in the Inspector",
         {"a1.jpg", "a2.jpg", "a3.jpg", "a4.jpg", "a5.jpg", "a6.jpg", "a7.jpg"}},
        {"1 picture, cancelled", {"one.png"}, {1}, true, "Not imported: 1 picture", {}},
        {"3 pictures, made", {"img10.jpg", "img2.jpg", "IMG1.jpg"}, {0}, true,
         "Made Slideshow 1 from 3 pictures: set slide length, transitions and music in the Inspector",
         {"IMG1.jpg", "img2.jpg", "img10.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model->edit("Test Edit", [&](Project& p) { p.media = {}; });
        opener.alerts.clear();
        opener.answers = c.answers;
        model->media().importFiles(pictures(c.names));
        ASSERT_EQ(opener.alerts.size(), c.asked ? 1u : 0u);
        if (c.asked && c.names.size() == 1) {
            EXPECT_EQ(opener.alerts[0].message, "Make a slideshow from this picture?");
            EXPECT_EQ(opener.alerts[0].informative,
                      "Tamber makes a slideshow by itself only when more than 6 pictures are imported together.");
            EXPECT_EQ(opener.alerts[0].buttons, (std::vector<std::string>{"Make Slideshow", "Cancel"}));
        }
        if (c.asked && c.names.size() > 1) {
            EXPECT_EQ(opener.alerts[0].message, "Make a slideshow from these " + std::to_string(c.names.size()) + " pictures?");
        }
        EXPECT_EQ(model->status(), c.status);
        if (c.order.empty()) {
            EXPECT_TRUE(project().media.empty());
            continue;
        }
        ASSERT_EQ(project().media.size(), 1u);
        const MediaItem& show = project().media[0];
        EXPECT_EQ(show.name, "Slideshow 1");
        EXPECT_EQ(model->selection(), Selection::media(show.id));
        std::vector<std::string> order;
        for (const Slide& slide : show.slideshow->slides) order.push_back(std::filesystem::path(slide.path).filename().string());
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(ImportTest, TenPicturesOnAPALDVD) {
    model->edit("Test Edit", [&](Project& p) {
        MediaItem one = film("Slideshow 3", 10);
        one.kind = MediaKind::slideshow;
        MediaItem two = one;
        // The copy took the first item's id, and the two items need ids of their own.
        two.id = UUID::random();
        p.media = {one, two};
    });
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i) names.push_back("p" + std::to_string(i) + ".jpg");
    model->media().importFiles(pictures(names));
    ASSERT_EQ(project().media.size(), 3u);
    const MediaItem& show = project().media[2];
    // The number is the count of slideshows plus one, 2 + 1 = 3; the names of the two already
    // there play no part.
    EXPECT_EQ(show.name, "Slideshow 3");
    EXPECT_EQ(show.kind, MediaKind::slideshow);
    EXPECT_EQ(show.path, "");
    EXPECT_EQ(show.info.codec, "Slideshow");
    EXPECT_EQ(show.info.width, 720);
    EXPECT_EQ(show.info.height, 576);
    EXPECT_EQ(show.info.fps, 25);
    // 10 slides of 5 s overlap in 9 crossfades of 1 s: 50 - 9 = 41.
    EXPECT_DOUBLE_EQ(show.info.duration, 41);
    EXPECT_EQ(show.slideshow->slideLength, 5);
    EXPECT_EQ(show.slideshow->transition, Transition::crossfade);
    EXPECT_EQ(show.slideshow->transitionLength, 1);
    EXPECT_FALSE(show.slideshow->kenBurns);
    EXPECT_EQ(show.slideshow->fit, SlideFit::fill);
    EXPECT_EQ(show.endAction, PlayTarget::lastMenu());
}

TEST_F(ImportTest, Videos) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const auto holiday = clip("Holiday.mp4");
    writeFile(dir / "notes.txt", "not a video");
    model->media().importFiles({holiday});
    EXPECT_EQ(model->window().importing(), 1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(model->status(), "Imported Holiday.mp4");
    ASSERT_EQ(project().media.size(), 1u);
    const MediaItem& item = project().media[0];
    EXPECT_EQ(item.name, "Holiday");
    EXPECT_EQ(item.path, holiday.string());
    EXPECT_NEAR(item.info.duration, 1, 0.1);
    EXPECT_EQ(model->selection(), Selection::media(item.id));

    model->media().importFiles({holiday});
    ASSERT_TRUE(settled());
    // The same file is added a second time and not refused; the status tells the user of it.
    EXPECT_EQ(project().media.size(), 2u);
    EXPECT_EQ(model->status(), "Holiday.mp4 was already in the Media list: it is there twice now (remove one if that "
                               "was a mistake).");

    // A file that cannot be read as video adds no item, and importing() still has to return to 0
    // or settled() would time out.
    model->media().importFiles({dir / "notes.txt"});
    ASSERT_TRUE(settled());
    EXPECT_EQ(model->status(), "\u201Cnotes.txt\u201D is not a video Tamber can read");
    EXPECT_EQ(project().media.size(), 2u);

    // A result after closing is dropped; the count still goes back to 0.
    model->media().importFiles({clip("Late.mp4")});
    model->saveNow();
    ASSERT_TRUE(model->close());
    ASSERT_TRUE(settled());
    EXPECT_EQ(model->window().importing(), 0);
    EXPECT_FALSE(model->openProject());
}

// Three videos landing as their probes finish are one step to undo, named for the batch; a
// later import is a step of its own.
TEST_F(ImportTest, ManyVideosAreOneUndoStep) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    model->media().importFiles({clip("a.mp4"), clip("b.mp4"), clip("c.mp4")});
    ASSERT_TRUE(settled());
    ASSERT_EQ(project().media.size(), 3u);
    EXPECT_EQ(model->undoName(), "Import Videos");
    model->media().importFiles({clip("d.mp4")});
    ASSERT_TRUE(settled());
    // One file gives the singular name. The first undo takes out d alone, the second the three of
    // the batch.
    EXPECT_EQ(model->undoName(), "Import Video");
    model->undo();
    EXPECT_EQ(project().media.size(), 3u);
    model->undo();
    EXPECT_TRUE(project().media.empty());
}

// Probes that finish while the main thread is busy land in one turn of its loop; two imports
// among them still stay two steps, and the last item landed is the one selected.
TEST_F(ImportTest, ImportsLandingTogetherStayStepsOfTheirOwn) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const auto c = clip("c.mp4");
    model->media().importFiles({clip("a.mp4"), clip("b.mp4")});
    model->media().waitForImports();  // every result is queued before the loop turns
    model->media().importFiles({c});
    model->media().waitForImports();
    ASSERT_TRUE(settled());
    ASSERT_EQ(project().media.size(), 3u);
    // a and b may finish in either order, so only the place of c is checked: the earlier import
    // lands first.
    EXPECT_EQ(project().media[2].name, "c");
    EXPECT_EQ(model->selection(), Selection::media(project().media[2].id));
    EXPECT_EQ(model->status(), "Imported c.mp4");
    EXPECT_EQ(model->undoName(), "Import Video");
    model->undo();
    EXPECT_EQ(project().media.size(), 2u);
    EXPECT_EQ(model->undoName(), "Import Videos");
    model->undo();
    EXPECT_TRUE(project().media.empty());
}

// Results landing soon after others wait for a pace, but the last result of an import never
// does: once every probe has reported, the posted work alone (no timer) lands them all.
TEST_F(ImportTest, TheLastResultLandsWithoutWaitingForThePace) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const std::vector<std::filesystem::path> files{clip("a.mp4"), clip("b.mp4"), clip("c.mp4"), clip("d.mp4"),
                                                   clip("e.mp4")};
    model->media().importFiles({files[0]});
    model->media().waitForImports();
    // sendPostedEvents() delivers posted events and fires no timers, so a result held back by a
    // timer would stay out. Several turns let posted work that posts more work get done.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::sendPostedEvents();
    ASSERT_EQ(project().media.size(), 1u);
    // Just after a land: these arrive within its pace.
    model->media().importFiles({files.begin() + 1, files.end()});
    model->media().waitForImports();
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::sendPostedEvents();
    // One from the first import and four from the second. A last result waiting for a timer would
    // leave the list short and importing() above 0.
    EXPECT_EQ(project().media.size(), 5u);
    EXPECT_EQ(model->window().importing(), 0);
    EXPECT_EQ(model->undoName(), "Import Videos");
}

// Counts the ffprobes running at once through a wrapper put in front of the real one.
TEST_F(ImportTest, NeverMoreProbesThanCores) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    // The real path is found first and written into the wrapper, which then runs that program and
    // not itself.
    const auto real = run({"sh", "-c", "command -v ffprobe"});
    ASSERT_EQ(real.status, 0);
    const std::string ffprobe = real.out.substr(0, real.out.find('\n'));
    const auto tools = dir / "tools";
    const auto running = dir / "running";
    std::filesystem::create_directories(running);
    const auto log = dir / "counts";
    // Each probe makes a file named by its process id, logs how many such files there are, and
    // removes its own at the end. The log thus gets one number per probe, its own file included.
    // The short sleep makes overlaps likelier, and the exit status is kept in a variable because
    // rm would replace it.
    put(tools / "ffprobe", "#!/bin/sh\ntouch '" + running.string() + "/'$$\nls '" + running.string() + "' | wc -l >> '" +
                               log.string() + "'\nsleep 0.02\n'" + ffprobe + "' \"$@\"\nstatus=$?\nrm -f '" +
                               running.string() + "/'$$\nexit $status\n");
    chmod((tools / "ffprobe").c_str(), 0755);

    // Six files a core keep the pool full for long enough while the test stays quick on a busy
    // machine; bench/media-ops.sh drops the full 300.
    const int cores = std::stoi(run({"nproc"}).out);
    // 8 cores give 48 files, far more than may be probed at once, so the limit is put to the test.
    const int count = 6 * cores;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < count; ++i) files.push_back(clip("clip" + std::to_string(i) + ".mp4"));
    setenv("TAMBER_TOOLS", tools.c_str(), 1);
    model->media().importFiles(files);
    EXPECT_EQ(model->window().importing(), count);
    // The outcome is kept and checked after unsetenv(): an ASSERT that returned here would leave
    // the wrapper in use for tests that follow in the same process.
    const bool done = settled();
    unsetenv("TAMBER_TOOLS");
    ASSERT_TRUE(done);
    EXPECT_EQ(project().media.size(), size_t(count));

    std::istringstream counts(readFile(log));
    int most = 0, probes = 0;
    for (int n; counts >> n; ++probes) most = std::max(most, n);
    // One probe per file is the least; more would not fail the test. Since each probe counts
    // itself, most is 1 or more once one has logged.
    EXPECT_GE(probes, count);
    EXPECT_LE(most, cores);
    EXPECT_GE(most, 1);
}

} // namespace
} // namespace tamber::test
