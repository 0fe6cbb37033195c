#pragma once
// The row of a recent project on the start screen: its name, folder and summary, painted; a
// button whose description is the folder, for screen readers.
#include <QAbstractButton>

namespace tamber::ui {

class RecentRow : public QAbstractButton {
    Q_OBJECT

public:
    RecentRow(const QString& name, const QString& folder, QWidget* parent = nullptr);
    void setSummary(const QString& summary);
    const QString& summary() const { return summary_; }
    QSize sizeHint() const override { return {1060, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString folder_, summary_;
};

} // namespace tamber::ui
