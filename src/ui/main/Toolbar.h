#pragma once
// The editor window's toolbar strip: the wordmark, the disc badge naming the project and its
// disc kind, Import Media, New Menu, the capacity meter, Preview Disc and Build Disc, over the red
// glow of the top bar. A click on the strip that no control takes selects nothing, so the
// inspector shows the project.
#include <QWidget>

#include <functional>

class QLabel;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class CapacityMeter;
class NavyButton;

class Toolbar : public QWidget {
    Q_OBJECT
public:
    // `openPreview` brings up the preview window.
    Toolbar(AppModel& model, std::function<void()> openPreview, QWidget* parent = nullptr);

    QWidget* badge() const { return badge_; }
    QString badgeName() const;
    QString badgeLine() const;
    CapacityMeter* meter() const { return meter_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();
    NavyButton* addButton(const QString& title, const QString& symbol, const std::function<void()>& action);

    AppModel& model_;
    std::function<void()> openPreview_;
    QWidget* badge_;
    QLabel* name_;
    QLabel* line_;
    CapacityMeter* meter_;
};

} // namespace tamber::ui
