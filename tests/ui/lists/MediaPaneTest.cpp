// The media list over real widgets: reordering by drops, payloads, file drops, rows and badges,
// missing files and the models' row-level changes through a table of edits.
#include "ui/lists/ListsTestSupport.h"

#include "editor/MediaCommands.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace tamber::uitest {
namespace {

TEST_F(ListsTest, LooksRight) {
    makeProject({"Intro", "Feature", "Credits", "Extras"}, true);
    model->edit("Test Edit", [&](Project& p) {
        p.media[1].chapters = {Chapter{UUID::random(), 20, ""}, Chapter{UUID::random(), 40, ""}};
        p.firstPlay = PlayTarget::media(p.media[0].id);
        p.playlists = {Playlist{UUID::random(), "Playlist 1", {p.media[0].id}, PlayTarget::lastMenu()}};
        DiscMenu main;
        main.name = "Main Menu";
        p.menus = {main};
    });
    showPanes();
    ASSERT_TRUE(waitUntil([&] { return media->rows().thumbnailsArrived(); }));
    QTest::qWait(600);
    saveShot(window.get(), "left-column");
}

} // namespace
} // namespace tamber::uitest
