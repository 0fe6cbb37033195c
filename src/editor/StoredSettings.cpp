/*
 * Opens the settings under one fixed organisation and application name.
 */
#include "editor/StoredSettings.h"

namespace tamber::StoredSettings {

QSettings open() { return QSettings(QStringLiteral("Tamber"), QStringLiteral("Tamber")); }

} // namespace tamber::StoredSettings
