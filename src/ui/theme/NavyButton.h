#pragma once
// The theme's push button: white title (and an optional symbol before it) on navy, blue when
// lit, red when prominent; 26 pixels high. It draws itself, so the style sheet never reaches it.
#include <QAbstractButton>

class QPainter;

namespace tamber::ui {

class NavyButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int fixedHeight = 26;

    explicit NavyButton(const QString& title, const QString& symbol = {}, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    QString symbol() const { return symbol_; }
    // The lit state: filled with the theme's blue.
    void setOn(bool on);
    bool isOn() const { return on_; }
    void setProminent(bool prominent);
    bool isProminent() const { return prominent_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paint(QPainter& p) const;
    void showFullTitleWhenShort();

    QString symbol_;
    bool on_ = false;
    bool prominent_ = false;
};

} // namespace tamber::ui
