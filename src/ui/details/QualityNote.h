#pragma once
// One sentence at the end of a video's "File" section: whether its picture goes onto the disc
// unchanged or is re-encoded, and why. Hidden until the file's stream facts have been gathered
// in the background (keyed by its path; a gathering for a file no longer shown is dropped), then
// drawn again from the project, the copy-or-encode verdict and the bit-rate plan on every change.
#include "editor/MediaLookups.h"
#include "model/Project.h"

#include <QWidget>

#include <string>

class QLabel;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class QualityNote : public QWidget {
    Q_OBJECT
public:
    QualityNote(AppModel& model, UUID media, QWidget* parent = nullptr);
    // Follows another media item from now on: hidden until its file's facts are in.
    void showMedia(UUID media);

    bool checked() const { return checked_; }
    QString sentence() const;

signals:
    void shown();

private:
    void refresh();

    AppModel& model_;
    UUID media_;
    std::string path_;
    bool checked_ = false;
    bool started_ = false;
    unsigned run_ = 0;
    QLabel* symbol_;
    QLabel* text_;
    MainThreadMailbox mailbox_{this};
};

} // namespace tamber::ui
