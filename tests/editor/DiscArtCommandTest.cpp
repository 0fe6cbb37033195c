// The label command: its preconditions, the file beside the project, and its status lines.
#include "editor/AppModelTestSupport.h"
#include "editor/DiscCommands.h"

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

// These tests call makeDiscArt and read the outcome from the status line, the paths recorded in
// prompter.opened and the disk. The PDF is made apart from the call, so a test that gets as far as
// writing first calls waitForDiscArt and then settles until the result has reached the model.
TEST_F(EditorTest, LabelWithoutAProjectFileOnlySaysSo) {
    model->disc().makeDiscArt();
    EXPECT_EQ(model->status(), "");
    model->setProject(Project::newProject("Loose", DiscFormat::dvd, TVStandard::pal, false));
    model->disc().makeDiscArt();
    EXPECT_EQ(model->status(), "Save the Project first: the label is saved beside it.");
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(EditorTest, LabelGoesBesideTheProjectAndOpens) {
    create("Holiday");
    // A slash cannot stand in a file name, so Trip/Day has to come out as Trip-Day.
    model->edit("Test Edit", [](Project& p) { p.name = "Trip/Day"; });
    model->disc().makeDiscArt();
    EXPECT_EQ(model->status(), "Making the label and cover…");
    model->disc().makeDiscArt();  // a second request waits for the first
    // The first result must still carry Trip-Day after this edit, so the name belongs to the
    // moment of the request, not to the moment of writing.
    model->edit("Test Edit", [](Project& p) { p.name = ""; });
    model->disc().makeDiscArt();
    model->disc().waitForDiscArt();
    ASSERT_TRUE(settle([&] { return prompter.opened.size() == 3; }));
    const fs::path first = dir / "Holiday" / "Trip-Day Label and Cover.pdf";
    EXPECT_EQ(prompter.opened[0], first);
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(prompter.opened[2], dir / "Holiday" / "Untitled Label and Cover.pdf");
    EXPECT_EQ(model->status(), "Label and cover saved as Untitled Label and Cover.pdf, beside the Project.");
}

TEST_F(EditorTest, LabelThatCannotBeWrittenReportsItsSentence) {
    create("Holiday");
    // A file cannot be written over a directory, which makes the failure certain whatever the
    // user's permissions are.
    fs::create_directory(dir / "Holiday" / "Holiday Label and Cover.pdf");  // a folder in the way
    model->disc().makeDiscArt();
    model->disc().waitForDiscArt();
    ASSERT_TRUE(settle([&] { return model->status() != "Making the label and cover…"; }));
    EXPECT_EQ(model->status(), "The label could not be written to Holiday Label and Cover.pdf.");
    EXPECT_TRUE(prompter.opened.empty());
}

} // namespace
} // namespace tamber::test
