#pragma once
// The timeline's two stored user settings: the minutes between automatic chapters (default 5)
// and whether automatic chapters move onto scene changes (default no).
namespace tamber::ui::TimelineSettings {

double autoChapterMinutes();
void setAutoChapterMinutes(double minutes);
bool autoChapterAtScenes();
void setAutoChapterAtScenes(bool on);

} // namespace tamber::ui::TimelineSettings
