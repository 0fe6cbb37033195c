#pragma once
// Small helpers of the DVD authoring tests: the sentence a build step fails with, and menu
// buttons made of one white shape.
#include "build/BuildError.h"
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

} // namespace tamber::test
