/*
 * Each call opens the stored settings anew and reads or writes one key, so no value is kept here
 * between calls, and the fallbacks 5.0 and false apply while a key is unset.
 */
#include "ui/timeline/TimelineSettings.h"

#include "editor/StoredSettings.h"

namespace tamber::ui::TimelineSettings {

namespace Key = StoredSettings::Key;

double autoChapterMinutes() { return StoredSettings::open().value(Key::autoChapterMinutes, 5.0).toDouble(); }
void setAutoChapterMinutes(double minutes) { StoredSettings::open().setValue(Key::autoChapterMinutes, minutes); }
bool autoChapterAtScenes() { return StoredSettings::open().value(Key::autoChapterAtScenes, false).toBool(); }
void setAutoChapterAtScenes(bool on) { StoredSettings::open().setValue(Key::autoChapterAtScenes, on); }

} // namespace tamber::ui::TimelineSettings
