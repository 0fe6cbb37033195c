// The inspector column's kept inspectors (a media item's, a menu's, a playlist's) are made ahead,
// hidden, for a project that is already open when the column is made, as the editor window is
// made for a project just opened; the first item of each kind selected then shows that one.
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/details/MediaDetails.h"
#include "ui/details/MenuDetails.h"
#include "ui/details/PlaylistDetails.h"
#include "ui/main/SelectionPages.h"
#include "ui/main/SelectionPane.h"

#include "editor/AppModel.h"

#include <gtest/gtest.h>

namespace tamber::ui {
namespace {

using namespace std::chrono_literals;

class KeptInspectors : public uitest::EditorTest {};

TEST_F(KeptInspectors, AreMadeAheadForAProjectOpenBeforeTheColumnAndShownByTheFirstSelection) {
    model->open(uitest::sampleProject(dir.path()));
    ASSERT_TRUE(model->openProject());
    const Project& project = *model->openProject();
    ASSERT_FALSE(project.media.empty());
    ASSERT_FALSE(project.menus.empty());
    ASSERT_FALSE(project.playlists.empty());

    InspectorPane pane(*model);
    for (auto kind : {Selection::Kind::none, Selection::Kind::elements, Selection::Kind::photoshop})
        pane.setPage(kind, selectionPage);
    for (auto kind : {Selection::Kind::media, Selection::Kind::menu, Selection::Kind::playlist})
        pane.setPage(kind, selectionPage, showInPage);
    pane.resize(320, 900);
    uitest::showWindow(&pane);

    const auto madeAhead = [&] {
        return pane.findChildren<MediaInspector*>().size() == 1 && pane.findChildren<MenuInspector*>().size() == 1 &&
               pane.findChildren<PlaylistInspector*>().size() == 1;
    };
    ASSERT_TRUE(uitest::waitUntil(madeAhead, 10s)) << "no kept inspector was made before the first selection";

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

} // namespace
} // namespace tamber::ui
