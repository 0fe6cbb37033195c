#pragma once
// A picture choice on the start screen: its label on one or two lines, painted; one of a row of
// radio buttons that screen readers read as such.
#include <QAbstractButton>
#include <QStringList>

namespace tamber::ui {

class ChoiceButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ChoiceButton(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The label as painted: two lines, each shortened with "…" only when the button is too narrow.
    QStringList shownLines() const;
    static QStringList lines(const QString& label);
    // How wide a choice must be to show the label without shortening it.
    static int widthFor(const QString& label);

    static constexpr int height = 40;
    static constexpr int padding = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tamber::ui
