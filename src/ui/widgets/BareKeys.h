#pragma once
// Single key presses without modifiers in the editor window (I, O and M on the timeline, the
// space bar in the slideshow viewer), which menu shortcuts cannot express and which must never
// fire while the user types, nor take Space from a focused button or pull-down that Space presses. A view attaches a table from keys to handlers; while the view is
// shown, an application event filter offers each suitable key press to the table, and a handler
// that answers true takes the press. Each attachment has its own filter and table.
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace tamber::ui {

class BareKeys : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool()>;
    // Keys are one lower-case character as typed without modifiers: "i", " ".
    using Table = std::map<QString, Handler>;

    // Attaches the table to the view; the attachment lives as long as the view.
    static BareKeys* attach(QWidget* view, Table keys);

    // The table in effect, so the handlers see the view's latest state.
    void setKeys(Table keys) { keys_ = std::move(keys); }
    bool isInstalled() const { return installed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BareKeys(QWidget* view, Table keys);
    void install();
    void remove();
    bool offer(QObject* receiver, QEvent* event);

    QWidget* view_;
    Table keys_;
    bool installed_ = false;
};

} // namespace tamber::ui
