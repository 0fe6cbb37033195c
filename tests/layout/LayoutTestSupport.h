/*
 * Builds projects and titles in memory and finds parts of a finished menu by name. Lengths and
 * picture sizes are written straight into the titles, so nothing has to be read from their made-up
 * paths.
 */
#pragma once
// Projects and titles for the layout tests.
#include "model/Project.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace tamber::test {

// A DVD PAL 16:9 project: design 1024 × 576, 18 buttons a menu.
inline Project dvdProject(DiscFormat format = DiscFormat::dvd) {
    Project project = Project::newProject("Holiday", format, TVStandard::pal, false);
    project.aspect = AspectRatio::wide;
    return project;
}

// `length` is what is left after the trim: a length of 60 with a trim-in of 20 gives a duration of
// 80 and an in-point of 20.
inline MediaItem video(const std::string& name, double length, std::vector<double> marks = {}, double trimIn = 0) {
    MediaItem item;
    item.name = name;
    item.kind = MediaKind::video;
    item.path = "/nonexistent/" + name + ".mp4";
    item.info.duration = trimIn + length;
    item.info.width = 720;
    item.info.height = 576;
    if (trimIn > 0) item.inPoint = trimIn;
    for (double t : marks) {
        Chapter chapter;
        chapter.time = t;
        item.chapters.push_back(chapter);
    }
    return item;
}

// A title with `starts` chapter starts, one every 30 s.
inline MediaItem chaptered(const std::string& name, int starts) {
    // Time 0 counts as a start but gets no mark: 3 starts give marks at 30 and 60 and a length of
    // 120.
    std::vector<double> marks;
    for (int i = 1; i < starts; ++i) marks.push_back(30.0 * i);
    return video(name, 30.0 * starts + 30, marks);
}

// Only for text elements, since the style pointer is dereferenced.
inline const TextStyle& words(const MenuElement& element) { return *element.kind.textStyle(); }

// The pointer leads into `menu`, so it must not outlive it; the first of equal names wins.
inline const MenuElement* named(const DiscMenu& menu, const std::string& name) {
    for (const MenuElement& element : menu.elements)
        if (element.name == name) return &element;
    return nullptr;
}

inline const MenuButton* buttonNamed(const DiscMenu& menu, const std::string& name) {
    for (const MenuButton& button : menu.buttons)
        if (button.name == name) return &button;
    return nullptr;
}

} // namespace tamber::test
