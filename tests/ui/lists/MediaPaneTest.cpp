// The media list over real widgets: reordering by drops, payloads, file drops, rows and badges,
// missing files and the models' row-level changes through a table of edits.
#include "ui/lists/ListsTestSupport.h"

#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/lists/ListRowDelegate.h"
#include "ui/theme/Colors.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace tamber::uitest {
namespace {

namespace fs = std::filesystem;

// Collects what QAbstractItemModelTester reports while it lives.
class TesterReports {
public:
    // Qt's message handler is a plain function without an object, so the list and the former
    // handler are static. The list is emptied here because it outlives each collector. One
    // collector at a time: a second would overwrite the handler that the first has to restore.
    TesterReports() {
        reports().clear();
        previous() = qInstallMessageHandler(&TesterReports::handle);
    }
    ~TesterReports() { qInstallMessageHandler(previous()); }
    static QStringList& reports() {
        static QStringList list;
        return list;
    }

private:
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    // Picks out the tester's messages by their category, which may be null, and passes every
    // message on, so the normal output stays complete.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (context.category && QString::fromLatin1(context.category).startsWith("qt.modeltest"))
            reports() << message;
        if (previous()) previous()(type, context, message);
    }
};

QString accessibleText(ui::RowsView& list, int row) {
    return list.model()->index(row, 0).data(Qt::AccessibleTextRole).toString();
}

TEST_F(ListsTest, RowChangesKeepTheModelsSoundAndTheSelectionOnItsObject) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    makeProject({"A", "B", "C", "D"});
    showPanes();
    // Declared before the testers, so it is destroyed after them and catches what they report to
    // the very end. In Warning mode they log a broken model rule instead of stopping the program.
    TesterReports reports;
    QAbstractItemModelTester mediaTester(&media->rows(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester menusTester(&menus->rows(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // A reset would make the views drop their selection and scroll position. No resets at the end
    // means that every edit arrived as rows inserted, removed, moved or changed.
    QSignalSpy mediaResets(&media->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy menuResets(&menus->rows(), &QAbstractItemModel::modelReset);
    const UUID b = model->openProject()->media[1].id;
    const fs::path clip = lavfiClip(dir.path(), "E.mp4", 1);
    // B is followed through the whole table; no edit removes it.
    model->setSelection(Selection::media(b));

    struct Edit {
        const char* name;
        std::function<void()> run;
    };
    // Each edit works on what the ones before it left, so their order counts. The two undos take
    // back the Photoshop file and then the rename, and the redo brings the rename back. Ids are
    // looked up when an edit runs, as places shift on the way.
    const Edit edits[] = {
        {"import", [&] {
             model->media().importFiles({clip});
             // The import's work is done when this returns, but the item may enter the project a
             // little later, hence the wait that follows.
             model->media().waitForImports();
             ASSERT_TRUE(waitUntil([&] { return model->openProject()->media.size() == 5; }));
         }},
        {"delete", [&] { model->media().deleteMedia(model->openProject()->media[2].id); }},
        {"select again", [&] { model->setSelection(Selection::media(b)); }},
        {"reorder", [&] { model->media().moveMedia({3}, 0); }},
        {"rename", [&] { model->edit("Rename", [&](Project& p) { p.media[0].name = "First"; }); }},
        {"photoshop file", [&] {
             model->edit("Add", [&](Project& p) { p.photoshop = CowList<PhotoshopFile>{PhotoshopFile{}}; });
         }},
        {"undo", [&] { model->undo(); }},
        {"undo again", [&] { model->undo(); }},
        {"redo", [&] { model->redo(); }},
        {"menus", [&] {
             model->edit("Menus", [&](Project& p) {
                 DiscMenu one, two, three;
                 one.name = "Main";
                 two.name = "Two";
                 three.name = "Three";
                 p.menus = {one, two, three};
             });
         }},
        {"playlist", [&] { model->media().addPlaylist(); }},
        {"select a menu", [&] { model->setSelection(Selection::menu(model->openProject()->menus[2].id)); }},
        {"move menus", [&] { model->menus().moveMenus({2}, 1); }},
        {"duplicate", [&] { model->menus().duplicateMenu(model->openProject()->menus[0].id); }},
        {"undo duplicate", [&] { model->undo(); }},
        {"delete playlist", [&] { model->media().deletePlaylist(model->openProject()->playlists[0].id); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.run();
        // Lets the models and views take in the edit before they are compared.
        QCoreApplication::processEvents();
        EXPECT_TRUE(reports.reports().isEmpty()) << reports.reports().join("\n").toStdString();
        // Whichever list shows the selection has its row selected, and only that row.
        for (ui::RowsView* list : {&media->list(), &menus->list()}) {
            const bool mine = list == &media->list();
            // rowFor() is negative when the selection isn't in that list. A selected menu
            // therefore leaves the media list with no row chosen, and the other way round. When
            // "move menus" takes the third menu to the second place, the chosen row has to move
            // with it.
            const int wanted = mine ? media->rows().rowFor(model->selection()) : menus->rows().rowFor(model->selection());
            const auto chosen = list->selectionModel()->selectedIndexes();
            if (wanted < 0) {
                EXPECT_TRUE(chosen.isEmpty()) << (mine ? "media" : "menus");
            } else {
                ASSERT_EQ(chosen.size(), 1) << (mine ? "media" : "menus");
                EXPECT_EQ(chosen.front().row(), wanted);
            }
        }
    }
    EXPECT_EQ(media->rows().rowFor(Selection::media(b)) >= 0, true);
    EXPECT_EQ(mediaResets.count(), 0);
    EXPECT_EQ(menuResets.count(), 0);
}

TEST_F(ListsTest, DroppingARowReordersOnceAndOnlyFromOurOwnList) {
    makeProject({"A", "B", "C", "D"});
    showPanes();
    ui::RowsView& list = media->list();
    // The same text that a real drag of row A would carry.
    const QString a = media->rows().mimeData({media->rows().index(0, 0)})->text();
    const auto before = steps();

    // Below the third row: in front of D.
    EXPECT_TRUE(media->dropText(a, list.viewport(), rowRect(list, 2).center() + QPoint(0, 10)));
    // The lower half of C's row means after C: A leaves the front and lands between C and D. The
    // undo below returns to ABCD, so each case starts from the same order.
    EXPECT_EQ(names(), "BCAD");
    EXPECT_EQ(steps(), before + 1);
    model->undo();

    const QString d = media->rows().mimeData({media->rows().index(3, 0)})->text();
    // The upper half of the first row means before it.
    EXPECT_TRUE(media->dropText(d, list.viewport(), rowRect(list, 0).center() - QPoint(0, 10)));
    EXPECT_EQ(names(), "DABC");
    model->undo();
    // Below every media row: the end.
    EXPECT_TRUE(media->dropText(a, list.viewport(), rowRect(list, 4).center()));
    EXPECT_EQ(names(), "BCDA");
    model->undo();
    // Undoing everything leads back to the saved state, so the project no longer counts as
    // changed.
    EXPECT_FALSE(model->hasUnsavedChanges());

    // On its own row, or the upper half of the next: the order stays and nothing is recorded.
    const size_t edited = prompter.edited.size();
    media->dropText(a, list.viewport(), rowRect(list, 0).center());
    media->dropText(a, list.viewport(), rowRect(list, 1).center() - QPoint(0, 10));
    EXPECT_EQ(names(), "ABCD");
    EXPECT_EQ(steps(), before);
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_EQ(prompter.edited.size(), edited);

    // The same text from another program (a drop without a source widget) moves nothing.
    QMimeData data;
    data.setText(a);
    const QPointF at = rowRect(list, 2).center() + QPoint(0, 10);
    // Built by hand with no drag running, these events have no source widget, just like a drop
    // from another program. The text alone must not be enough.
    QDragEnterEvent entering(at.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &entering);
    EXPECT_FALSE(entering.isAccepted());
    QDropEvent dropped(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &dropped);
    EXPECT_EQ(names(), "ABCD");
    EXPECT_EQ(steps(), before);
}

// Rows find their item by its number in the project shown, through every reorder and removal.
TEST_F(ListsTest, EachRowAnswersItsOwnItem) {
    makeProject({"A", "B", "C", "D"});
    showPanes();
    const auto expectRowsFollowTheProject = [&] {
        // Fetched at each call, because an edit can replace the project's data.
        const auto& project = *model->openProject();
        ASSERT_EQ(media->rows().mediaCount(), int(project.media.size()));
        for (int row = 0; row < media->rows().mediaCount(); ++row) {
            const MediaItem* item = media->rows().itemAt(row);
            ASSERT_NE(item, nullptr) << row;
            EXPECT_EQ(item->id, project.media[size_t(row)].id) << row;
            EXPECT_EQ(item->name, project.media[size_t(row)].name) << row;
        }
        // The number just past the end and -1 are both asked for, since the rows below the media
        // have no item and an invalid index has row -1.
        EXPECT_EQ(media->rows().itemAt(media->rows().mediaCount()), nullptr);
        EXPECT_EQ(media->rows().itemAt(-1), nullptr);
    };
    expectRowsFollowTheProject();
    // The first and last change places, giving D B C A; removing the second then leaves D C A. A
    // row that kept its old number would answer with the wrong item.
    model->edit("Test Edit", [](Project& p) { std::swap(p.media.mut()[0], p.media.mut()[3]); });
    QCoreApplication::processEvents();
    expectRowsFollowTheProject();
    model->edit("Test Edit", [](Project& p) { p.media.mut().erase(p.media.mut().begin() + 1); });
    QCoreApplication::processEvents();
    expectRowsFollowTheProject();
}

TEST_F(ListsTest, RowsCarryTheirPayloadAndFilesComeInOneImport) {
    makeProject({"A", "B"});
    showPanes();
    const QString payload = media->rows().mimeData({media->rows().index(1, 0)})->text();
    // The id is written in capitals, in the usual groups of 8, 4, 4, 4 and 12 digits. Other drop
    // targets read this text, so its form must stay the same.
    EXPECT_TRUE(QRegularExpression("^tamber-media:[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(payload).hasMatch())
        << payload.toStdString();
    EXPECT_EQ(payload, "tamber-media:" + QString::fromStdString(model->openProject()->media[1].id.text()));

    // The menus list takes no media drag, whoever sends it.
    model->edit("Menus", [](Project& p) { p.menus = {DiscMenu{}, DiscMenu{}}; });
    EXPECT_FALSE(menus->hover(1, &media->list()));
    EXPECT_FALSE(menus->dropText(payload, &media->list(), 1));

    QList<QUrl> urls;
    // Out of order on purpose: the pane sorts the files by name, so the signal has to start with
    // a.mp4 and end with e.mp4.
    for (const char* name : {"e.mp4", "c.mp4", "a.mp4", "d.mp4", "b.mp4"}) {
        test::writeFile(dir / name, "");
        urls << QUrl::fromLocalFile(QString::fromStdString((dir / name).string()));
    }
    QSignalSpy imports(media, &ui::MediaPane::filesDropped);
    QMimeData data;
    data.setUrls(urls);
    ui::RowsView& list = media->list();
    const QPoint at = rowRect(list, 0).center();
    QDragEnterEvent entering(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &entering);
    EXPECT_TRUE(entering.isAccepted());
    // The pane is marked as a target from the moment the drag enters until the drop.
    EXPECT_TRUE(media->targeted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &dropped);
    EXPECT_FALSE(media->targeted());
    // Five files make one signal with the whole list, not five signals.
    ASSERT_EQ(imports.count(), 1);
    const auto files = imports.front().front().value<std::vector<fs::path>>();
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files.front().filename(), "a.mp4");
    EXPECT_EQ(files.back().filename(), "e.mp4");
    // The import goes on in the background; it is finished here so that it doesn't run into the
    // next part.
    model->media().waitForImports();

    // Web addresses alone are no files: the drop is refused, not reported as taken.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/clip.mp4"))});
    QDragEnterEvent offered(at, Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    // The event is cleared first, so an accepted one could come from nothing but the pane.
    offered.setAccepted(false);
    QCoreApplication::sendEvent(list.viewport(), &offered);
    EXPECT_FALSE(offered.isAccepted());
    EXPECT_FALSE(media->targeted());
    QDropEvent refused(QPointF(at), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    // Cleared again for the same reason: the program the files come from is told whether the drop
    // was taken.
    refused.setAccepted(false);
    QCoreApplication::sendEvent(list.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(imports.count(), 1);
}

TEST_F(ListsTest, SubtitleFilesDroppedOnAVideoBecomeItsSubtitles) {
    makeProject({"A", "B"});
    showPanes();
    const fs::path srt = dir / "A.fr.srt";
    test::writeFile(srt, "1\n00:00:01,000 --> 00:00:02,000\nBonjour\n\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(srt.string()))});
    ui::RowsView& list = media->list();
    QSignalSpy imports(media, &ui::MediaPane::filesDropped);
    // The point chooses the video: over A's row the subtitle file belongs to A.
    const QPoint onA = rowRect(list, 0).center();
    QDragEnterEvent entering(onA, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &entering);
    QDropEvent dropped(QPointF(onA), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    // Subtitles take another way than media, so the import signal stays silent.
    EXPECT_EQ(imports.count(), 0);
    // The file is read in the background before the track is added.
    ASSERT_TRUE(waitUntil([&] { return !model->openProject()->media[0].subtitles.empty(); }));
    EXPECT_EQ(model->openProject()->media[0].subtitles.front().path, srt.string());
    EXPECT_EQ(model->undoName(), "Add Subtitles");

    // Anywhere else a subtitle file is no media: the status line says where it goes.
    model->media().importFiles({srt});
    EXPECT_EQ(model->status(), "Not imported: A.fr.srt. Drop subtitle files on a video's row to add them as its "
                               "subtitles, or use Add Subtitles\u2026 in its Inspector.");
    EXPECT_EQ(model->openProject()->media.size(), 2u);
}

TEST_F(ListsTest, RowsShowTheirFactsAndBadges) {
    makeProject({"A", "B", "C", "D"});
    const UUID c = model->openProject()->media[2].id;
    model->edit("Test Edit", [&](Project& p) {
        // Two marks, at 60 and 120 of 200 seconds, cut A into three parts, and the badge counts
        // those: "3 ch".
        p.media[0].chapters = {Chapter{UUID::random(), 60, ""}, Chapter{UUID::random(), 120, ""}};
        p.media[0].info.duration = 200;
        p.media[2].chapters = {};
        DiscMenu menu;
        MenuButton button;
        // A is played by this button and B by the playlist below, which leaves C and D as the
        // items nothing plays.
        button.target = PlayTarget::media(p.media[0].id);
        menu.buttons = {button};
        p.menus = {menu};
        p.playlists = {Playlist{UUID::random(), "Both", {p.media[1].id}, PlayTarget::lastMenu()}};
        p.firstPlay = PlayTarget::chapter(p.media[0].id, 2);
    });
    showPanes();
    // Asks the model for the row again each time, so it shows the facts after the latest edit.
    auto factsOf = [&](int row) {
        QStringList texts;
        for (const auto& fact : media->rows().row(row).facts) texts << fact.text;
        return texts;
    };
    EXPECT_TRUE(factsOf(0).contains("3 ch")) << factsOf(0).join(" | ").toStdString();
    for (const QString& fact : factsOf(1)) EXPECT_FALSE(fact.endsWith(" ch"));
    // First Play on a chapter of A, then a playlist with B, then B itself.
    for (int row : {0, 1}) EXPECT_FALSE(factsOf(row).contains("FIRST PLAY"));
    model->edit("Test Edit", [&](Project& p) { p.firstPlay = PlayTarget::playlist(p.playlists[0].id); });
    EXPECT_FALSE(factsOf(1).contains("FIRST PLAY"));
    model->edit("Test Edit", [&](Project& p) { p.firstPlay = PlayTarget::media(p.media[1].id); });
    EXPECT_TRUE(factsOf(1).contains("FIRST PLAY"));
    EXPECT_FALSE(factsOf(0).contains("FIRST PLAY"));

    // C is played by nothing: the badge and its help, under the pointer.
    ASSERT_TRUE(factsOf(2).contains("NOT ON DISC"));
    ui::RowsView& list = media->list();
    bool found = false;
    // Where the badge is painted depends on the widths of the texts before it, so the row is
    // searched in steps of two pixels, at a height of 30 below its top, until some help turns up.
    for (int probe = rowRect(list, 2).left() + 80; probe < rowRect(list, 2).right() && !found; probe += 2) {
        const QString help =
            list.rowDelegate()->helpAt(list.model()->index(2, 0), rowRect(list, 2), QPoint(probe, rowRect(list, 2).top() + 30));
        if (!help.isEmpty()) {
            found = true;
            EXPECT_EQ(help, "No menu, playlist or End Action plays this, so it is left off the disc and out of its "
                            "size. Make a button for it to put it on.");
        }
    }
    EXPECT_TRUE(found);

    EXPECT_EQ(accessibleText(list, 2), "3. C");
    // 60 seconds read as "1:00", the size comes from lettered(), and the file was never made, so
    // it is missing. A screen reader gets all the badges as one text.
    EXPECT_EQ(list.model()->index(2, 0).data(Qt::AccessibleDescriptionRole).toString(),
              QString::fromUtf8("1:00 \u00b7 720\u00d7576 \u00b7 MISSING \u00b7 NOT ON DISC"));
    // The spoken number is the row's place, so C turns from 3 into 1 while its id stays the way to
    // find it.
    model->media().moveMedia({2}, 0);
    EXPECT_EQ(accessibleText(list, 0), "1. C");
    EXPECT_EQ(media->rows().rowFor(Selection::media(c)), 0);
}

TEST_F(ListsTest, PhotoshopRowsCountLayersAndMenus) {
    makeProject({"A"});
    PhotoshopFile one, three;
    one.name = "Poster";
    one.layers = {PhotoshopLayer{}, PhotoshopLayer{}};
    // The background layer isn't counted, so Poster's two layers read as "1 layer"; it has no menu
    // and says nothing about menus. Frames has three ordinary layers and is used by the one menu.
    one.layers[0].isBackground = true;
    three.name = "Frames";
    three.layers = {PhotoshopLayer{}, PhotoshopLayer{}, PhotoshopLayer{}};
    model->edit("Test Edit", [&](Project& p) {
        p.photoshop = CowList<PhotoshopFile>{one, three};
        DiscMenu menu;
        menu.photoshop = three.id;
        p.menus = {menu};
    });
    showPanes();
    auto& rows = media->rows();
    // Rows in order: 0 is A, 1 the heading, 2 Poster, 3 Frames and 4 the blank row.
    EXPECT_EQ(rows.kindAt(1), ui::MediaListModel::headingRow);
    EXPECT_EQ(accessibleText(media->list(), 1), "PHOTOSHOP FILES");
    EXPECT_EQ(rows.row(2).facts.front().text, QString::fromUtf8("Photoshop \u00b7 1 layer"));
    EXPECT_EQ(rows.row(3).facts.front().text, QString::fromUtf8("Photoshop \u00b7 3 layers \u00b7 1 menu"));
    EXPECT_EQ(rows.kindAt(4), ui::MediaListModel::blankRow);
    // The heading takes no click; the blank row fills the rest, and a click on it shows the project.
    model->setSelection(Selection::photoshop(one.id));
    QTest::mouseClick(media->list().viewport(), Qt::LeftButton, {}, rowRect(media->list(), 1).center());
    EXPECT_EQ(model->selection(), Selection::photoshop(one.id));
    // A minimum height keeps some blank space to click on even when the list is full.
    EXPECT_GE(rowRect(media->list(), 4).height(), 24);
    QTest::mouseClick(media->list().viewport(), Qt::LeftButton, {}, rowRect(media->list(), 4).center());
    EXPECT_EQ(model->selection(), Selection::none());
}

// The title of a row whose files are missing: red pixels, none white.
void expectRedTitle(ui::RowsView& list, int row) {
    // Reads real pixels: 60 by 16 from where the delegate starts the title. Text has smoothed
    // edges, so just a few pixels need to match the red, within a tolerance of 2. Any white would
    // mean that the title is drawn in its normal colour.
    const QImage shot = grabbed(list.viewport());
    const QRect rect = list.visualRect(list.model()->index(row, 0));
    const QPoint origin = ui::ListRowDelegate::titleOrigin(rect);
    const QImage title = shot.copy(QRect(origin, QSize(60, 16)));
    EXPECT_GT(countNear(title, ui::tamberRed, 2), 5);
    EXPECT_EQ(countNear(title, Qt::white, 2), 0);
}

TEST_F(ListsTest, MissingPicturesShowTheirCountRedTitleAndFind) {
    makeProject({"A"});
    MediaItem show;
    show.name = "Holiday";
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    for (const char* name : {"one.jpg", "two.jpg", "three.jpg"}) {
        Slide slide;
        slide.path = (dir / name).string();
        show.slideshow->slides.push_back(slide);
    }
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // One of the three pictures is made, before the show enters the project, so the row counts two
    // as missing and still three slides.
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "one.jpg").string())));
    model->edit("Test Edit", [&](Project& p) { p.media.mut().push_back(show); });
    showPanes();
    QStringList texts;
    for (const auto& fact : media->rows().row(1).facts) texts << fact.text;
    EXPECT_TRUE(texts.contains("2 MISSING")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("3 slides"));
    QPushButton* find = media->findButton(show.id);
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->text(), QString::fromUtf8("Find\u2026"));
    // Assistive tools reach it from the pane, as a button named after its item.
    std::function<bool(QAccessibleInterface*)> reaches = [&](QAccessibleInterface* node) {
        if (!node) return false;
        if (node->role() == QAccessible::Button && node->object() == find) return true;
        for (int i = 0; i < node->childCount(); ++i)
            if (reaches(node->child(i))) return true;
        return false;
    };
    EXPECT_TRUE(reaches(QAccessible::queryAccessibleInterface(media)));
    // The space after the dots shows that a name follows; several such buttons would otherwise
    // sound the same.
    EXPECT_TRUE(find->accessibleName().startsWith(QString::fromUtf8("Find\u2026 ")));
    expectRedTitle(media->list(), 1);
}

TEST_F(ListsTest, DemoWithoutItsMediaFindsBothAtOnce) {
    const fs::path folder = dir / "Demo";
    fs::create_directories(folder);
    // The project file is copied without the media that belong beside it, so its videos are
    // missing.
    fs::copy_file(test::sourceDir() / "samples/Demo/Demo.tamber", folder / "Demo.tamber");
    model->open(folder / "Demo.tamber");
    ASSERT_TRUE(model->openProject());
    showPanes();
    ui::RowsView& list = media->list();
    ASSERT_GE(media->rows().mediaCount(), 2);
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(media->rows().row(row).missing);
        QStringList texts;
        for (const auto& fact : media->rows().row(row).facts) texts << fact.text;
        EXPECT_TRUE(texts.contains("MISSING"));
        EXPECT_NE(media->findButton(media->rows().itemAt(row)->id), nullptr);
        expectRedTitle(list, row);
    }
    // The part above needs no tools and always runs; what follows needs the demo's media, made by
    // a script.
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    const fs::path moved = dir / "Moved";
    ASSERT_EQ(test::run({"bash", (test::sourceDir() / "samples/make-media.sh").string(), moved.string()}).status, 0);
    // One answer, the new place of the first video. The other files are looked for from there.
    prompter.files.push_back(moved / "Assets/Media/Intro.mp4");
    media->findButton(media->rows().itemAt(0)->id)->click();
    QCoreApplication::processEvents();
    // Both videos (and the subtitles beside them) are found from the one answer.
    EXPECT_EQ(model->status().rfind("Found 3 files", 0), 0u) << model->status();
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(media->rows().row(row).missing);
        // A found item no longer has a button to find it, and its title is white again.
        EXPECT_EQ(media->findButton(media->rows().itemAt(row)->id), nullptr);
        const QImage shot = grabbed(list.viewport());
        const QPoint origin = ui::ListRowDelegate::titleOrigin(rowRect(list, row));
        EXPECT_GT(countNear(shot.copy(QRect(origin, QSize(60, 16))), Qt::white, 2), 5);
    }
}

TEST_F(ListsTest, BothPanesPassTheAccessibilityAudit) {
    makeProject({"A", "B"});
    model->edit("Test Edit", [](Project& p) { p.menus = {DiscMenu{}}; });
    showPanes();
    // Joined into one text and compared with nothing, so a failure prints every complaint at once.
    EXPECT_EQ(auditAccessibility(window.get()).join("\n").toStdString(), "");
    EXPECT_EQ(media->findChild<QToolButton*>()->accessibleName(), "Import Media");
    QStringList names;
    // The names are compared as a list, so the order in which the pane holds its buttons is part
    // of the check.
    for (auto* button : menus->findChildren<QToolButton*>()) names << button->accessibleName();
    EXPECT_EQ(names, (QStringList{"New Playlist", "New Menu"}));
    saveShot(window.get(), "left-column");
}

} // namespace
} // namespace tamber::uitest

namespace tamber::uitest {
namespace {

// Matches the whole text, so the dots at the end of an entry must be given too; null when there is
// none.
QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

TEST_F(ListsTest, ClicksSelectAndStartTheItemFromTheBeginning) {
    makeProject({"A", "B", "C"});
    showPanes();
    ui::RowsView& list = media->list();
    // Away from the start, so that the click can be seen to set it back to 0.
    model->setPlayhead(12.5);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowRect(list, 1).center());
    EXPECT_EQ(model->selection(), Selection::media(model->openProject()->media[1].id));
    EXPECT_EQ(model->playhead(), 0);
    // The arrow keys walk the rows and the selection follows.
    list.setFocus();
    // The key starts from the row just clicked, B, and goes on to C.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(model->selection(), Selection::media(model->openProject()->media[2].id));
}

TEST_F(ListsTest, APressLeavesTheSelectionForADragAndTheReleaseSelects) {
    makeProject({"A", "B", "C"});
    showPanes();
    ui::RowsView& list = media->list();
    const Selection first = Selection::media(model->openProject()->media[0].id);
    model->setSelection(first);
    // A press may start a drag onto the canvas or a playlist: the viewer keeps what it shows.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, rowRect(list, 1).center());
    EXPECT_EQ(model->selection(), first);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, rowRect(list, 1).center());
    EXPECT_EQ(model->selection(), Selection::media(model->openProject()->media[1].id));
    // A drag ends without a release: the row marked by the press goes back to the selection.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, rowRect(list, 2).center());
    // Called by hand, as a real drag would need the system's drag loop.
    list.dragEnded();
    EXPECT_EQ(model->selection(), Selection::media(model->openProject()->media[1].id));
    // value(0) gives an invalid index with row -1 for an empty selection, so a lost mark fails the
    // check instead of crashing.
    EXPECT_EQ(list.selectionModel()->selectedIndexes().value(0).row(), 1);
    // The button comes up away from every row, as after a drop elsewhere.
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(model->selection(), Selection::media(model->openProject()->media[1].id));
}

// Rows that report the focus, over every row of both lists.
int focusedRows(QWidget* window) {
    // Scroll bars are among a list's accessible children and are passed over. The sum covers both
    // lists, so a second row claiming the focus in the other one is counted too.
    int focused = 0;
    for (auto* view : window->findChildren<ui::RowsView*>()) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        for (int i = 0; i < list->childCount(); ++i)
            if (QAccessibleInterface* row = list->child(i); row && row->role() != QAccessible::ScrollBar)
                focused += row->state().focused ? 1 : 0;
    }
    return focused;
}

TEST_F(ListsTest, OnlyTheFocusedListHasAFocusedRowAndASelectActionSelectsTheItem) {
    makeProject({"A", "B", "C"});
    showPanes();
    ui::RowsView& list = media->list();
    model->setSelection(Selection::media(model->openProject()->media[1].id));
    // The row is selected, but the keys are not on a list, so it must not claim the focus.
    EXPECT_EQ(focusedRows(window.get()), 0);
    // Entering the list starts the keys on the selected row and changes nothing.
    list.setFocus(Qt::TabFocusReason);
    // The current row has to be the selected one, B; starting at the first row would move the
    // selection with the next arrow key.
    EXPECT_EQ(list.currentIndex().row(), 1);
    EXPECT_EQ(model->selection(), Selection::media(model->openProject()->media[1].id));
    EXPECT_EQ(focusedRows(window.get()), 1);
    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), window.get());
    elsewhere->show();
    elsewhere->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(elsewhere->hasFocus());
    EXPECT_EQ(focusedRows(window.get()), 0);
    // The current row is given up with the focus, otherwise it would go on reporting itself as
    // focused.
    EXPECT_FALSE(list.currentIndex().isValid());

    // A screen reader's own select action on row C selects C in the editor.
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(&list);
    QAccessibleInterface* c = nullptr;
    // The names read "1. A", "2. B" and "3. C", so the letter is enough to find the row.
    for (int i = 0; i < rows->childCount(); ++i)
        if (rows->child(i)->text(QAccessible::Name).contains("C")) c = rows->child(i);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->actionInterface());
    // This action goes around mouse and keys and works on the view's selection; the model must
    // follow it like a click.
    c->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(model->selection(), Selection::media(model->openProject()->media[2].id));
}

// One object has the focus at a time: the list's current row while there is one, the list itself
// while it has no rows, and neither once the keys have left.
TEST_F(ListsTest, TheFocusedListLeavesTheFocusToItsCurrentRow) {
    makeProject({"A", "B"});
    showPanes();
    ui::RowsView& list = media->list();
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->role(), QAccessible::List);
    EXPECT_TRUE(rows->tableInterface());
    // Asking twice has to give the same object, as screen readers compare interfaces to know where
    // they are.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&list), rows);

    list.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list.currentIndex().isValid());
    EXPECT_FALSE(rows->state().focused);
    EXPECT_EQ(focusedRows(window.get()), 1);
    // With the list itself not focused, focusChild() is the way to the row that is. That row must
    // name this same interface as its parent and stand at the matching place, so that one can go
    // both up and down the tree.
    QAccessibleInterface* current = rows->focusChild();
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->state().focused);
    EXPECT_EQ(current->parent(), rows);
    EXPECT_EQ(rows->indexOfChild(current), list.currentIndex().row());

    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), window.get());
    elsewhere->show();
    elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(rows->state().focused);
    EXPECT_EQ(focusedRows(window.get()), 0);

    // Without rows the list itself is what the keys are on.
    auto empty = std::make_unique<ui::RowsView>();
    QStringListModel none;
    empty->setModel(&none);
    empty->show();
    empty->activateWindow();
    // A separate window has to be the active one before its widgets can have the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(empty.get()));
    empty->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(empty.get())->state().focused);
}

// A list's interface stands in Qt's accessibility cache beside Qt's own one for the same list,
// which it hands its rows: both go with the list, and a list made after it in the same place gets
// interfaces of its own, never one left behind.
TEST_F(ListsTest, AListsInterfacesGoWithItAndTheNextListGetsItsOwn) {
    QStringListModel names(QStringList{"A", "B"});
    // Memory just freed is often handed out again, so a later list may get the address of the one
    // before. Three rounds give an entry left under that address a chance to be found.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto list = std::make_unique<ui::RowsView>();
        list->setModel(&names);
        QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list.get());
        ASSERT_TRUE(rows);
        EXPECT_TRUE(rows->isValid());
        EXPECT_EQ(rows->object(), list.get());
        ASSERT_TRUE(rows->tableInterface());
        // Asking for a cell makes the list create an interface for the row too, so there is more
        // than the list's own to clean up.
        QAccessibleInterface* first = rows->tableInterface()->cellAt(0, 0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->text(QAccessible::Name), "A");
        EXPECT_EQ(first->parent(), rows);
        // The id is taken while the list lives; afterwards it is the one safe way to ask for the
        // interface, as the pointer is dead.
        const QAccessible::Id id = QAccessible::uniqueId(rows);
        list.reset();
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    }
}

TEST_F(ListsTest, ContextMenuOffersTheVideosEntriesAndReplaceAsksByName) {
    makeProject({"Intro", "Walk"});
    showPanes();
    // The menu is handed to the caller, who has to delete it.
    std::unique_ptr<QMenu> menu(media->contextMenu(0));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions()) texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts, (QStringList{"Make First Play", "Create Chapter Menu from this Video", QString::fromUtf8("Replace File\u2026"),
                                  "-", "Remove from Project"}));
    const auto before = steps();
    entry(menu.get(), QString::fromUtf8("Replace File\u2026"))->trigger();  // cancelled: nothing happens
    ASSERT_FALSE(prompter.panels.empty());
    // With no file queued in the prompter the question counts as cancelled. It names the item and
    // its present file and says what will stay, and no step is recorded.
    EXPECT_EQ(prompter.panels.back(), "Choose the file to use for \"Intro\" instead of Intro.mp4. Its chapters, In and "
                                      "Out, sound tracks, subtitles and buttons stay.");
    EXPECT_EQ(steps(), before);
    entry(menu.get(), "Remove from Project")->trigger();
    EXPECT_EQ(names(), "Walk");
    model->undo();
    EXPECT_EQ(names(), "IntroWalk");

    // Taken after the undo, when Walk is in the second row again.
    std::unique_ptr<QMenu> second(media->contextMenu(1));
    entry(second.get(), "Make First Play")->trigger();
    EXPECT_EQ(model->openProject()->firstPlay, PlayTarget::media(model->openProject()->media[1].id));
    QStringList facts;
    for (const auto& fact : media->rows().row(1).facts) facts << fact.text;
    EXPECT_TRUE(facts.contains("FIRST PLAY"));
}

} // namespace
} // namespace tamber::uitest

namespace tamber::uitest {
namespace {

// The note and the list take turns: with no rows the list is hidden and the note is visible. A
// Photoshop file alone is enough to bring the list back, though there is no media item. Its rows
// are the heading, the file and the blank rest.
TEST_F(ListsTest, AnEmptyProjectShowsTheDropNoteAndOnePhotoshopFileTheList) {
    create("Empty");
    showPanes();
    EXPECT_EQ(media->rows().rowCount(), 0);
    EXPECT_FALSE(media->list().isVisible());
    bool noted = false;
    for (QLabel* label : media->findChildren<QLabel*>())
        noted |= label->isVisible() &&
                 label->text() == "Drop videos, pictures or Photoshop files here, or click Import Media.";
    EXPECT_TRUE(noted);
    model->edit("Test Edit", [](Project& p) { p.photoshop = CowList<PhotoshopFile>{PhotoshopFile{}}; });
    EXPECT_TRUE(media->list().isVisible());
    ASSERT_EQ(media->rows().rowCount(), 3);
    EXPECT_EQ(media->rows().row(0).title, "PHOTOSHOP FILES");
    // The space above the heading parts it from media rows, and here it is the first row.
    EXPECT_FALSE(media->rows().row(0).spaceAbove);
    EXPECT_EQ(media->rows().kindAt(1), ui::MediaListModel::photoshopRow);
    EXPECT_EQ(media->rows().kindAt(2), ui::MediaListModel::blankRow);
}

} // namespace
} // namespace tamber::uitest
