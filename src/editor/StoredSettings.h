#pragma once
// The user's stored settings, per user and shared by every project and every running copy: Qt's
// settings file for "Tamber" (~/.config/Tamber/Tamber.conf). Every key the program stores is named
// here once, so no part of it opens the file its own way or reads a value under another name.
#include <QSettings>

namespace tamber::StoredSettings {

// The settings file, opened afresh: a value written through it reaches every later open.
QSettings open();

namespace Key {
// The editor: recent project files, newest first.
inline constexpr const char* recentProjects = "recentProjects";
// The start screen: where a new project goes, and the disc it was last made for.
inline constexpr const char* lastFolder = "lastFolder";
inline constexpr const char* lastFormat = "lastFormat";
inline constexpr const char* lastStandard = "lastStandard";
inline constexpr const char* lastProgressive = "lastProgressive";
// The editor window: where it stood, the timeline's dragged height (0: automatic), the viewer's
// outlines and the inspector's closed sections.
inline constexpr const char* editorFrame = "editorFrame";
inline constexpr const char* timelineHeight = "timelineHeight";
inline constexpr const char* showSafeArea = "showSafeArea";
inline constexpr const char* showButtons = "showButtons";
inline constexpr const char* inspectorClosedSections = "inspectorClosedSections";
// The timeline's automatic chapters.
inline constexpr const char* autoChapterMinutes = "autoChapterMinutes";
inline constexpr const char* autoChapterAtScenes = "autoChapterAtScenes";
// The Build sheet: what it makes, whether the work folder stays, and the burner last used.
inline constexpr const char* outputChoice = "outputChoice";
inline constexpr const char* keepWork = "keepWork";
inline constexpr const char* burner = "burner";
} // namespace Key

} // namespace tamber::StoredSettings
