#include "ui/bench/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

namespace tamber::uitest {

namespace {

constexpr int slack = 1;  // rounding of fractional text widths

QString describe(QWidget* w, QWidget* root) {
    QString text = QString::fromLatin1(w->metaObject()->className());
    QString shown;
    if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text();
    if (shown.isEmpty()) shown = w->accessibleName();
    if (!shown.isEmpty()) text += " \"" + shown.left(60) + "\"";
    const QRect at(w->mapTo(root, QPoint(0, 0)), w->size());
    return text + QStringLiteral(" at (%1, %2) %3×%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
}

// The scroll bars and viewports of scroll areas are the areas' own parts, not controls.
bool partOfAScrollArea(QWidget* w) {
    if (qobject_cast<QScrollBar*>(w)) return true;
    auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w;
}

bool hasVisibleChildWidgets(QWidget* w) {
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && c->isVisible()) return true;
    return false;
}

// Controls are what a user reads or works: texts, buttons, fields, sliders, and painted leaves.
bool isControl(QWidget* w) {
    if (qobject_cast<QLabel*>(w)) return !qobject_cast<QLabel*>(w)->text().isEmpty();
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractSlider*>(w))
        return true;
    return w->focusPolicy() != Qt::NoFocus || !hasVisibleChildWidgets(w);
}

QString shownText(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->textFormat() == Qt::RichText ? QString() : l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return {};
}

// Where the widget is cut: by the sides of a scrolling viewport, or by any edge of another
// widget it sits in.
QString cutBy(QWidget* w, QWidget* root) {
    QRect own(w->mapTo(root, QPoint(0, 0)), w->size());
    for (QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
        const QRect box(up->mapTo(root, QPoint(0, 0)), up->size());
        auto* area = qobject_cast<QAbstractScrollArea*>(up->parentWidget());
        const bool viewport = area && area->viewport() == up;
        const bool across = own.left() < box.left() - slack || own.right() > box.right() + slack;
        const bool down = own.top() < box.top() - slack || own.bottom() > box.bottom() + slack;
        if (across || (down && !viewport))
            return QStringLiteral("outside %1 (%2, %3) %4×%5")
                .arg(viewport ? QStringLiteral("its scroll area's viewport") : QString::fromLatin1(up->metaObject()->className()))
                .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
        if (up == root) break;
        // A scrolled body may be taller than its viewport, which is what the area scrolls: above
        // the viewport only the part in view counts.
        if (viewport) {
            own = own.intersected(box);
            if (own.isEmpty()) break;
        }
    }
    return {};
}

QString problemOf(QWidget* w, QWidget* root) {
    if (const QString cut = cutBy(w, root); !cut.isEmpty()) return cut;
    const QString text = shownText(w);
    auto* label = qobject_cast<QLabel*>(w);
    if (label && label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + slack)
            return QStringLiteral("wrapped text %1 px high where it needs %2").arg(label->height()).arg(needed);
        return {};
    }
    const bool shortened = !text.isEmpty() && w->sizeHint().width() > w->width() + slack;
    if (shortened && w->toolTip().isEmpty())
        return QStringLiteral("shortened to %1 of %2 px without a tooltip").arg(w->width()).arg(w->sizeHint().width());
    // Fields and lists scroll their own content.
    if (shortened || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractScrollArea*>(w)) return {};
    // A least size the owner set stands before the style's.
    const QSize least(w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width(),
                      w->minimumHeight() > 0 ? w->minimumHeight() : w->minimumSizeHint().height());
    if (!text.isEmpty() && w->height() + slack < least.height())
        return QStringLiteral("%1 px high, under the %2 it needs").arg(w->height()).arg(least.height());
    if (text.isEmpty() && (w->width() + slack < least.width() || w->height() + slack < least.height()))
        return QStringLiteral("squeezed under its least size %1×%2").arg(least.width()).arg(least.height());
    return {};
}

} // namespace

QStringList layoutProblems(QWidget* root) {
    QStringList problems;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
        if (partOfAScrollArea(w) || !isControl(w)) continue;
        if (const QString problem = problemOf(w, root); !problem.isEmpty())
            problems << describe(w, root) + ": " + problem;
    }
    return problems;
}

} // namespace tamber::uitest
