/*
 * Gives status bars one extra accessible child that carries the last sentence, and sends the
 * events for it. setStatusText changes the label, then announces the name and passes the words to
 * tellSentence, which stores them in the bar's SentenceAccessible and raises a show event.
 * sentenceOf makes that child on first need and is shared by the event path and the child lookups
 * of StatusBarAccessible, so both deal with the same object.
 */
#include "ui/theme/StatusLine.h"

#include "ui/theme/RadioAccessible.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QWindow>

namespace tamber::ui {

namespace {

const char* const statusProperty = "tamberStatusLine";

// The last sentence of a status bar: a notification with the sentence as its name, there while
// the bar is shown and has said something. It has no object of its own, so it lives in the
// accessibility cache under its id until its bar goes.
class SentenceAccessible : public QAccessibleInterface {
public:
    explicit SentenceAccessible(QWidget* line) : line_(line) {}

    // The guarded pointer turns null when the bar is destroyed, so an interface still held by its
    // id reports itself invalid instead of reaching a dead widget.
    bool isValid() const override { return line_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return line_ ? line_->window()->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return line_ ? QAccessible::queryAccessibleInterface(line_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? sentence : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return line_ ? QRect(line_->mapToGlobal(QPoint(0, 0)), line_->size()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        // An empty sentence leaves the child in the tree but invisible, so the child count stays
        // the same whether or not the bar has spoken.
        state.invisible = sentence.isEmpty() || !line_ || !line_->isVisible();
        state.readOnly = true;
        return state;
    }

    QString sentence;

private:
    QPointer<QWidget> line_;
};

// Finds the bar's sentence by the id kept in `told`, or makes and registers one. The id is looked
// up in the cache each time because the interface may have been deleted there; a new one then
// replaces the old id.
SentenceAccessible* sentenceOf(QWidget* line) {
    static QHash<const QWidget*, QAccessible::Id> told;
    if (const QAccessible::Id id = told.value(line))
        if (auto* known = static_cast<SentenceAccessible*>(QAccessible::accessibleInterface(id))) return known;
    auto* made = new SentenceAccessible(line);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(made);
    // Connected once per bar, even when its sentence is made again. The handler takes the entry
    // out of the table, so a later widget at the same address doesn't inherit the id.
    if (!told.contains(line))
        QObject::connect(line, &QObject::destroyed, [line] {
            if (const QAccessible::Id gone = told.take(line)) QAccessible::deleteAccessibleInterface(gone);
        });
    told.insert(line, id);
    return made;
}

class StatusLineAccessible : public StatusBarAccessible {
public:
    explicit StatusLineAccessible(QLabel* line) : StatusBarAccessible(line) {}
    QString text(QAccessible::Text t) const override {
        // The name is the words on show, even when the label has an accessible name of its own.
        if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return StatusBarAccessible::text(t);
    }
};

QAccessibleInterface* statusFactory(const QString&, QObject* object) {
    auto* line = qobject_cast<QLabel*>(object);
    if (!line || !line->property(statusProperty).toBool()) return nullptr;
    return new StatusLineAccessible(line);
}

} // namespace

StatusBarAccessible::StatusBarAccessible(QWidget* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

int StatusBarAccessible::childCount() const { return QAccessibleWidget::childCount() + 1; }

QAccessibleInterface* StatusBarAccessible::child(int index) const {
    // The sentence comes after the real children: with two child widgets they are 0 and 1, and it
    // is 2. indexOfChild must give the same place.
    if (index == QAccessibleWidget::childCount()) return sentenceOf(widget());
    return QAccessibleWidget::child(index);
}

int StatusBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child && child == sentenceOf(widget())) return QAccessibleWidget::childCount();
    return QAccessibleWidget::indexOfChild(child);
}

void makeStatusLine(QLabel* line) {
    static const bool installed = [] {
        QAccessible::installFactory(statusFactory);
        return true;
    }();
    (void)installed;
    // The mark goes on before the old interface is dropped, since statusFactory checks it at the
    // next query.
    line->setProperty(statusProperty, true);
    remakeAccessible(line);
}

void setStatusText(QLabel* line, const QString& text) {
    if (line->text() == text) return;
    line->setText(text);
    // A label without a name of its own tells its new words itself; told twice, they are spoken
    // twice.
    if (!line->accessibleName().isEmpty()) announceName(line);
    tellSentence(line, text);
}

void announceName(QObject* object) {
    if (!QAccessible::isActive() || !object) return;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void tellSentence(QWidget* line, const QString& sentence) {
    if (!line) return;
    SentenceAccessible* told = sentenceOf(line);
    // Stored even while no assistive tool is listening, so one that starts later can still read
    // it.
    told->sentence = sentence;
    if (!QAccessible::isActive() || sentence.isEmpty()) return;
    // The event is built from the interface because the sentence has no QObject to name; its
    // registered id identifies it.
    QAccessibleEvent shown(told, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace tamber::ui
