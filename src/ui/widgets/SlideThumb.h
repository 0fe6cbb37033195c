#pragma once
// The small picture of one slide: a black box with corners rounded by 3 pixels, filled by the
// picture (cropped, proportions kept) once it has loaded off the main thread through the shared
// picture cache at no more than 120 pixels. A file that cannot be read leaves the box black;
// a new file drops the load of the old one. The caller sets the size.
#include "editor/PictureLoads.h"

#include <QImage>
#include <QWidget>

#include <filesystem>

namespace tamber {
class EditorPools;
}

namespace tamber::ui {

class SlideThumb : public QWidget {
    Q_OBJECT
public:
    static constexpr int largestSide = 120;

    SlideThumb(EditorPools& pools, const std::filesystem::path& file, QWidget* parent = nullptr);

    void setFile(const std::filesystem::path& file);
    const std::filesystem::path& file() const { return file_; }
    // The picture loaded for the current file; null until it has loaded, or when it cannot be.
    const QImage& picture() const { return picture_; }

signals:
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();

    EditorPools& pools_;
    std::filesystem::path file_;
    QImage picture_;
    unsigned generation_ = 0;
    MainThreadMailbox mailbox_{this};
};

} // namespace tamber::ui
