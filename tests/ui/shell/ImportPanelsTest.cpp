/*
 * Runs the import and Save As panels against a real model and a scripted prompter. A test queues
 * the answers in the prompter (locations for saving, choices for opening), calls one panel
 * function, then looks at what the prompter recorded and what changed in the model or on disk. The
 * queue has to be filled before the call, because the panel function takes its answer while it
 * runs.
 */
#include "ui/widgets/ImportPanels.h"

#include "editor/AppModelTestSupport.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

class ImportPanelsTest : public test::EditorTest {
protected:
    // Projects/Trip/Trip.tamber.
    fs::path trip() {
        // Every call makes the same project in the same place, so a test that calls it twice must
        // clear the Projects folder in between.
        model->create("Trip", DiscFormat::dvd, TVStandard::pal, false, dir / "Projects");
        return *model->projectFile();
    }
};

TEST_F(ImportPanelsTest, SaveAsOpensBesideTheProjectFolderProposingACopy) {
    trip();
    ui::ImportPanels::saveAs(*model, prompter);
    // The panel is recorded with its title, folder and name even though no location was queued.
    ASSERT_EQ(prompter.panelsShown.size(), 1u);
    const Panel& panel = prompter.panelsShown.front();
    EXPECT_EQ(panel.title, "Save As");
    EXPECT_EQ(panel.folder, dir / "Projects");
    EXPECT_EQ(panel.name, "Trip copy");
}

TEST_F(ImportPanelsTest, TheTypedNameLosesOnlyATamberExtension) {
    struct Case {
        std::string typed, folder;
    };
    for (const Case& c : {Case{"Trip v1.5", "Trip v1.5"}, Case{"New.tamber", "New"}}) {
        trip();
        prompter.locations.push_back(dir / "Projects" / c.typed);
        ui::ImportPanels::saveAs(*model, prompter);
        // Saving goes on after saveAs() returns, so the new path and file are looked at only once
        // savingAs() has ended.
        ASSERT_TRUE(settle([&] { return !model->savingAs(); }));
        // The extension is appended to the name, not swapped in: replacing it would turn "Trip
        // v1.5" into "Trip v1.tamber".
        EXPECT_EQ(model->projectFile(), dir / "Projects" / c.folder / (c.folder + ".tamber")) << c.typed;
        EXPECT_TRUE(fs::is_regular_file(dir / "Projects" / c.folder / (c.folder + ".tamber"))) << c.typed;
        model->close();
        // Clears the way for the next round, which makes Trip again.
        fs::remove_all(dir / "Projects");
    }
}

TEST_F(ImportPanelsTest, AFailedSaveAsIsToldAndChangesNothing) {
    const fs::path file = trip();
    // An empty folder is enough to count as taken.
    fs::create_directories(dir / "Projects" / "Taken");
    prompter.locations.push_back(dir / "Projects" / "Taken");
    ui::ImportPanels::saveAs(*model, prompter);
    // There is no wait here: the refusal must be told before saveAs() returns.
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "Could not save the Project");
    EXPECT_EQ(prompter.alerts[0].informative, "There is already a \"Taken\" there. Choose another name.");
    EXPECT_EQ(model->projectFile(), file);
}

TEST_F(ImportPanelsTest, SaveAsOfAProjectNeverSavedDoesNothing) {
    // No project was made, so there is no file to copy and the panel must not even appear.
    ui::ImportPanels::saveAs(*model, prompter);
    EXPECT_TRUE(prompter.panelsShown.empty());
}

TEST_F(ImportPanelsTest, SlideshowPicturesComeInNameOrder) {
    trip();
    prompter.choices.push_back({dir / "Slide 10.png", dir / "slide 2.png", dir / "Slide 1.png"});
    ui::ImportPanels::slideshow(*model, prompter);
    // The pictures are only held as pending while the slideshow import is shown; they are sorted
    // before they get there.
    EXPECT_EQ(model->window().pendingSlides(),
              (std::vector<fs::path>{dir / "Slide 1.png", dir / "slide 2.png", dir / "Slide 10.png"}));
    EXPECT_TRUE(model->window().showSlideshowImport());
    EXPECT_TRUE(prompter.panelsShown.back().several);
}

TEST_F(ImportPanelsTest, CancellingTheMediaPanelImportsNothing) {
    trip();
    // A copy of the whole project, so a change to any compared part would show.
    const Project before = *model->openProject();
    ui::ImportPanels::media(*model, prompter);
    EXPECT_EQ(*model->openProject(), before);
    EXPECT_EQ(prompter.panels.back(), "Choose videos to add as Media. Pictures (choose several) become a slideshow; "
                                      "Photoshop files are added for making menus.");
}

TEST_F(ImportPanelsTest, PickersReturnTheChosenFileOrNone) {
    prompter.choices.push_back({dir / "a.png"});
    EXPECT_EQ(ui::ImportPanels::picture(prompter, "Choose a picture"), dir / "a.png");
    // The single queued choice went to the picture, so this panel gets none and returns nullopt.
    EXPECT_EQ(ui::ImportPanels::video(prompter, "Choose a video"), std::nullopt);
    EXPECT_EQ(prompter.panels, (std::vector<std::string>{"Choose a picture", "Choose a video"}));
}

} // namespace
} // namespace tamber
