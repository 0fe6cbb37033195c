#pragma once
// Which key presses the single-key tables of the editor window may take: none with Ctrl, Alt or
// Meta held (Shift and Caps Lock are fine), none on auto-repeat, none while a text field has
// the focus, and none outside the main window (its object name begins with "main").
#include <QString>
#include <Qt>

namespace tamber::ui::BareKeysLogic {

inline bool offered(Qt::KeyboardModifiers modifiers, bool autoRepeat, const QString& activeWindow, bool typing) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (!activeWindow.startsWith(QLatin1String("main"))) return false;
    return !typing && !autoRepeat;
}

// The table's key for a press: its text without modifiers, lower case.
inline QString key(const QString& text) { return text.toLower(); }

} // namespace tamber::ui::BareKeysLogic
