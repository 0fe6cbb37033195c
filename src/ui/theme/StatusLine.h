#pragma once
// Lines whose new words a screen reader speaks without the focus going there: a result ("Disc
// image ready."), a status. Such a label reads as a status bar, and each change of its words is
// told to assistive tools as a change of its name (what live regions do on the web).
class QLabel;
class QObject;
class QString;

namespace tamber::ui {

// Call before anything asks for the label's accessible interface (where it is made).
void makeStatusLine(QLabel* line);
// Sets the line's words and tells assistive tools when they changed.
void setStatusText(QLabel* line, const QString& text);
// Tells assistive tools that the object's name (its words) changed.
void announceName(QObject* object);

} // namespace tamber::ui
