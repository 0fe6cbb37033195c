// Moving media rows: the list rule (in front of the item that stood at the destination) and the
// editor's step, which is one undo step only when the order changed.
#include "editor/AppModelTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/ListMoves.h"
#include "editor/MediaCommands.h"

namespace tamber::test {
namespace {

// Checks the move rule first as a plain function and then through the model. movedOrder returns
// the old indexes in their new order, and this function turns them into letters, so that {1, 2, 0,
// 3} reads as BCAD. The fixture names its four items A to D, which lets both tests state their
// results in the same notation.
std::string lettered(const std::vector<int>& order) {
    std::string text;
    for (int i : order) text += char('A' + i);
    return text;
}

TEST(ListMovesTest, SourcesGoInFrontOfTheItemAtTheDestination) {
    struct Case {
        std::set<int> sources;
        int destination;
        std::string order;
    };
    // The destination counts places in the list before the move: {0} to 3 puts A in front of D,
    // giving BCAD. An item moved to its own place or the one just after it stays put. Several
    // sources keep their order, destinations outside 0 to 4 are pulled to the nearest end, and a
    // source that does not exist is ignored.
    const Case cases[] = {
        {{0}, 3, "BCAD"}, {{3}, 0, "DABC"}, {{0}, 4, "BCDA"}, {{0}, 0, "ABCD"}, {{0}, 1, "ABCD"},
        {{1}, 1, "ABCD"}, {{1}, 2, "ABCD"}, {{0, 2}, 4, "BDAC"}, {{1, 3}, 0, "BDAC"}, {{2}, 99, "ABDC"},
        {{2}, -5, "CABD"}, {{7}, 1, "ABCD"}, {{}, 2, "ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "to " << c.destination);
        EXPECT_EQ(lettered(movedOrder(4, c.sources, c.destination)), c.order);
    }
}

class MediaOrderTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        create("Order");
        model->edit("Test Edit", [](Project& p) {
            std::vector<MediaItem> items;
            for (const char* name : {"A", "B", "C", "D"}) {
                MediaItem item;
                item.name = name;
                item.path = std::string("/nonexistent/") + name + ".mp4";
                items.push_back(item);
            }
            p.media = items;
        });
        // Saving here makes hasUnsavedChanges start out false, so the test can tell whether a move
        // set it.
        model->saveNow();
    }
    std::string names() const {
        std::string text;
        for (const MediaItem& item : model->openProject()->media) text += item.name;
        return text;
    }
};

TEST_F(MediaOrderTest, MoveIsOneStepOnlyWhenTheOrderChanges) {
    const size_t steps = AppModelDetail::history(*model).size();
    model->media().moveMedia({0}, 3);
    EXPECT_EQ(names(), "BCAD");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
    EXPECT_EQ(model->undoName(), "Move Media");
    EXPECT_TRUE(model->hasUnsavedChanges());
    model->undo();
    EXPECT_EQ(names(), "ABCD");
    // Undoing returns to the saved state, and that clears the unsaved mark as well.
    EXPECT_FALSE(model->hasUnsavedChanges());

    // Place 2 is directly behind B, so B stays where it is and neither a step nor an unsaved mark
    // may appear.
    model->media().moveMedia({1}, 2);
    EXPECT_EQ(names(), "ABCD");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
    EXPECT_FALSE(model->hasUnsavedChanges());
}

} // namespace
} // namespace tamber::test
