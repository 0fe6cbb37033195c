#pragma once
// A menu as the disc shows it, drawn for the windows off the main thread: its still picture
// (background and visible elements) and the lit picture of one button (its highlight mark filled
// with the highlight or activate colour). Both are one pixel per design unit; the views stretch
// them. Called on a worker with copies of the project and the menu.
#include "model/Project.h"

#include <QImage>

namespace tamber::ui::MenuPictures {

// The background (left transparent when it is a video, which plays under it) and every element
// that is not hidden, in stacking order.
QImage still(const Project& project, const DiscMenu& menu, bool videoUnder);

// The button's mark in the menu's highlight colour (activate colour when activated), on
// transparent; a null picture when the menu has no such button or it marks nothing.
QImage lit(const Project& project, const DiscMenu& menu, const std::optional<UUID>& button, bool activated);

} // namespace tamber::ui::MenuPictures
