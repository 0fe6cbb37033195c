#pragma once
// What the preview's keys, mouse and remote ask of the disc player. The window hands them to its
// simulator; tests stand a counting stand-in in its place.
#include "model/PlayTarget.h"
#include "render/ArrowKeys.h"

namespace tamber::ui {

class PreviewCommands {
public:
    virtual ~PreviewCommands() = default;
    virtual void press(Direction direction) = 0;
    virtual void enter() = 0;
    virtual void saveResume() = 0;
    virtual void perform(const PlayTarget& target) = 0;
    virtual void togglePause() = 0;
    virtual void audioKey() = 0;
    virtual void subtitleKey() = 0;
    virtual void popUpKey() = 0;
    virtual void popUpEnter() = 0;
    virtual void skip(bool forward) = 0;
    virtual void number(int n) = 0;
    virtual void stop() = 0;
};

} // namespace tamber::ui
