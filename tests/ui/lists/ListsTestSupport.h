/*
 * Builds a saved project, shows its media and menus in one window and gives short ways to read the
 * result. makeProject() comes first, since the panes and the readers work on the open project;
 * edits may be made before or after showPanes(). The tests then act on the panes or the model and
 * compare the order of names, the number of undo steps or the place of a row. The window owns both
 * panes, so the plain pointers to them last as long as it does.
 */
#pragma once
// What the left column's tests share: a project of lettered media items, the two panes shown
// side by side in one window, and the rows read back by name.
#include "editor/AppModel.h"
#include "editor/AppModelDetail.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/lists/MediaPane.h"
#include "ui/lists/MenusPane.h"
#include "ui/lists/RowsView.h"
#include "ui/models/MediaListModel.h"
#include "ui/models/MenuListModel.h"

#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tamber::uitest {

// The facts are set by hand, so no file has to be read.
inline MediaItem lettered(const std::string& name, const std::string& path, double seconds = 60) {
    MediaItem item;
    item.name = name;
    item.kind = MediaKind::video;
    item.path = path;
    item.info.duration = seconds;
    item.info.width = 720;
    item.info.height = 576;
    return item;
}

class ListsTest : public EditorTest {
protected:
    // A project of the names, their files in the scratch folder (made only when `clips`).
    void makeProject(const std::vector<std::string>& names, bool clips = false) {
        create("Lists");
        std::vector<MediaItem> items;
        for (const std::string& name : names) {
            // Without clips the paths lead nowhere, and the rows show as missing; tests that need
            // readable media ask for clips.
            const auto path = clips ? lavfiClip(dir.path(), name + ".mp4", 1).string() : (dir / (name + ".mp4")).string();
            items.push_back(lettered(name, path, clips ? 1 : 60));
        }
        model->edit("Test Edit", [&](Project& p) { p.media = items; });
        // Saved at the end, so a test starts without unsaved changes. The edit above may already
        // count as a step, so tests compare steps() with an earlier value.
        model->saveNow();
    }
    void showPanes(int height = 700) {
        window = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        auto* column = new QVBoxLayout;
        media = new ui::MediaPane(*model, window.get());
        menus = new ui::MenusPane(*model, window.get());
        column->addWidget(media, 3);
        column->addWidget(menus, 2);
        row->addLayout(column);
        window->resize(300, height);
        showWindow(window.get());
        QCoreApplication::processEvents();
    }
    // Single letters run together, so an order reads as one word such as "BCAD".
    std::string names() const {
        std::string text;
        for (const MediaItem& item : model->openProject()->media) text += item.name;
        return text;
    }
    std::string menuNames() const {
        std::string text;
        for (const DiscMenu& menu : model->openProject()->menus) text += menu.name + ",";
        return text;
    }
    size_t steps() const { return AppModelDetail::history(*model).size(); }
    QRect rowRect(ui::RowsView& list, int row) const { return list.visualRect(list.model()->index(row, 0)); }

    // Destroyed before the base class's members, so the panes go before the model they were built
    // on.
    std::unique_ptr<QWidget> window;
    ui::MediaPane* media = nullptr;
    ui::MenusPane* menus = nullptr;
};

} // namespace tamber::uitest
