#pragma once
// The one process-wide "pause the viewer" call: the disc preview emits pauseAll each time it
// comes on screen, and every player of the editor's viewer pauses.
#include <QObject>

namespace tamber::ui {

class PauseSignal : public QObject {
    Q_OBJECT
public:
    static PauseSignal& shared();

signals:
    void pauseAll();
};

} // namespace tamber::ui
