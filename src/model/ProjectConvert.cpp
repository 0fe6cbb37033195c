// Turning a project into one for another disc kind: what the new kind requires is fixed and the
// menus are refitted to its picture; videos keep their probed facts.
#include "model/Project.h"

namespace tamber {

void Project::convert(DiscFormat to, TVStandard newStandard, std::optional<bool> progressive) {
    const Size before = designSize();
    format = to;
    standard = !to.isBluray() && newStandard == TVStandard::film ? TVStandard::ntsc : newStandard;
    if (progressive) hdProgressive = *progressive && standard.hasProgressiveChoice(to);
    discSize = to.sizes().front();
    videoBitrate.reset();
    rescaleMenus(before, designSize());
    const FrameSize frame = to.frameSize(standard);
    for (MediaItem& item : media.mut()) {
        if (item.kind != MediaKind::slideshow) continue;
        item.info.width = frame.w;
        item.info.height = frame.h;
        item.info.fps = standard.fps();
    }
}

} // namespace tamber
