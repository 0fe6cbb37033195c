#pragma once
// The pictures the sheets show while they are open (slide thumbnails, template cards, saved
// templates' thumbnails), made off the main thread on the editor's pools, each handed back
// through the asking view's mailbox, which drops it once the view has gone.
#include "platform/MainThread.h"

#include <QImage>

#include <filesystem>
#include <functional>

namespace tamber {
class EditorPools;
}

namespace tamber::PictureLoads {

using Done = std::function<void(QImage picture)>;

// The picture file through the shared picture cache, its longer side at most `max` pixels; a
// null picture when it does not decode.
void thumbnail(EditorPools& pools, MainThreadMailbox::Post post, const std::filesystem::path& file, int max, Done done);
// Any picture work, one item at a time in the order asked (the cards of the New Menu sheet).
void drawing(EditorPools& pools, MainThreadMailbox::Post post, std::function<QImage()> work, Done done);
// Frames of a picture that plays (the slideshow viewer), one at a time in the order asked, on a
// worker of their own so a sheet's drawings never hold them up.
void frame(EditorPools& pools, MainThreadMailbox::Post post, std::function<QImage()> work, Done done);

} // namespace tamber::PictureLoads
