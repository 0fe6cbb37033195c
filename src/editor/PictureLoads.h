#pragma once
// The pictures the sheets show while they are open (slide thumbnails, template cards, saved
// templates' thumbnails), made off the main thread on workers the editor owns, each handed back
// through the asking view's mailbox, which drops it once the view has gone.
#include "platform/MainThread.h"

#include <QImage>

#include <filesystem>
#include <functional>

namespace tamber::PictureLoads {

using Done = std::function<void(QImage picture)>;

// The picture file through the shared picture cache, its longer side at most `max` pixels; a
// null picture when it does not decode.
void thumbnail(MainThreadMailbox::Post post, const std::filesystem::path& file, int max, Done done);
// Any picture work, one item at a time in the order asked (the cards of the New Menu sheet).
void drawing(MainThreadMailbox::Post post, std::function<QImage()> work, Done done);
// Frames of a picture that plays (the slideshow viewer), one at a time in the order asked, on a
// worker of their own so a sheet's drawings never hold them up.
void frame(MainThreadMailbox::Post post, std::function<QImage()> work, Done done);
// Returns when every load asked for so far has been made (tests).
void waitForAll();

} // namespace tamber::PictureLoads
