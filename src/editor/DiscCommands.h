#pragma once
// The disc as a whole in the open document: its type, converted duplicates, and the label and
// cover. Defined in DiscCommandsType.cpp, DiscCommandsDuplicate.cpp and DiscCommandsArt.cpp.
#include "editor/AppModel.h"
#include "platform/WorkPool.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tamber {

class DiscCommands {
public:
    explicit DiscCommands(AppModel& document) : document_(document) {}

    // Converts the open project to another disc kind or picture, in one undo step.
    void changeDiscType(DiscFormat to, TVStandard standard, std::optional<bool> progressive);
    // " Main has more than the 18 buttons a SD DVD menu can have: ..." or empty.
    static std::string tooManyButtons(const Project& project);
    // Saves, then copies the project's Assets into a new folder beside it on a worker and
    // returns; the converted copy is then written and opened on the main thread. Throws what
    // saving or making the folder throws; later failures reach `done` as a sentence (none on
    // success, and no call at all when the open project changed meanwhile). The share copied
    // so far is the window state's duplicating().
    using Finished = std::function<void(const std::optional<std::string>& error)>;
    void duplicate(DiscFormat as, TVStandard standard, std::optional<bool> progressive, Finished done = {});
    // Returns when every copy started so far has ended (tests, quitting).
    void waitForDuplicates();

    void makeDiscArt();
    // The label PDF of the open project (none without a project file).
    std::optional<std::filesystem::path> discArtFile() const;
    // Returns when every label requested so far is written (tests, quitting).
    void waitForDiscArt();

private:
    AppModel& document_;
    WorkPool art_{1, Priority::Build}; // label PDFs, one at a time
    WorkPool duplicates_{1, Priority::Build}; // Assets copies of converted duplicates
};

} // namespace tamber
