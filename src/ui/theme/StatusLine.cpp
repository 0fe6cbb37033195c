#include "ui/theme/StatusLine.h"

#include "ui/theme/RadioAccessible.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace tamber::ui {

namespace {

const char* const statusProperty = "tamberStatusLine";

class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(QLabel* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* statusFactory(const QString&, QObject* object) {
    auto* line = qobject_cast<QLabel*>(object);
    if (!line || !line->property(statusProperty).toBool()) return nullptr;
    return new StatusLineAccessible(line);
}

} // namespace

void makeStatusLine(QLabel* line) {
    static const bool installed = [] {
        QAccessible::installFactory(statusFactory);
        return true;
    }();
    (void)installed;
    line->setProperty(statusProperty, true);
    remakeAccessible(line);
}

void setStatusText(QLabel* line, const QString& text) {
    if (line->text() == text) return;
    line->setText(text);
    // A label without a name of its own tells its new words itself; told twice, they are spoken
    // twice.
    if (!line->accessibleName().isEmpty()) announceName(line);
}

void announceName(QObject* object) {
    if (!QAccessible::isActive() || !object) return;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace tamber::ui
