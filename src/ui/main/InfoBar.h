#pragma once
// The strip along the bottom of the editor window: a note while files import, the latest status
// sentence for 8 seconds (with the bell) or else a summary of what is selected, and a tip for the
// part of the window under the pointer. It edits nothing; it reads the model once a second while
// it is shown and whenever the model changes. Its clock can be handed in, so tests move time.
#include "ui/main/InfoBarLogic.h"

#include <QWidget>

#include <functional>

class QTimer;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class InfoBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 30;
    using Clock = std::function<InfoBarLogic::TimePoint()>;

    // Without a clock it reads the wall clock.
    explicit InfoBar(AppModel& model, Clock clock = {}, QWidget* parent = nullptr);

    // Reads the model again; the once-a-second refresh calls it.
    void refresh();

    bool showingStatus() const { return showingStatus_; }
    QString importingText() const { return importing_; }
    // The status sentence or the summary, as shown (before any cutting to fit).
    QString mainText() const { return main_; }
    QString tipText() const { return tip_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AppModel& model_;
    Clock clock_;
    QTimer* ticks_;
    bool showingStatus_ = false;
    QString importing_, main_, tip_;
    // A status sentence was set since the last refresh: one said again (a second save) is news
    // to assistive tools as well.
    bool newStatus_ = false;
    int spin_ = 0;  // the spinner's step while files import
};

} // namespace tamber::ui
