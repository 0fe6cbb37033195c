#pragma once
// The playhead, apart from the editor controller so that playback ticks redraw only the views
// that follow the playhead.
#include <QObject>

namespace tamber {

class Playback : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    double time() const { return time_; }
    // Stores a different time only, so equal writes do not wake the observers.
    void setTime(double time);

signals:
    void timeChanged();

private:
    double time_ = 0;
};

} // namespace tamber
