#include "ui/widgets/BareKeys.h"

#include "ui/widgets/BareKeysLogic.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tamber::ui {

namespace {

bool isTextField(const QWidget* w) {
    if (!w) return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    if (auto* edit = qobject_cast<const QTextEdit*>(w)) return !edit->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    return false;
}

// A button or pull-down that Space presses keeps it: the key is not the viewer's then. (A list
// keeps no use for it: the selection follows its current row.)
bool takesSpace(const QWidget* w) { return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w); }

} // namespace

BareKeys* BareKeys::attach(QWidget* view, Table keys) { return new BareKeys(view, std::move(keys)); }

BareKeys::BareKeys(QWidget* view, Table keys) : QObject(view), view_(view), keys_(std::move(keys)) {
    view_->installEventFilter(this);
    if (view_->isVisible()) install();
}

void BareKeys::install() {
    remove();
    qApp->installEventFilter(this);
    installed_ = true;
}

void BareKeys::remove() {
    if (!installed_) return;
    qApp->removeEventFilter(this);
    installed_ = false;
}

bool BareKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        if (event->type() == QEvent::Show) install();
        if (event->type() == QEvent::Hide) remove();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    return offer(watched, event);
}

bool BareKeys::offer(QObject* receiver, QEvent* event) {
    // A press travels from the window to the focus widget and on to its parents; it is offered
    // once, where it first reaches a widget.
    QWidget* focus = QApplication::focusWidget();
    QWidget* window = QApplication::activeWindow();
    if (receiver != (focus ? focus : window)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!BareKeysLogic::offered(key->modifiers(), key->isAutoRepeat(), window ? window->objectName() : QString(),
                                isTextField(focus) || (key->text() == QLatin1String(" ") && takesSpace(focus))))
        return false;
    const auto entry = keys_.find(BareKeysLogic::key(key->text()));
    if (entry == keys_.end() || key->text().isEmpty() || !entry->second) return false;
    return entry->second();
}

} // namespace tamber::ui
