#pragma once
// The drawn remote control at the right of the preview: Title and Menu, the direction pad with OK,
// chapter skips and play/pause, Stop, Audio and Subtitle, the Blu-ray pop-up key, "Eject &
// Reinsert", and a line saying which keys do the same.
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace tamber {
class DiscSimulator;
}

namespace tamber::ui {

class PreviewCommands;

class RemoteControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 170;
    static constexpr const char* help = "Arrows, Return, Esc (Menu), Space, 1–9, A (Audio), S (Subtitle), P (Pop-up) "
                                        "and , . (chapters) work too; click buttons on the screen.";

    // `commands` gives where the buttons send their commands; `restart` ejects and reinserts.
    RemoteControl(std::function<PreviewCommands*()> commands, std::function<void()> restart, QWidget* parent = nullptr);

    // The simulator whose pause state and disc kind the remote shows.
    void setSimulator(DiscSimulator* simulator);
    // A button by its accessible name ("Up", "Pop-up Menu", "Eject & Reinsert"), or none.
    QAbstractButton* button(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    std::function<PreviewCommands*()> commands_;
    QPointer<DiscSimulator> sim_;
    QAbstractButton* playPause_;
    QAbstractButton* popUp_;
};

} // namespace tamber::ui
