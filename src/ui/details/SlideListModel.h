#pragma once
// The rows of a slideshow's "Slides" list, one per slide in playing order. It keeps the copy of
// the slideshow it last showed and emits row-level changes, so the list view draws only the rows
// in sight however many pictures the slideshow has. A row's picture is asked for, off the main
// thread, when the row is first drawn; whether its file is there is looked up then too.
#include "model/Slideshow.h"
#include "editor/PictureLoads.h"
#include "ui/models/KeyedRows.h"

#include <QImage>

#include <optional>
#include <string>
#include <unordered_map>

namespace tamber {
class EditorPools;
}

namespace tamber::ui {

class SlideListModel : public KeyedRows {
    Q_OBJECT
public:
    static constexpr int thumbnailSide = 120;

    // What the delegate draws for a slide.
    struct Row {
        QString title;        // "2. Beach.jpg"
        bool missing = false; // the title in red: the picture file is not there
        QString length;       // the slide's own length; empty: the slideshow's
        QString placeholder;  // the slideshow's length, shown while the slide has none of its own
        QString fit;          // "Same", "Fill" or "Fit"
        bool earlier = false; // it can move one place earlier (it is not the first)
        bool removable = false; // it is not the only slide
        QImage thumb;         // null until loaded, or when the file cannot be read
    };

    explicit SlideListModel(EditorPools& pools, QObject* parent = nullptr);

    // Shows the slides of the slideshow (none: no rows).
    void show(const Slideshow* slideshow);
    const Slideshow* slideshow() const { return shown_ ? &*shown_ : nullptr; }
    const Slide& slide(int row) const { return shown_->slides.at(size_t(row)); }
    Row row(int row) const;
    // Whether the row's picture has come (possibly as none).
    bool thumbnailAnswered(int row) const;

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static QString fitName(SlideFit fit);
    // "Length of slide 3": the name of the row's length field.
    static QString lengthName(int row);

private:
    struct Thumb {
        bool answered = false;
        QImage picture;
    };
    // The row without its picture and without looking at its file.
    Row words(int row) const;
    void askThumbnail(const std::string& path) const;
    void arrived(const std::string& path, QImage picture);

    EditorPools& pools_;
    std::optional<Slideshow> shown_;
    // By picture file: a slideshow may show one picture several times.
    mutable std::unordered_map<std::string, Thumb> thumbs_;
    MainThreadMailbox mailbox_{this};
};

} // namespace tamber::ui
