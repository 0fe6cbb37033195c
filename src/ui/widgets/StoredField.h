#pragma once
// Text fields bound to a value the project (or a setting) stores. Every one of them behaves alike:
// - what the person types stays in the field while they type, whatever else is shown meanwhile;
// - leaving the field however (Return, Tab, a click elsewhere: Qt's editingFinished) hands the
//   entry on once (on Return at once, on losing the focus as the event loop next turns), and
//   the field then shows what was stored;
// - Escape gives back the stored value;
// - a stored value that changes under the field (undo, redo) is shown at once, focused or not.
// The field tells the two apart by remembering the stored text it last showed or expects: a
// refresh that brings that text again is the field's own change and leaves the typing alone.
#include <QLineEdit>
#include <QLocale>
#include <QSize>

#include <functional>
#include <optional>

namespace tamber::ui {

class StoredField : public QLineEdit {
    Q_OBJECT
public:
    explicit StoredField(QWidget* parent = nullptr);

    // The stored value as the field writes it.
    void showStored(const QString& text);
    const QString& storedText() const { return stored_; }
    // An entry left a moment ago and not yet handed on is handed on now: before whatever the
    // field stands for is taken away or replaced, so that it lands where it was typed.
    void settle();

signals:
    // The field was left (or Return pressed) with this text.
    void left(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The field's own write is about to store this text: the refresh that follows is not news.
    void expectStored(const QString& text) { stored_ = text; }
    // Hands the entry on, then shows what is stored.
    void store(const QString& typed);
    // Shows the stored text now, under a signal blocker; false when it showed already.
    bool putBack();

    bool selectAfterReturn_ = false; // a number is typed over whole

private:
    QString stored_;
    bool typing_ = false;    // typed into since the stored value last showed
    bool returning_ = false; // Return is being handled: the entry is stored at once
    std::optional<QString> leftWith_; // left with this entry, stored as the event loop turns
};

// A field whose every keystroke is written at once (names): `typed` carries the text; the text
// the project will hold for it is `storedForm` of it (the text itself unless set), so the refresh
// that follows a keystroke leaves the field as typed.
class TextField : public StoredField {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);
    void setStoredForm(std::function<QString(const QString&)> form) { form_ = std::move(form); }

signals:
    void typed(const QString& text);

private:
    std::function<QString(const QString&)> form_;
};

// The number a typed text asks for, in the locale's format or the C format; none when it is not
// a number or not finite ("nan", "inf", "-inf").
std::optional<double> readNumber(const QString& text, const QLocale& locale);
// The value in the locale's format with at most `decimals` decimals and no grouping; a value
// that is not finite reads 0.
QString numberText(double value, const QLocale& locale, int decimals);

// A number field: reports a number when it is left and the entry reads as a finite number; any
// other entry is refused and the field shows the stored value again.
class NumberField : public StoredField {
    Q_OBJECT
public:
    NumberField(const QString& accessibleName, int width, int decimals = 0, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return value_; }

signals:
    void committed(double value);

private:
    void commit(const QString& entry);
    QSize sizeHint() const override { return {maximumWidth(), QLineEdit::sizeHint().height()}; }

    double value_ = 0;
    int decimals_;
};

} // namespace tamber::ui
