/*
 * Thin forwarding layer: each call goes straight to the menu templates, the menu layout or the
 * font resolver and returns its answer unchanged. Nothing is kept between calls, and layoutNavRow
 * alters the caller's menu in place.
 */
#include "editor/DetailsSupport.h"

#include "layout/MenuLayout.h"
#include "layout/MenuTemplates.h"
#include "platform/FontResolver.h"

namespace tamber::DetailsSupport {

std::vector<MediaItem> chapterMenuCandidates(const Project& project) { return MenuTemplates::chapterMenuMedia(project); }

std::vector<MediaItem> longVideosWithoutChapters(const Project& project) {
    return MenuTemplates::longVideosWithoutChapters(project);
}

void layoutNavRow(DiscMenu& menu, Size design) { MenuLayout::layoutNavRow(menu, design); }

bool fontPresent(const std::string& family) { return FontResolver::isInstalled(family); }

} // namespace tamber::DetailsSupport
