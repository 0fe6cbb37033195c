#pragma once
// The part of the main window under the pointer; the status bar picks its tip by it.
namespace tamber {

enum class InfoArea { none, toolbar, media, menus, viewer, timeline, inspector };

} // namespace tamber
