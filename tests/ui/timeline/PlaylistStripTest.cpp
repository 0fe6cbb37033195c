/*
 * Exercises the playlist strip the way a user would, through dropped rows, the Add menu and the
 * buttons on the cards, and then checks what reached the project. A test first calls makePlaylist,
 * which creates the project and selects the playlist, and then showPane, after which the strip and
 * its cards can be looked up in the pane. Results are read back from the model: the stored order,
 * the status text and the number of edit steps. Cards are looked up afresh after an edit, since
 * the strip may have changed them.
 */
#include "TimelineTestSupport.h"

#include "ui/theme/Colors.h"
#include "ui/timeline/PlaylistCard.h"
#include "ui/timeline/PlaylistTrack.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tamber::uitest {
namespace {

// The helpers find the project and the strip again on every call and hold no pointers between
// edits. The only thing kept is the playlist's id, which makePlaylist sets, so it has to run
// before the others.
class Strip : public TimelineTest {
protected:
    // Five media items A … E and a playlist of the given positions of them, selected.
    void makePlaylist(const std::vector<int>& positions) {
        std::vector<MediaItem> items;
        for (const char* name : {"Intro", "Walk", "Bridge", "Coda", "Extra"})
            items.push_back(video(name, (dir / (std::string(name) + ".mp4")).string(), 30));
        makeProject(items);
        Playlist list{UUID::random(), "Evening", {}, PlayTarget::lastMenu()};
        // Positions index the five items and must be 0 to 4. They may repeat, since a playlist
        // holds ids and not items: 29 zeros make 29 entries of "Intro".
        for (int at : positions) list.items.push_back(items[size_t(at)].id);
        model->edit("List", [&](Project& p) { p.playlists.push_back(list); });
        playlist = list.id;
        model->setSelection(Selection::playlist(playlist));
    }
    // Both lookups are dereferenced unchecked, so a project must be open and the playlist must
    // exist.
    const Playlist& stored() const { return *model->openProject()->playlist(playlist); }
    ui::PlaylistTrack* strip() const { return control<ui::PlaylistTrack>(pane, "Playlist items", QAccessible::Client); }
    // The card's own button, by the help it is heard by.
    static QToolButton* cardButton(ui::PlaylistCard* card, const QString& name) {
        return control<QToolButton>(card, name, QAccessible::Button);
    }
    std::vector<ui::PlaylistCard*> cards() const { return strip()->cards(); }
    // Builds the text that a dragged media row carries, a prefix and the id. Several rows are
    // joined with line breaks.
    QString payload(size_t media) const {
        return "tamber-media:" + QString::fromStdString(model->openProject()->media[media].id.text());
    }
    // The five names start with different letters, so the initials show the order: {0, 1, 2} reads
    // "IWB". Each id must still have its media, because the lookup is dereferenced.
    std::string order() const {
        std::string text;
        for (const UUID& id : stored().items) text += model->openProject()->mediaItem(id)->name.substr(0, 1);
        return text;
    }
    UUID playlist;
};

// With 29 of 30 places taken, the first row fits and the other two are refused with a beep each.
// The whole drop still counts as a single step.
TEST_F(Strip, ThreeRowsDroppedOnANearlyFullPlaylistAddOneAndRefuseTwo) {
    makePlaylist(std::vector<int>(29, 0));
    showPane();
    const size_t before = steps();
    ASSERT_TRUE(strip()->dropText(payload(1) + "\n" + payload(2) + "\n" + payload(3), window.get()));
    EXPECT_EQ(stored().items.size(), 30u);
    EXPECT_EQ(model->status(), "A playlist holds at most 30 items.");
    EXPECT_EQ(prompter.beeps, 2);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(control(pane, "30 of 30", QAccessible::StaticText)->palette().color(QPalette::WindowText),
              QColor(216, 57, 43));
    EXPECT_FALSE(control(pane, "Add", QAccessible::ButtonMenu)->isEnabled());
}

// Five media items meet two free places, so the first two go in at positions 28 and 29 and the
// status gives the number that fitted.
TEST_F(Strip, AllMediaFillsTheRoomLeftAndSaysHowManyFitted) {
    makePlaylist(std::vector<int>(28, 0));
    showPane();
    QMenu* menu = control<QPushButton>(pane, "Add", QAccessible::ButtonMenu)->menu();
    // The signal is emitted by hand so that whatever fills the menu on opening runs without a
    // popup on screen.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().front()->text(), "All Media");
    menu->actions().front()->trigger();
    EXPECT_EQ(stored().items.size(), 30u);
    EXPECT_EQ(stored().items[28], model->openProject()->media[0].id);
    EXPECT_EQ(stored().items[29], model->openProject()->media[1].id);
    EXPECT_EQ(model->status(), "Only 2 more fitted: a playlist holds at most 30 items.");
}

// The order goes from "IWB" to "WIB" when the first card moves later, to "WBI" when the last moves
// earlier, and to "WI" when the middle one is taken out.
TEST_F(Strip, ArrowsAndTheCrossMoveAndRemoveOneStepEach) {
    makePlaylist({0, 1, 2});
    showPane();
    ASSERT_EQ(cards().size(), 3u);
    EXPECT_FALSE(cardButton(cards()[0], "Play earlier")->isEnabled());
    EXPECT_TRUE(cardButton(cards()[0], "Play later")->isEnabled());
    EXPECT_FALSE(cardButton(cards()[2], "Play later")->isEnabled());
    EXPECT_EQ(cards()[0]->accessibleName(), "1. Intro");
    size_t before = steps();
    QTest::mouseClick(cardButton(cards()[0], "Play later"), Qt::LeftButton);
    EXPECT_EQ(order(), "WIB");
    EXPECT_EQ(steps(), ++before);
    // Pending events run first, so that the strip can catch up with the edit before the next card
    // is picked by its place.
    QCoreApplication::processEvents();
    QTest::mouseClick(cardButton(cards()[2], "Play earlier"), Qt::LeftButton);
    EXPECT_EQ(order(), "WBI");
    EXPECT_EQ(steps(), ++before);
    QCoreApplication::processEvents();
    QTest::mouseClick(cardButton(cards()[1], "Take out of the playlist (the Media stays in the Project)"), Qt::LeftButton);
    EXPECT_EQ(order(), "WI");
    EXPECT_EQ(steps(), ++before);
    EXPECT_EQ(model->openProject()->media.size(), 5u);  // the media stays
    QCoreApplication::processEvents();
    EXPECT_EQ(cards().size(), 2u);
    EXPECT_TRUE(auditAccessibility(window.get()).isEmpty()) << auditAccessibility(window.get()).join("\n").toStdString();
}

// Deleting "Walk" leaves its id in the playlist. The cards are numbered by their place in the
// stored list, so the remaining two are 1 and 3, not 1 and 2.
TEST_F(Strip, DeletedMediaKeepsItsPlaceButShowsNoCard) {
    makePlaylist({0, 1, 2});
    model->edit("Delete", [](Project& p) { p.media.eraseIf([](const MediaItem& m) { return m.name == "Walk"; }); });
    showPane();
    ASSERT_EQ(cards().size(), 2u);
    EXPECT_EQ(cards()[0]->number(), 1);
    EXPECT_EQ(cards()[1]->number(), 3);
    EXPECT_EQ(cards()[1]->accessibleName(), "3. Bridge");
}

TEST_F(Strip, OnlyMediaRowsOfOurOwnAreTaken) {
    makePlaylist({0});
    showPane();
    // This is a copy of the whole project, not a pointer, so that a change made by a refused drop
    // would show in the comparison.
    const Project before = *model->openProject();
    EXPECT_FALSE(strip()->dropText("tamber-menu:" + QString::fromStdString(UUID::random().text()), window.get()));
    EXPECT_FALSE(strip()->dropText("hello", window.get()));
    EXPECT_FALSE(strip()->dropText(payload(1), nullptr));  // from another program
    EXPECT_EQ(*model->openProject(), before);
}

TEST_F(Strip, ACardKeepsItsPictureWhileItsPlaceAndMediaStay) {
    const auto clip = lavfiClip(dir.path(), "pattern.mp4", 2);
    makePlaylist({0, 1});
    // The first item is pointed at a real clip of two seconds, which gives its card something to
    // take a picture from.
    model->edit("Clip", [&](Project& p) {
        p.media[0].path = clip.string();
        p.media[0].info.duration = 2;
    });
    showPane();
    // The picture arrives some time after the pane is shown, so the test waits for it before it
    // remembers the card.
    ASSERT_TRUE(waitUntil([&] { return !cards()[0]->thumb().isNull(); }));
    ui::PlaylistCard* first = cards()[0];
    // The rename touches the other item. The first card must remain the same object with its
    // picture, not be rebuilt and loaded again.
    model->edit("Rename", [](Project& p) { p.media[1].name = "Stroll"; });
    EXPECT_EQ(cards()[0], first);
    EXPECT_FALSE(cards()[0]->thumb().isNull());
    const QImage shot = grabbed(cards()[0]);
    EXPECT_FALSE(colorNear(shot.pixelColor(64, 40), Qt::black));
    saveShot(window.get(), "timeline-playlist");
}

TEST_F(Strip, AnEmptyPlaylistShowsTheHintAndClearIsDisabled) {
    makePlaylist({});
    showPane();
    EXPECT_TRUE(cards().empty());
    EXPECT_FALSE(control(pane, "Clear Playlist", QAccessible::Button)->isEnabled());
    EXPECT_TRUE(shows(strip(), "Drag Media rows here, or click Add.", QAccessible::StaticText));
}

} // namespace
} // namespace tamber::uitest
