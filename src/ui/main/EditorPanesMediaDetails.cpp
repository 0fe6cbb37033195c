// The inspectors for a media item, a playlist and no selection.
#include "ui/main/EditorPanes.h"

#include "editor/AppModel.h"
#include "ui/details/MediaDetails.h"
#include "ui/details/PlaylistDetails.h"
#include "ui/details/ProjectDetails.h"

namespace tamber::ui::EditorPanes {

QWidget* mediaDetails(AppModel& model, const InspectorLogic::Subject& subject) {
    const auto& project = model.openProject();
    // With no project even the none kind gets no inspector, so this check comes before the switch.
    if (!project) return nullptr;
    switch (subject.kind) {
    case Selection::Kind::media:
        // The range is checked before the cast to size_t, where -1 would become a huge index. With
        // 3 items, indexes 0 to 2 pass. The inspector is then given the item's id, not its
        // position.
        if (subject.index < 0 || subject.index >= int(project->media.size())) return nullptr;
        return new MediaInspector(model, project->media[size_t(subject.index)].id);
    case Selection::Kind::playlist:
        if (subject.index < 0 || subject.index >= int(project->playlists.size())) return nullptr;
        return new PlaylistInspector(model, project->playlists[size_t(subject.index)].id);
    case Selection::Kind::none: return new ProjectInspector(model);
    default: return nullptr;
    }
}

} // namespace tamber::ui::EditorPanes
