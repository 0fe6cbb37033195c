#pragma once
// Small helpers of the DVD authoring tests: the sentence a build step fails with, and menu
// buttons made of one white shape.
#include "outcome/BuildError.h"
#include "model/Project.h"

#include <functional>
#include <string>

namespace tamber::test {

// The BuildError sentence the step throws; empty when it succeeds.
inline std::string buildFailure(const std::function<void()>& step) {
    try {
        step();
    } catch (const BuildError& e) {
        return e.what();
    }
    return "";
}

// Adds a button made of one white rectangle element at the frame.
inline void addShapeButton(DiscMenu& menu, Rect frame, PlayTarget target = PlayTarget::stop()) {
    MenuElement e;
    e.kind = ElementKind::shape(RGBA{1, 1, 1, 1}, 0);
    e.frame = frame;
    menu.elements.push_back(e);
    MenuButton b;
    b.elementIDs = {e.id};
    b.target = target;
    menu.buttons.push_back(b);
}

// "Main": three buttons one under another, playing the first title, the second, and all.
inline DiscMenu threeButtonMenu(const Project& project) {
    DiscMenu menu;
    menu.name = "Main";
    addShapeButton(menu, {100, 100, 300, 60}, PlayTarget::media(project.media[0].id));
    addShapeButton(menu, {100, 220, 300, 60}, PlayTarget::media(project.media[1].id));
    addShapeButton(menu, {100, 340, 300, 60}, PlayTarget::playAll());
    return menu;
}

} // namespace tamber::test
