#pragma once
// A clock that ticks once a second while started: the start screen's countdown runs on one, and
// tests drive a hand-turned one instead of waiting.
#include <QObject>
#include <QTimer>

namespace tamber::ui {

class Ticker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void ticked();
};

// The real one: a timer of one second.
class SecondTicker : public Ticker {
    Q_OBJECT

public:
    explicit SecondTicker(QObject* parent = nullptr);
    void start() override;
    void stop() override;

private:
    QTimer timer_;
};

} // namespace tamber::ui
