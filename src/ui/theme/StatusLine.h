#pragma once
// Lines whose new words a screen reader speaks without the focus going there: a result ("Disc
// image ready."), a status. Such a line reads as a status bar, and each new sentence is told to
// assistive tools twice over: as a change of the bar's name (what live regions do on the web),
// and as a notification inside the bar that shows with the sentence, which is what a screen
// reader speaks (Orca drops a name change of anything but the focused object).
#include <QAccessibleWidget>

class QLabel;
class QObject;
class QString;
class QWidget;

namespace tamber::ui {

// Call before anything asks for the label's accessible interface (where it is made).
void makeStatusLine(QLabel* line);
// Sets the line's words and tells assistive tools when they changed.
void setStatusText(QLabel* line, const QString& text);
// Tells assistive tools that the object's name (its words) changed.
void announceName(QObject* object);
// Shows the notification inside the status bar `line` with the sentence; none for no words.
void tellSentence(QWidget* line, const QString& sentence);

// A status bar to assistive tools, with the notification of its last sentence as its last child.
class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(QWidget* line);
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
};

} // namespace tamber::ui
