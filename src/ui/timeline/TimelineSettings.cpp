#include "ui/timeline/TimelineSettings.h"

#include <QSettings>

namespace tamber::ui::TimelineSettings {

namespace {

QSettings settings() { return QSettings(QStringLiteral("Tamber"), QStringLiteral("Tamber")); }

} // namespace

double autoChapterMinutes() { return settings().value(QStringLiteral("autoChapterMinutes"), 5.0).toDouble(); }
void setAutoChapterMinutes(double minutes) { settings().setValue(QStringLiteral("autoChapterMinutes"), minutes); }
bool autoChapterAtScenes() { return settings().value(QStringLiteral("autoChapterAtScenes"), false).toBool(); }
void setAutoChapterAtScenes(bool on) { settings().setValue(QStringLiteral("autoChapterAtScenes"), on); }

} // namespace tamber::ui::TimelineSettings
