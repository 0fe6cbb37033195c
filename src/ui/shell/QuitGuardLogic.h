#pragma once
// The one question every way of quitting passes (Quit, closing the last window, logging out):
// a running build is only stopped once quitting really goes ahead, so answering Cancel to the
// save question leaves both the build and the application running.
#include <functional>

namespace tamber {

struct QuitGuard {
    // "Keep Building" is the first button; any other answer but "Stop and Quit" keeps building.
    static constexpr int stopAndQuit = 1;

    std::function<bool()> building;      // a disc is being built
    std::function<int()> askAboutBuild;  // the alert; the index of the button pressed
    std::function<bool()> confirmSave;   // the save question; false when the user cancelled
    std::function<void()> stopBuild;     // cancels the build and ends its child processes
    std::function<void()> bringBackMain; // shows the main window again

    // True when the application may quit now.
    bool mayQuit() const {
        const bool wasBuilding = building();
        if (wasBuilding && askAboutBuild() != stopAndQuit) {
            bringBackMain();
            return false;
        }
        if (!confirmSave()) {
            bringBackMain();
            return false;
        }
        if (wasBuilding) stopBuild();
        return true;
    }
};

} // namespace tamber
