#pragma once
// The start screen's own painted buttons: the card of a disc kind, a picture choice, the blue
// filled buttons (Create, Load Last Project) and the row of a recent project. Each is a
// QAbstractButton, so it takes the focus, answers Space and tells its name to screen readers.
#include <QAbstractButton>
#include <QStringList>

namespace tamber::ui {

class DiscCard : public QAbstractButton {
    Q_OBJECT

public:
    DiscCard(const QString& title, const QString& symbol, const QString& description, QWidget* parent = nullptr);
    void setSizeLine(const QString& line);
    QSize sizeHint() const override { return {200, 210}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_, description_, sizeLine_;
};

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

// Filled with the theme's blue and outlined in navy: Create (36 high) and Load Last Project (30).
class BlueButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        int height, padding, radius, outline, textPixels;
    };
    static constexpr Look create{36, 22, 8, 3, 15};
    static constexpr Look loadLast{30, 14, 7, 2, 13};

    BlueButton(const QString& text, const QString& symbol, Look look, QWidget* parent = nullptr);
    void setFillOpacity(double opacity);
    double fillOpacity() const { return fillOpacity_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    Look look_;
    double fillOpacity_ = 1;
};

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
