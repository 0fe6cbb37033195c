#pragma once
// Qt's own interface for a list view, handed everything but the list's own focus. Qt makes no
// list interface that can be subclassed, so the list's own one is asked for first (the factory
// steps aside while it is made) and kept for its rows, its table and its selection; the
// accessibility cache then gives this one out for the list. The cache holds several interfaces
// for one object (Qt adds a second itself for a widget first asked about while it was being
// made), gives out the newest and deletes them all when the object goes; only a debug build of
// Qt asserts that an object is cached once.
#include <QAccessibleInterface>
#include <QPointer>

class QAbstractItemView;

namespace tamber::ui {

class ListAccessible : public QAccessibleInterface {
public:
    ListAccessible(QAbstractItemView* view, QAccessibleInterface* inner);
    ~ListAccessible() override;

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override { return inner_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return inner_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return inner_->parent(); }
    QAccessibleInterface* child(int index) const override { return inner_->child(index); }
    int childCount() const override { return inner_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return inner_->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return inner_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { inner_->setText(t, text); }
    QRect rect() const override { return inner_->rect(); }
    QAccessible::Role role() const override { return inner_->role(); }
    QColor foregroundColor() const override { return inner_->foregroundColor(); }
    QColor backgroundColor() const override { return inner_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return inner_->interface_cast(type); }
    // The current row (or what is open over it) has the keys, not the list around it.
    QAccessible::State state() const override;

protected:
    QAbstractItemView* view() const { return view_; }
    QAccessibleInterface* inner() const { return inner_; }

private:
    QPointer<QAbstractItemView> view_;
    QAccessibleInterface* inner_;
    QAccessible::Id innerId_;
};

// Qt's own interface for the object, for a factory to wrap; null while one is being made (the
// factory that asked is then being asked itself, and must step aside) or when Qt has none.
QAccessibleInterface* qtOwnInterface(QObject* object);

} // namespace tamber::ui
