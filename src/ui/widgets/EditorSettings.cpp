/*
 * Each getter and setter opens the stored settings afresh and reads or writes one key. Nothing is
 * cached here, and a getter answers with its fallback as long as no value has been stored.
 */
#include "ui/widgets/EditorSettings.h"

#include "editor/StoredSettings.h"

namespace tamber::ui::EditorSettings {

namespace Key = StoredSettings::Key;

double timelineHeight() { return StoredSettings::open().value(Key::timelineHeight, 0.0).toDouble(); }
void setTimelineHeight(double height) { StoredSettings::open().setValue(Key::timelineHeight, height); }

bool showSafeArea() { return StoredSettings::open().value(Key::showSafeArea, false).toBool(); }
void setShowSafeArea(bool shown) { StoredSettings::open().setValue(Key::showSafeArea, shown); }
bool showButtons() { return StoredSettings::open().value(Key::showButtons, true).toBool(); }
void setShowButtons(bool shown) { StoredSettings::open().setValue(Key::showButtons, shown); }

} // namespace tamber::ui::EditorSettings
