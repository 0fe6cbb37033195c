// A project built through each command group in turn, as the windows will drive them: every
// operation leaves one journal step named for it, which undo takes and redo gives back.
#include "editor/AppModelTestSupport.h"
#include "editor/DiscCommands.h"
#include "editor/ElementCommands.h"
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "editor/PhotoshopCommands.h"

namespace tamber::test {
namespace {

class CommandGroupsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        create("Groups");
    }
    const Project& project() const { return *model->openProject(); }

    // Runs the operation; its step must be the one undo names, and redo must name it again.
    void expectStep(const std::string& name, const std::function<void()>& operation) {
        SCOPED_TRACE(name);
        const Project before = project();
        operation();
        ASSERT_NE(project(), before) << "the operation changed nothing";
        EXPECT_EQ(model->undoName(), name);
        const Project after = project();
        model->undo();
        EXPECT_EQ(project(), before);
        EXPECT_EQ(model->redoName(), name);
        model->redo();
        EXPECT_EQ(project(), after);
        EXPECT_EQ(model->undoName(), name);
    }
};

TEST_F(CommandGroupsTest, EachGroupsOperationIsOneNamedStep) {
    EXPECT_EQ(model->undoName(), std::nullopt);
    expectStep("New Menu", [&] {
        ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::none));
    });
    const UUID menu = project().menus.front().id;
    expectStep("Add Text", [&] { model->elements().addText(menu); });
    const UUID text = project().menus.front().elements.back().id;
    model->elements().addShape(menu);
    expectStep("Move Layer", [&] { model->elements().moveLayer(menu, text, 1); });
    expectStep("Add Playlist", [&] { model->media().addPlaylist(); });

    PhotoshopFile poster;
    poster.name = "Poster";
    PhotoshopLayer layer;
    layer.name = "Title";
    layer.kind = ElementKind::image("/title.png");
    layer.frame = {10, 10, 100, 40};
    poster.layers.push_back(layer);
    model->edit("Add Document", [&](Project& p) { p.photoshop = std::vector<PhotoshopFile>{poster}; });
    expectStep("Make Menu from Photoshop", [&] { model->photoshop().makeMenuFromPhotoshop(poster.id); });

    expectStep("Change Disc Type", [&] { model->disc().changeDiscType(DiscFormat::bluray, TVStandard::pal, false); });
}

TEST_F(CommandGroupsTest, UndoPassesOverStepsThatEndedWhereTheyBegan) {
    model->edit("Rename", [](Project& p) { p.name = "Renamed"; });
    model->beginContinuousEdit("Move Element");
    EXPECT_EQ(model->undoName(), "Rename");
    model->undo();
    EXPECT_EQ(model->undoName(), std::nullopt);
    EXPECT_EQ(model->redoName(), "Rename");
}

} // namespace
} // namespace tamber::test
