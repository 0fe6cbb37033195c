#pragma once
// The editor window's stored user settings, per user and shared by every project: the timeline
// height the user dragged to (0: automatic), and the viewer's safe-area and button outlines.
namespace tamber::ui::EditorSettings {

double timelineHeight();
void setTimelineHeight(double height);

// Whether the viewer draws the title-safe area (default no) and the buttons' outlines (default yes).
bool showSafeArea();
void setShowSafeArea(bool shown);
bool showButtons();
void setShowButtons(bool shown);

} // namespace tamber::ui::EditorSettings
