#pragma once
// Small projects for the simulator's tests: titles with a probed length, menus of shape buttons.
#include "model/Project.h"

#include <string>

namespace tamber::test {

inline MediaItem video(const std::string& name, double seconds, const std::string& path = "/no/such/title.mp4") {
    MediaItem item;
    item.name = name;
    item.path = path;
    item.info.codec = "h264";
    item.info.width = 320;
    item.info.height = 240;
    item.info.fps = 25;
    item.info.duration = seconds;
    return item;
}

inline MediaItem slideshow(const std::string& name, int slides, double slideLength) {
    MediaItem item;
    item.name = name;
    item.kind = MediaKind::slideshow;
    item.info.codec = "Slideshow";
    Slideshow show;
    show.slideLength = slideLength;
    show.transition = Transition::none;
    for (int i = 0; i < slides; ++i) show.slides.push_back(Slide{UUID::random(), "/slide.png", std::nullopt, std::nullopt});
    item.slideshow = show;
    return item;
}

// Appends a button made of one shape element at the frame; returns its id.
inline UUID addButton(DiscMenu& menu, Rect frame, PlayTarget target) {
    MenuElement e;
    e.kind = ElementKind::shape(RGBA{1, 1, 1, 1}, 0);
    e.frame = frame;
    menu.elements.push_back(e);
    MenuButton b;
    b.name = "Button " + std::to_string(menu.buttons.size() + 1);
    b.elementIDs = {e.id};
    b.target = target;
    menu.buttons.push_back(b);
    return b.id;
}

inline DiscMenu menuNamed(const std::string& name) {
    DiscMenu menu;
    menu.name = name;
    return menu;
}

} // namespace tamber::test
