#include "ui/widgets/StoredField.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

namespace tamber::ui {

StoredField::StoredField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, [this] { typing_ = true; });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (returning_ || hasFocus()) {
            store(text());
            return;
        }
        // Only an entry typed since the field last showed the stored value is stored on leaving:
        // a field of an inspector that is being replaced shows an old value and must not write it.
        if (!typing_) return;
        typing_ = false;
        // Stored as the event loop turns, so that a field whose inspector or window is going away
        // (which takes the focus too) stores nothing into an owner that is half gone; the next
        // click still finds the value stored.
        leftWith_ = text();
        QTimer::singleShot(0, this, [this] { settle(); });
    });
}

void StoredField::settle() {
    if (!leftWith_) return;
    const QString typed = *leftWith_;
    leftWith_.reset();
    store(typed);
}

void StoredField::showStored(const QString& text) {
    // The same stored text again: the field's own change, or a refresh for something else.
    if (hasFocus() && text == stored_) return;
    stored_ = text;
    // A new stored value (an undo, say) replaces whatever was being typed.
    typing_ = false;
    putBack();
}

void StoredField::store(const QString& typed) {
    typing_ = false;
    emit left(typed);
    // The owner has stored the entry meanwhile (or refused it): the field shows what is
    // stored, ready to be typed over when it keeps the focus (Return).
    const bool changed = putBack();
    if (hasFocus() && (changed || selectAfterReturn_)) selectAll();
}

bool StoredField::putBack() {
    if (text() == stored_) return false;
    const QSignalBlocker block(this);
    setText(stored_);
    return true;
}

bool StoredField::event(QEvent* event) {
    // Escape with an entry to give back is the field's, not the window's (a sheet's Cancel).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && text() != stored_) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void StoredField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        returning_ = true;
        QLineEdit::keyPressEvent(event);
        returning_ = false;
        return;
    }
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    typing_ = false;
    putBack();
    event->accept();
}

void StoredField::focusOutEvent(QFocusEvent* event) {
    // editingFinished, and with it the owner's write, comes first; then the stored value shows.
    QLineEdit::focusOutEvent(event);
    putBack();
}

TextField::TextField(QWidget* parent) : StoredField(parent) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        expectStored(form_ ? form_(text) : text);
        emit typed(text);
    });
}

std::optional<double> readNumber(const QString& text, const QLocale& locale) {
    const QString typed = text.trimmed();
    bool ok = false;
    double value = locale.toDouble(typed, &ok);
    if (!ok) value = QLocale::c().toDouble(typed, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString numberText(double value, const QLocale& locale, int decimals) {
    if (!std::isfinite(value)) value = 0;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(value, 'f', decimals);
    if (decimals > 0) {
        // 12.50 reads 12.5 and 12.00 reads 12.
        const QString point = plain.decimalPoint();
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    if (text == "-0") text = "0";
    return text;
}

NumberField::NumberField(const QString& accessibleName, int width, int decimals, QWidget* parent)
    : StoredField(parent), decimals_(decimals) {
    setAccessibleName(accessibleName);
    // As wide as asked, narrower when the column is.
    setMaximumWidth(width);
    setMinimumWidth(std::min(width, 36));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    selectAfterReturn_ = true;
    connect(this, &StoredField::left, this, &NumberField::commit);
    showStored(numberText(value_, locale(), decimals_));
}

void NumberField::setValue(double value) {
    value_ = value;
    showStored(numberText(value, locale(), decimals_));
}

void NumberField::commit(const QString& entry) {
    const auto typed = readNumber(entry, locale());
    // A refused entry leaves the value as it was; a number goes to the owner, which stores it
    // (clamped or unchanged) and shows it through setValue at once.
    if (typed) emit committed(*typed);
}

} // namespace tamber::ui
