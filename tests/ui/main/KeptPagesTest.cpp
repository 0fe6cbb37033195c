// The inspector column's kept inspectors (a media item's, a menu's, a playlist's) are made ahead,
// hidden, for a project that is already open when the column is made, as the editor window is
// made for a project just opened; the first item of each kind selected then shows that one. Each
// is made on a turn of its own and put in the column on the next; what waits for them (the
// viewer's player) runs once all are in.
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/details/MediaDetails.h"
#include "ui/details/MenuDetails.h"
#include "ui/details/PlaylistDetails.h"
#include "ui/details/ProjectDetails.h"
#include "ui/main/SelectionPages.h"
#include "ui/main/SelectionPane.h"

#include "editor/AppModel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

namespace tamber::ui {
namespace {

using namespace std::chrono_literals;

class KeptInspectors : public uitest::EditorTest {
protected:
    // A column for the sample project with every kind's page, as the editor window sets them.
    void setPages(InspectorPane& pane, const InspectorPane::Page& page = selectionPage) {
        for (auto kind : {Selection::Kind::none, Selection::Kind::elements, Selection::Kind::photoshop})
            pane.setPage(kind, page);
        for (auto kind : {Selection::Kind::media, Selection::Kind::menu, Selection::Kind::playlist})
            pane.setPage(kind, page, showInPage);
        pane.resize(320, 900);
        uitest::showWindow(&pane);
    }
    static bool allMade(const InspectorPane& pane) {
        return pane.findChildren<MediaInspector*>().size() == 1 && pane.findChildren<MenuInspector*>().size() == 1 &&
               pane.findChildren<PlaylistInspector*>().size() == 1;
    }
    static int mediaInspectorsAlive() {
        int count = 0;
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<MediaInspector*>(widget)) ++count;
        return count;
    }
};

TEST_F(KeptInspectors, AreMadeAheadForAProjectOpenBeforeTheColumnAndShownByTheFirstSelection) {
    model->open(uitest::sampleProject(dir.path()));
    ASSERT_TRUE(model->openProject());
    const Project& project = *model->openProject();
    ASSERT_FALSE(project.media.empty());
    ASSERT_FALSE(project.menus.empty());
    ASSERT_FALSE(project.playlists.empty());

    InspectorPane pane(*model);
    setPages(pane);
    ASSERT_TRUE(uitest::waitUntil([&] { return allMade(pane); }, 10s)) << "no kept inspector was made before the first selection";

    const std::pair<Selection, QWidget*> firsts[] = {
        {Selection::media(project.media.front().id), pane.findChild<MediaInspector*>()},
        {Selection::menu(project.menus.front().id), pane.findChild<MenuInspector*>()},
        {Selection::playlist(project.playlists.front().id), pane.findChild<PlaylistInspector*>()},
    };
    for (const auto& [selection, ahead] : firsts) {
        model->setSelection(selection);
        EXPECT_EQ(pane.inspector(), ahead) << pane.heading().toStdString();
        EXPECT_TRUE(ahead->isVisibleTo(&pane)) << pane.heading().toStdString();
    }
}

TEST_F(KeptInspectors, WhatWaitsForThemRunsOnceAllAreInTheColumn) {
    model->open(uitest::sampleProject(dir.path()));
    ASSERT_TRUE(model->openProject());
    InspectorPane pane(*model);
    setPages(pane);
    int runs = 0;
    bool allInColumn = false;
    pane.whenMadeAhead([&] {
        ++runs;
        allInColumn = allMade(pane);
    });
    ASSERT_TRUE(uitest::waitUntil([&] { return runs > 0; }, 10s));
    EXPECT_TRUE(allInColumn);
    uitest::waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(runs, 1);
}

TEST_F(KeptInspectors, ASelectionBetweenMakingOneAndKeepingItShowsOneInspector) {
    model->open(uitest::sampleProject(dir.path()));
    ASSERT_TRUE(model->openProject());
    const UUID first = model->openProject()->media.front().id;
    InspectorPane pane(*model);
    // The media item is selected on the turn after its inspector is made ahead, before that one
    // is put in the column: the selection makes its own, and the one made ahead is let go.
    bool selected = false;
    setPages(pane, [&](AppModel& model, const InspectorLogic::Subject& subject) -> QWidget* {
        if (subject.kind == Selection::Kind::media && !selected) {
            selected = true;
            QTimer::singleShot(0, &pane, [&model, first] { model.setSelection(Selection::media(first)); });
        }
        return selectionPage(model, subject);
    });
    ASSERT_TRUE(uitest::waitUntil([&] { return allMade(pane); }, 10s));
    uitest::waitUntil([] { return false; }, 100ms);
    ASSERT_TRUE(selected);
    EXPECT_EQ(pane.findChildren<MediaInspector*>().size(), 1);
    EXPECT_EQ(mediaInspectorsAlive(), 1);
    ASSERT_TRUE(pane.inspector());
    EXPECT_TRUE(qobject_cast<MediaInspector*>(pane.inspector()));
    EXPECT_TRUE(pane.inspector()->isVisibleTo(&pane));
}

TEST_F(KeptInspectors, MadeOverTwoTurnsTheSelectionsInspectorShowsOnTheNextTurnUnlessTheSelectionMovesOn) {
    model->open(uitest::sampleProject(dir.path()));
    ASSERT_TRUE(model->openProject());
    const Project& project = *model->openProject();
    model->setSelection(Selection::menu(project.menus.front().id));
    InspectorPane pane(*model);
    pane.resize(320, 900);
    uitest::showWindow(&pane);
    pane.setMakingOverTwoTurns(true);
    for (auto kind : {Selection::Kind::none, Selection::Kind::elements, Selection::Kind::photoshop})
        pane.setPage(kind, selectionPage);
    for (auto kind : {Selection::Kind::media, Selection::Kind::menu, Selection::Kind::playlist})
        pane.setPage(kind, selectionPage, showInPage);
    pane.setMakingOverTwoTurns(false);
    // Made, not yet shown: the column is still empty on the turn that made it.
    EXPECT_EQ(pane.inspector(), nullptr);
    ASSERT_TRUE(uitest::waitUntil([&] { return pane.inspector() && pane.inspector()->isVisibleTo(&pane); }, 10s));
    EXPECT_TRUE(qobject_cast<MenuInspector*>(pane.inspector()));

    // A selection between the making and the showing is shown at once, and the one made goes.
    pane.setMakingOverTwoTurns(true);
    model->setSelection(Selection{});
    pane.setMakingOverTwoTurns(false);
    EXPECT_EQ(pane.inspector(), nullptr);
    model->setSelection(Selection::media(project.media.front().id));
    ASSERT_TRUE(qobject_cast<MediaInspector*>(pane.inspector()));
    uitest::waitUntil([] { return false; }, 100ms);
    EXPECT_TRUE(qobject_cast<MediaInspector*>(pane.inspector()));
    int projectInspectors = 0;
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<ProjectInspector*>(widget)) ++projectInspectors;
    EXPECT_EQ(projectInspectors, 0);
}

} // namespace
} // namespace tamber::ui
