// The selection's repair against a project, case by case, and its text form.
#include "model/Selection.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

// The project holds exactly one thing of each kind plus a menu with two elements, and each row
// feeds a selection through repaired() and compares the whole result.
TEST(SelectionTest, RepairKeepsOnlyWhatTheProjectHolds) {
    Project p;
    MediaItem item;
    PhotoshopFile psd;
    Playlist list;
    DiscMenu menu;
    MenuElement a, b;
    menu.elements = {a, b};
    p.media = {item};
    p.photoshop = std::vector<PhotoshopFile>{psd};
    p.playlists = {list};
    p.menus = {menu};
    // A fresh random id matches nothing in p, so rows using it stand for a selection whose target
    // has been deleted.
    const UUID gone = UUID::random();

    struct Case {
        std::string title;
        Selection before, after;
    };
    // Element selections fall back in two steps: {gone, b} shrinks to {b}, while {gone} alone
    // becomes a selection of the menu itself. A missing menu gives none, although element a still
    // exists in another menu. The last row passes an id the project does hold, but as a menu, so a
    // lookup has to respect the kind as well as the id.
    const Case cases[] = {
        {"nothing", Selection::none(), Selection::none()},
        {"media kept", Selection::media(item.id), Selection::media(item.id)},
        {"media gone", Selection::media(gone), Selection::none()},
        {"menu kept", Selection::menu(menu.id), Selection::menu(menu.id)},
        {"menu gone", Selection::menu(gone), Selection::none()},
        {"photoshop kept", Selection::photoshop(psd.id), Selection::photoshop(psd.id)},
        {"photoshop gone", Selection::photoshop(gone), Selection::none()},
        {"playlist kept", Selection::playlist(list.id), Selection::playlist(list.id)},
        {"playlist gone", Selection::playlist(gone), Selection::none()},
        {"elements kept in selection order", Selection::of(menu.id, {b.id, a.id}), Selection::of(menu.id, {b.id, a.id})},
        {"some elements gone", Selection::of(menu.id, {gone, b.id}), Selection::of(menu.id, {b.id})},
        {"all elements gone", Selection::of(menu.id, {gone}), Selection::menu(menu.id)},
        {"the elements' menu gone", Selection::of(gone, {a.id}), Selection::none()},
        {"a menu's id as media", Selection::media(menu.id), Selection::none()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(repaired(c.before, p), c.after);
    }
}

TEST(SelectionTest, TextsDifferWhereSelectionsDiffer) {
    const UUID x = UUID::random(), y = UUID::random();
    // The same id x appears under every kind, so a text made of ids alone would collide. An
    // element selection with an empty list must also read differently from a selection of the
    // menu.
    const Selection all[] = {Selection::none(),     Selection::media(x),       Selection::menu(x),
                             Selection::of(x, {y}), Selection::of(x, {y, x}), Selection::of(x, {}),
                             Selection::photoshop(x), Selection::playlist(x), Selection::media(y)};
    // Comparing all pairs, with i equal to j included, checks both directions: a selection's text
    // is repeatable, and no two of the listed selections share one.
    for (size_t i = 0; i < std::size(all); ++i)
        for (size_t j = 0; j < std::size(all); ++j) EXPECT_EQ(all[i].text() == all[j].text(), i == j) << i << " " << j;
}

TEST(SelectionTest, MenuOfMenuAndElements) {
    const UUID x = UUID::random();
    EXPECT_EQ(Selection::menu(x).menuID(), x);
    EXPECT_EQ(Selection::of(x, {UUID::random()}).menuID(), x);
    // A media selection yields no menu id instead of passing its own id off as one.
    EXPECT_FALSE(Selection::media(x).menuID());
    EXPECT_EQ(Selection::media(x).mediaID(), x);
    EXPECT_EQ(Selection::playlist(x).playlistID(), x);
}

} // namespace
} // namespace tamber
