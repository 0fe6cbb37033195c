#include "ui/sheets/SheetLogic.h"

#include <algorithm>

namespace tamber::ui::SheetLogic {

std::string slideshowName(const std::optional<Project>& project) {
    size_t shows = 0;
    if (project)
        shows = size_t(std::count_if(project->media.begin(), project->media.end(),
                                     [](const MediaItem& item) { return item.kind == MediaKind::slideshow; }));
    return "Slideshow " + std::to_string(shows + 1);
}

QString pictureCount(size_t pictures) { return QString::number(pictures) + QStringLiteral(" pictures, in this order:"); }

QString slideLength(double seconds) { return QString::number(seconds, 'f', 1) + QStringLiteral(" s"); }

std::string menuName(const std::optional<Project>& project) {
    if (isFirstMenu(project)) return "Main Menu";
    return "Menu " + std::to_string(project->menus.size() + 1);
}

bool canCreateMenu(bool plainLook, BackgroundKind kind, bool hasFile) {
    return !(plainLook && kind != BackgroundKind::colour && !hasFile);
}

bool noMediaNote(bool wantsButtons, const std::optional<Project>& project) {
    return wantsButtons && (!project || project->media.empty());
}

std::string userKey(const UUID& id) { return "user:" + id.text(); }

std::vector<DiscFormat> offeredFormats(const std::optional<Project>& project) {
    std::vector<DiscFormat> formats;
    for (DiscFormat f : {DiscFormat::vcd, DiscFormat::dvd, DiscFormat::hdDVD, DiscFormat::bluray, DiscFormat::uhdBluray})
        if (!project || project->format != f) formats.push_back(f);
    return formats;
}

PictureChoice adapted(PictureChoice picture, DiscFormat to) {
    if (picture.standard == TVStandard::film && !to.isBluray()) picture.standard = TVStandard::ntsc;
    picture.progressive = picture.progressive && picture.standard.hasProgressiveChoice(to);
    return picture;
}

Start start(const std::optional<Project>& project) {
    Start s;
    if (!project) return s;
    const DiscFormat own = project->format;
    s.format = own.isBluray() ? DiscFormat::dvd : DiscFormat::bluray;
    PictureChoice picture{project->standard, false};
    if (picture.standard == TVStandard::film && !own.isBluray()) picture.standard = TVStandard::ntsc;
    picture.progressive = project->hdProgressive && picture.standard.hasProgressiveChoice(own);
    s.picture = adapted(picture, s.format);
    return s;
}

} // namespace tamber::ui::SheetLogic
