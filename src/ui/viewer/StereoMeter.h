#pragma once
// A stereo level meter: two bars (left, right) and a dB scale showing the measured sound at the
// time its source gives, redrawn at most 30 times a second while shown. MeterFor fetches the
// envelope of one sound file for it; without an envelope it is dimmed and says it is measuring.
#include "editor/ViewerMedia.h"

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class StereoMeter : public QWidget {
    Q_OBJECT
public:
    using Time = std::function<double()>;

    static constexpr double dimmed = 0.45;
    static constexpr int redrawInterval = 34; // ms: at most 30 redraws a second

    explicit StereoMeter(QWidget* parent = nullptr);

    void setEnvelope(std::optional<AudioEnvelope> envelope);
    const std::optional<AudioEnvelope>& envelope() const { return envelope_; }
    void setGain(double gain) { gain_ = gain; }
    void setTime(Time time) { time_ = std::move(time); }
    // The opacity it draws at: 1 with an envelope, dimmed without.
    double drawnOpacity() const { return envelope_ ? 1.0 : dimmed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Layout;
    Layout layout() const;
    const QPixmap& still(const Layout& at);
    void paintLit(QPainter& p, const QRectF& bar, double rms, double peak) const;
    void paintScale(QPainter& p, const QRectF& scale) const;
    void follow();

    // What does not move with the sound (frame, unlit bars, scale, labels), drawn once a size.
    QPixmap still_;
    double stillOpacity_ = -1;
    std::optional<AudioEnvelope> envelope_;
    double gain_ = 0;
    Time time_;
    QTimer redraw_;
};

// The meter of one sound file: shows its kept envelope at once, or empties and measures it on a
// worker; a result for a path no longer shown is dropped.
class MeterFor : public StereoMeter {
    Q_OBJECT
public:
    MeterFor(AppModel& model, QWidget* parent = nullptr);
    void setPath(const std::filesystem::path& path);
    const std::filesystem::path& path() const { return path_; }

private:
    AppModel& model_;
    std::filesystem::path path_;
    bool pathSet_ = false;
};

} // namespace tamber::ui
