#include "ui/bench/AccessibilityAudit.h"

#include "ui/theme/NavySlider.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>

#include <set>

namespace tamber::uitest {

namespace {

using Roles = std::set<QAccessible::Role>;

// The roles a control of this kind may have; empty for a kind the audit does not know, which
// must then at least not be a bare widget.
Roles rolesOfKind(QWidget* w) {
    using R = QAccessible::Role;
    if (qobject_cast<QScrollBar*>(w)) return {R::ScrollBar};
    if (qobject_cast<QAbstractSlider*>(w) || qobject_cast<ui::NavySlider*>(w)) return {R::Slider};
    if (qobject_cast<QCheckBox*>(w)) return {R::CheckBox};
    if (qobject_cast<QRadioButton*>(w)) return {R::RadioButton};
    // A checkable button (a segment, a disclosure) is a toggle button, which Qt names a check box.
    // A checkable button is a check box, or one of N (a radio button); a menu button that picks a
    // value is a combo box.
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->menu()          ? Roles{R::ButtonMenu, R::ComboBox}
               : b->isCheckable() ? Roles{R::CheckBox, R::RadioButton}
                                  : Roles{R::PushButton};
    if (auto* b = qobject_cast<QToolButton*>(w))
        return b->isCheckable() ? Roles{R::CheckBox} : Roles{R::Button, R::ButtonMenu, R::ButtonDropDown, R::PushButton};
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isCheckable() ? Roles{R::CheckBox, R::RadioButton, R::PushButton} : Roles{R::PushButton, R::Button};
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return {R::EditableText};
    if (qobject_cast<QComboBox*>(w)) return {R::ComboBox};
    if (qobject_cast<QAbstractSpinBox*>(w)) return {R::SpinBox};
    if (qobject_cast<QAbstractItemView*>(w)) return {R::List, R::Table, R::Tree};
    if (qobject_cast<QTabBar*>(w)) return {R::PageTabList};
    return {};
}

bool reachable(QWidget* w) { return w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w); }

// A widget that stands in for its parent's focus (the line edit of a spin box) is audited as
// the parent.
bool focusStandIn(QWidget* w) {
    for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
        if (up->focusProxy() == w) return true;
    return false;
}

QString describe(QWidget* w) {
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) text += " \"" + w->objectName() + "\"";
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return text + QStringLiteral(" at (%1, %2)").arg(at.x()).arg(at.y());
}

} // namespace

QStringList auditAccessibility(QWidget* window) {
    QStringList problems;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window) || !reachable(w) || focusStandIn(w)) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!iface) {
            problems << describe(w) + ": no accessible interface";
            continue;
        }
        if (iface->text(QAccessible::Name).trimmed().isEmpty()) problems << describe(w) + ": no accessible name";
        const Roles roles = rolesOfKind(w);
        if (roles.empty()) {
            if (iface->role() == QAccessible::Client)
                problems << describe(w) + ": a painted control without an accessible interface of its own";
        } else if (!roles.count(iface->role())) {
            problems << describe(w) + QStringLiteral(": role %1 is not that of its kind").arg(int(iface->role()));
        }
    }
    return problems;
}

QStringList auditFocusMarks(QWidget* window, const QList<QWidget*>& exempt) {
    QStringList problems;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (exempt.contains(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || focusStandIn(w)) continue;
        if (qobject_cast<QScrollBar*>(w) || w->rect().isEmpty()) continue;
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        const QImage plain = w->grab().toImage();
        w->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([w] { return w->hasFocus(); }, 1000)) {
            problems << describe(w) + ": takes no focus";
            continue;
        }
        if (w->grab().toImage() == plain) problems << describe(w) + " \"" + w->accessibleName() + "\": shows no focus mark";
    }
    return problems;
}

} // namespace tamber::uitest
