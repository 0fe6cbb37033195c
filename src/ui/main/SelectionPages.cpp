/*
 * Makes the inspector for a subject, or turns an existing one to another subject. InspectorPane
 * takes both functions as callbacks: a kept page is offered to showInPage first, and when that
 * answers false it is dropped and selectionPage makes a new one. Media and playlists arrive as an
 * index and are handed on as the id found there.
 */
#include "ui/main/SelectionPages.h"

#include "editor/AppModel.h"
#include "ui/details/ElementDetails.h"
#include "ui/details/MediaDetails.h"
#include "ui/details/MenuDetails.h"
#include "ui/details/PhotoshopDetails.h"
#include "ui/details/PlaylistDetails.h"
#include "ui/details/ProjectDetails.h"

namespace tamber::ui {

// The widget is returned without a parent, so the caller has to take ownership of it.
QWidget* selectionPage(AppModel& model, const InspectorLogic::Subject& subject) {
    switch (subject.kind) {
    case Selection::Kind::menu: return new MenuInspector(model, subject.index);
    case Selection::Kind::elements: return new ElementInspector(model, subject.index, subject.selection.elements);
    case Selection::Kind::photoshop: return new PhotoshopInspector(model, subject.selection.id);
    case Selection::Kind::none: return new ProjectInspector(model);
    default: break;
    }
    const auto& project = model.openProject();
    if (!project) return nullptr;
    if (subject.kind == Selection::Kind::media) {
        // Checked while still signed, since -1 cast to size_t would be a huge index: with three
        // items, 0 to 2 pass, and -1 or 3 gives no page.
        if (subject.index < 0 || subject.index >= int(project->media.size())) return nullptr;
        return new MediaInspector(model, project->media[size_t(subject.index)].id);
    }
    if (subject.kind == Selection::Kind::playlist) {
        if (subject.index < 0 || subject.index >= int(project->playlists.size())) return nullptr;
        return new PlaylistInspector(model, project->playlists[size_t(subject.index)].id);
    }
    return nullptr;
}

bool showInPage(QWidget* page, AppModel& model, const InspectorLogic::Subject& subject) {
    const auto& project = model.openProject();
    if (!project) return false;
    // The page's type and the subject's kind must both match.
    if (auto* media = qobject_cast<MediaInspector*>(page); media && subject.kind == Selection::Kind::media) {
        if (subject.index < 0 || subject.index >= int(project->media.size())) return false;
        media->showMedia(project->media[size_t(subject.index)].id);
        return true;
    }
    if (auto* playlist = qobject_cast<PlaylistInspector*>(page); playlist && subject.kind == Selection::Kind::playlist) {
        if (subject.index < 0 || subject.index >= int(project->playlists.size())) return false;
        playlist->showPlaylist(project->playlists[size_t(subject.index)].id);
        return true;
    }
    // A menu page ends here too: it is reused for the same menu, but made anew for another.
    return false;
}

} // namespace tamber::ui
