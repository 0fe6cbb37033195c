#pragma once
// Rules of the New Slideshow, New Menu and Change Disc Type sheets that need no widget: the
// names they propose, the texts of their figures, when their buttons work, and how the picture
// choice follows the disc kind.
#include "model/Project.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace tamber::ui::SheetLogic {

// ---- New Slideshow
// "Slideshow " and one more than the project's slideshows.
std::string slideshowName(const std::optional<Project>& project);
// "7 pictures, in this order:"
QString pictureCount(size_t pictures);
// "5.0 s", whatever the locale.
QString slideLength(double seconds);

// ---- New Menu
inline bool isFirstMenu(const std::optional<Project>& project) { return !project || project->menus.empty(); }
// "Main Menu" for the first menu, else "Menu " and one more than the project's menus.
std::string menuName(const std::optional<Project>& project);
// The name a new menu is made with: the typed one, or "Menu" when it is empty (blanks stay).
inline std::string madeName(const std::string& typed) { return typed.empty() ? "Menu" : typed; }
// Background kinds of the plain look.
enum class BackgroundKind { colour = 0, picture = 1, video = 2 };
// "Create Menu" waits for a file only for the plain look with a picture or video background.
bool canCreateMenu(bool plainLook, BackgroundKind kind, bool hasFile);
// The note that no buttons will be made: buttons are asked for and there is no media.
bool noMediaNote(bool wantsButtons, const std::optional<Project>& project);
// The key of a saved template's card: "user:" and its id in upper case.
std::string userKey(const UUID& id);

// ---- Change Disc Type
// The kinds offered: all five in order but the project's own.
std::vector<DiscFormat> offeredFormats(const std::optional<Project>& project);
// The picture moved to another kind: film becomes NTSC off Blu-ray, and progressive stays only
// where the standard has a progressive choice on the kind.
PictureChoice adapted(PictureChoice picture, DiscFormat to);
struct Start {
    DiscFormat format = DiscFormat::bluray;
    PictureChoice picture{TVStandard::pal, false};
};
// Where the sheet starts for the project: DVD for any Blu-ray kind, else HD Blu-ray, with the
// project's own picture adapted to it.
Start start(const std::optional<Project>& project);

} // namespace tamber::ui::SheetLogic
