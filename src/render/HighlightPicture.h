#pragma once
// The one grey picture that holds the highlight marks of all a menu's buttons, and its letterbox
// view for a 16:9 menu shown on a 4:3 set.
#include "model/Project.h"

#include <QImage>

namespace tamber {

// Every button's mark drawn at width × height; where marks overlap each pixel keeps the lighter.
QImage markPicture(const DiscMenu& menu, const Project& project, int width, int height);

// The picture squeezed without smoothing into the band between H / 8 black lines at the top and
// at the bottom: three quarters of its height, full width.
QImage letterboxPicture(const QImage& picture);

} // namespace tamber
