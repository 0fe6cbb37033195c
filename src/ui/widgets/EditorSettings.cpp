#include "ui/widgets/EditorSettings.h"

#include <QSettings>

namespace tamber::ui::EditorSettings {

namespace {

QSettings settings() { return QSettings(QStringLiteral("Tamber"), QStringLiteral("Tamber")); }

} // namespace

double timelineHeight() { return settings().value(QStringLiteral("timelineHeight"), 0.0).toDouble(); }
void setTimelineHeight(double height) { settings().setValue(QStringLiteral("timelineHeight"), height); }

bool showSafeArea() { return settings().value(QStringLiteral("showSafeArea"), false).toBool(); }
void setShowSafeArea(bool shown) { settings().setValue(QStringLiteral("showSafeArea"), shown); }
bool showButtons() { return settings().value(QStringLiteral("showButtons"), true).toBool(); }
void setShowButtons(bool shown) { settings().setValue(QStringLiteral("showButtons"), shown); }

} // namespace tamber::ui::EditorSettings
