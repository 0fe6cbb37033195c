// The menus and playlists list over real widgets: reordering by drops, the pinned Main Menu,
// duplicating, First Play refusals, the playlist limit, and the menu pictures.
#include "ui/lists/ListsTestSupport.h"

#include "editor/MediaCommands.h"
#include "ui/lists/ListRowDelegate.h"
#include "ui/models/MenuThumbnails.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tamber::uitest {
namespace {

namespace fs = std::filesystem;

class MenusTest : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        makeProject({"A"});
        model->edit("Test Edit", [](Project& p) {
            std::vector<DiscMenu> list;
            for (const char* name : {"Main Menu", "B", "C", "D"}) {
                DiscMenu menu;
                menu.name = name;
                list.push_back(menu);
            }
            p.menus = list;
        });
        model->saveNow();
        showPanes();
    }
    // Drags the menu at `from` as the user does and drops it on the row `on`.
    bool dragMenu(int from, int on) {
        menus->startDragging(from);
        const QString payload = menus->rows().mimeData({menus->rows().index(from, 0)})->text();
        return menus->dropText(payload, &menus->list(), on);
    }
    void triggerAction(QMenu* menu, const QString& text) {
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                action->trigger();
                delete menu;
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
        delete menu;
    }
    int blankRow() const { return menus->rows().rowCount() - 1; }
};

TEST_F(MenusTest, DropsPutTheMenuAboveTheRowAndTheMainMenuStays) {
    const auto before = steps();
    EXPECT_TRUE(dragMenu(3, 0));
    EXPECT_EQ(menuNames(), "Main Menu,D,B,C,");
    EXPECT_EQ(steps(), before + 1);
    model->undo();
    EXPECT_TRUE(dragMenu(1, blankRow()));
    EXPECT_EQ(menuNames(), "Main Menu,C,D,B,");
    model->undo();
    // Its own row and the row under it: nothing changes, nothing is recorded.
    dragMenu(2, 2);
    dragMenu(2, 3);
    EXPECT_EQ(menuNames(), "Main Menu,B,C,D,");
    EXPECT_EQ(steps(), before);
    // The Main Menu's drag moves nothing wherever it lands.
    EXPECT_FALSE(dragMenu(0, 3));
    EXPECT_FALSE(menus->hover(3, &menus->list()));
    EXPECT_EQ(menuNames(), "Main Menu,B,C,D,");
    // The right text from another program: no source widget, no move.
    menus->startDragging(3);
    QMimeData data;
    data.setText(ui::MenuListModel::payload(model->openProject()->menus[3].id));
    const QPoint at = rowRect(menus->list(), 1).center();
    QDragEnterEvent entering(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menus->list().viewport(), &entering);
    EXPECT_FALSE(entering.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menus->list().viewport(), &dropped);
    EXPECT_EQ(menuNames(), "Main Menu,B,C,D,");
    EXPECT_EQ(steps(), before);
}

TEST_F(MenusTest, TheInsertionLineStandsBetweenTheRows) {
    menus->startDragging(2);
    ASSERT_TRUE(menus->hover(0, &menus->list()));
    // Over the Main Menu the line goes under it, 5 px above the second row, 3 px high.
    ASSERT_EQ(menus->list().dropLine(), 1);
    const QRect line = menus->list().dropLineRect(1);
    EXPECT_EQ(line.height(), 3);
    EXPECT_EQ(line.top(), rowRect(menus->list(), 1).top() - 5);
    QCoreApplication::processEvents();
    const QImage shot = grabbed(menus->list().viewport());
    EXPECT_TRUE(colorNear(shot.pixelColor(line.center()), QColor::fromRgbF(0.184f, 0.435f, 0.929f)));
    menus->leave();
    EXPECT_FALSE(menus->list().dropLine().has_value());
}

TEST_F(MenusTest, DuplicateAppendsTheCopySelectedAsOneStep) {
    const auto before = steps();
    triggerAction(menus->contextMenu(0), "Duplicate");
    EXPECT_EQ(menuNames(), "Main Menu,B,C,D,Main Menu copy,");
    EXPECT_EQ(model->selection(), Selection::menu(model->openProject()->menus[4].id));
    EXPECT_EQ(steps(), before + 1);
    const auto chosen = menus->list().selectionModel()->selectedIndexes();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.front().row(), 4);
    model->undo();
    EXPECT_EQ(menuNames(), "Main Menu,B,C,D,");
}

TEST_F(MenusTest, FirstPlayOfAnEmptyPlaylistIsRefusedWithABeep) {
    model->edit("Test Edit", [](Project& p) {
        p.playlists = {Playlist{UUID::random(), "Evening", {}, PlayTarget::lastMenu()}};
    });
    const PlayTarget first = model->openProject()->firstPlay;
    const int row = menus->rows().rowFor(Selection::playlist(model->openProject()->playlists[0].id));
    ASSERT_GT(row, 0);
    triggerAction(menus->contextMenu(row), "Make First Play");
    EXPECT_EQ(model->status(), "Evening is empty: add items to it on the Timeline first.");
    EXPECT_EQ(prompter.beeps, 1);
    EXPECT_EQ(model->openProject()->firstPlay, first);
}

TEST_F(MenusTest, NewPlaylistAtTheLimitIsRefused) {
    QToolButton* add = nullptr;
    for (auto* button : menus->findChildren<QToolButton*>())
        if (button->accessibleName() == "New Playlist") add = button;
    ASSERT_NE(add, nullptr);
    for (int i = 0; i < 20; ++i) QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(model->openProject()->playlists.size(), 20u);
    EXPECT_EQ(prompter.beeps, 0);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(model->openProject()->playlists.size(), 20u);
    EXPECT_EQ(model->status(), "A Project can have 20 playlists.");
    EXPECT_EQ(prompter.beeps, 1);
}

TEST_F(MenusTest, RowsTellButtonsFirstMenuAndPlaylistRunningTime) {
    model->edit("Test Edit", [](Project& p) {
        p.menus.mut()[1].buttons = {MenuButton{}};
        p.playlists = {Playlist{UUID::random(), "Gone", {UUID::random()}, PlayTarget::lastMenu()},
                       Playlist{UUID::random(), "One", {p.media[0].id}, PlayTarget::lastMenu()}};
    });
    auto& rows = menus->rows();
    EXPECT_EQ(rows.row(0).line, QString::fromUtf8("0 buttons \u00b7 First Menu"));
    EXPECT_EQ(rows.row(1).line, "1 button");
    EXPECT_EQ(rows.row(0).handle, "pin.fill");
    const QRect first = rowRect(menus->list(), 0);
    const QPoint pin(first.right() - 17, first.center().y());
    EXPECT_EQ(menus->list().rowDelegate()->helpAt(rows.index(0, 0), first, pin), "The Main Menu always stays at the top");
    const QRect second = rowRect(menus->list(), 1);
    EXPECT_EQ(menus->list().rowDelegate()->helpAt(rows.index(1, 0), second, QPoint(second.right() - 17, second.center().y())),
              "Drag to reorder");
    EXPECT_EQ(rows.row(4).title, "PLAYLISTS");
    EXPECT_EQ(rows.row(5).line, QString::fromUtf8("0 items \u00b7 0:00"));
    EXPECT_EQ(rows.row(6).line, QString::fromUtf8("1 item \u00b7 1:00"));
}

TEST(MenuThumbnailRulesTest, PictureIs128WideAndKeepsTheDesignShape) {
    struct Case {
        Size design;
        std::optional<QSize> pixels;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{{768, 576}, QSize(128, 96)},  {{1024, 576}, QSize(128, 72)}, {{854, 480}, QSize(128, 72)},
                          {{0, 576}, std::nullopt},      {{768, 0}, std::nullopt},      {{nan, 576}, std::nullopt},
                          {{768, inf}, std::nullopt},    {{1e-300, 576}, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.design.width << " x " << c.design.height);
        EXPECT_EQ(ui::MenuThumbnailRules::pixels(c.design), c.pixels);
    }
}

TEST_F(MenusTest, PicturesRenderOnceAfterEditsStopAndComeBackFromTheCache) {
    auto& thumbnails = menus->rows().thumbnails();
    const UUID b = model->openProject()->menus[1].id;
    // Every menu's first picture is in, so no drawing but those the edits cause is still to come.
    ASSERT_TRUE(waitUntil([&] {
        const auto& all = model->openProject()->menus;
        return std::all_of(all.begin(), all.end(), [&](const DiscMenu& m) { return !thumbnails.picture(m.id).isNull(); });
    }));
    const Size design = model->openProject()->designSize();
    EXPECT_EQ(thumbnails.picture(b).size(), ui::MenuThumbnailRules::pixels(design));

    // Five edits, each within the pause of the one before: the pause starts again at every
    // change, so nothing is drawn until the edits stop, and then once. The pause is wall-clock
    // time and its timer runs only in a turn of the loop, so a turn that began within the pause
    // of the edit before it cannot have drawn. Where a busy machine held the thread past the
    // pause, the round proves nothing about it and only the newest picture's coming is checked.
    using Clock = std::chrono::steady_clock;
    const auto pause = std::chrono::milliseconds(ui::MenuThumbnailRules::pauseMilliseconds);
    const qint64 shown = thumbnails.picture(b).cacheKey();
    const int before = ui::MenuThumbnails::renders();
    bool heldPastThePause = false;
    for (int i = 0; i < 5; ++i) {
        const auto edited = Clock::now();
        model->edit("Rename", [&](Project& p) { p.menus.mut()[1].name = "B " + std::to_string(i); });
        QTest::qWait(100);
        heldPastThePause = heldPastThePause || Clock::now() - edited >= pause;
    }
    if (!heldPastThePause) {
        EXPECT_EQ(ui::MenuThumbnails::renders(), before);
    }
    // Pictures for names left behind are dropped: the one shown next is the newest name's.
    ASSERT_TRUE(waitUntil([&] { return thumbnails.picture(b).cacheKey() != shown; }));
    const int drawn = ui::MenuThumbnails::renders();
    if (heldPastThePause) {
        std::printf("the machine held the GUI thread past the pause: the drawings were not counted\n");
    } else {
        EXPECT_EQ(drawn, before + 1);
    }

    // Changed back: its picture is in the cache, nothing is drawn.
    model->edit("Rename", [&](Project& p) { p.menus.mut()[1].name = "B"; });
    QTest::qWait(600);
    EXPECT_EQ(ui::MenuThumbnails::renders(), drawn);
    // A second list over the same menus shows them at once without drawing.
    ui::MenusPane second(*model);
    EXPECT_FALSE(second.rows().thumbnails().picture(b).isNull());
    EXPECT_EQ(ui::MenuThumbnails::renders(), drawn);
}

} // namespace
} // namespace tamber::uitest

namespace tamber::uitest {
namespace {

TEST_F(ListsTest, PlaylistsWithoutMenusAndAnEmptyList) {
    makeProject({"A"});
    model->edit("Test Edit", [](Project& p) {
        p.menus = {};
        p.playlists = {Playlist{UUID::random(), "Evening", {}, PlayTarget::lastMenu()}};
    });
    showPanes();
    auto& rows = menus->rows();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.row(0).title, "PLAYLISTS");
    EXPECT_FALSE(rows.row(0).spaceAbove);
    EXPECT_TRUE(menus->list().isVisible());
    model->edit("Test Edit", [](Project& p) { p.playlists = {}; });
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_FALSE(menus->list().isVisible());
    QLabel* note = nullptr;
    for (QLabel* label : menus->findChildren<QLabel*>())
        if (label->text() == "No menus yet. The disc will play the Media straight through.") note = label;
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
}

} // namespace
} // namespace tamber::uitest
