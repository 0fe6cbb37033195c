// The whole-project rewrites of paths and geometry: path mapping (the one place that knows where
// paths live in the model), relinking a moved project folder, and refitting menus to another
// design size.
#include "model/Project.h"

#include <map>
#include <system_error>
#include <type_traits>
#include <utility>

namespace tamber {

namespace {

// The records of a list: read-only for a const project, the list's own storage otherwise.
template <class List>
auto& recordsOf(List& list) {
    if constexpr (std::is_const_v<List>) return list;
    else return list.mut();
}

// Calls visit(path) for every stored path, in the fixed order of mapPaths; for a non-const
// project the path may be changed through the reference.
template <class P, class Visit>
void eachPath(P& project, Visit visit) {
    for (auto& item : recordsOf(project.media)) {
        if (!item.path.empty()) visit(item.path);
        for (auto& track : item.soundTracks)
            if (track.path) visit(*track.path);
        for (auto& track : item.subtitles) visit(track.path);
        if (item.slideshow) {
            for (auto& slide : item.slideshow->slides) visit(slide.path);
            if (item.slideshow->music) visit(*item.slideshow->music);
        }
    }
    for (auto& menu : recordsOf(project.menus)) {
        if (auto* image = menu.background.imagePath()) visit(*image);
        if (auto* video = menu.background.asVideo()) visit(video->path);
        if (menu.music) visit(*menu.music);
        for (auto& element : recordsOf(menu.elements))
            if (auto* image = element.kind.imagePath()) visit(*image);
    }
    if (!project.photoshop) return;
    for (auto& file : recordsOf(*project.photoshop)) {
        visit(file.path);
        if (file.preview) visit(*file.preview);
        for (auto& layer : file.layers)
            if (auto* image = layer.kind.imagePath()) visit(*image);
    }
}

bool existsOnDisk(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The folder's standardised path, without a trailing "/".
std::string standardised(const std::filesystem::path& folder) {
    std::string text = std::filesystem::absolute(folder).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

Rect scaledFrame(const Rect& f, double k, double dx, double dy) {
    return {dx + k * f.minX(), dy + k * f.minY(), k * f.absWidth(), k * f.absHeight()};
}

} // namespace

void Project::mapPaths(const std::function<std::string(const std::string&)>& transform) {
    eachPath(*this, [&](std::string& path) { path = transform(path); });
}

void Project::mapPaths(const std::unordered_map<std::string, std::string>& table) {
    eachPath(*this, [&](std::string& path) {
        auto it = table.find(path);
        if (it != table.end()) path = it->second;
    });
}

int Project::relink(const std::filesystem::path& folder) {
    std::string newRoot = standardised(folder);

    // 1. The old root: the most common text before the last "/Assets/" of the missing paths.
    std::map<std::string, int> roots;
    std::string oldRoot;
    int best = 0;
    eachPath(std::as_const(*this), [&](const std::string& path) {
        if (existsOnDisk(path)) return;
        size_t at = path.rfind("/Assets/");
        if (at == std::string::npos) return;
        std::string root = path.substr(0, at);
        int count = ++roots[root];
        if (count > best) {
            best = count;
            oldRoot = root;
        }
    });
    if (best == 0 || oldRoot == newRoot) return 0;

    // 2. Re-root each missing path under it that exists in the new place.
    int changed = 0;
    std::string prefix = oldRoot + "/";
    mapPaths([&](const std::string& path) {
        if (path.compare(0, prefix.size(), prefix) != 0 || existsOnDisk(path)) return path;
        std::string moved = newRoot + path.substr(oldRoot.size());
        if (!existsOnDisk(moved)) return path;
        ++changed;
        return moved;
    });
    return changed;
}

void Project::rescaleMenus(Size from, Size to) {
    if (!(from.width > 0 && from.height > 0) || from == to) return;
    double k = std::min(to.height / from.height, to.width / from.width);
    double dx = (to.width - from.width * k) / 2;
    double dy = (to.height - from.height * k) / 2;

    for (DiscMenu& menu : menus.mut()) {
        for (MenuElement& e : menu.elements.mut()) {
            e.frame = scaledFrame(e.frame, k, dx, dy);
            if (TextStyle* style = e.kind.textStyle()) style->size *= k;
            if (e.caption) e.caption->size *= k;
            e.captionGap *= k;
            if (e.effects) e.effects = e.effects->scaled(k);
        }
    }
    if (!photoshop) return;
    for (PhotoshopFile& file : photoshop->mut()) {
        for (PhotoshopLayer& layer : file.layers) {
            layer.frame = scaledFrame(layer.frame, k, dx, dy);
            if (TextStyle* style = layer.kind.textStyle()) style->size *= k;
            if (layer.effects) layer.effects = layer.effects->scaled(k);
        }
    }
}

} // namespace tamber
