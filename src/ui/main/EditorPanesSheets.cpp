// The sheets' contents: Build, New Menu, New Slideshow, Change Disc Type and connections.
#include "ui/main/EditorPanes.h"

#include "ui/sheets/BuildSheet.h"
#include "ui/sheets/ChangeDiscTypeSheet.h"
#include "ui/sheets/ConnectionsSheet.h"
#include "ui/sheets/NewMenuSheet.h"
#include "ui/sheets/SlideshowImportSheet.h"

namespace tamber::ui::EditorPanes {

QWidget* sheet(Sheet which, AppModel& model, BuildController& builder) {
    switch (which) {
    case Sheet::build: return new BuildSheet(model, builder);
    case Sheet::newMenu: return new NewMenuSheet(model);
    case Sheet::slideshowImport: return new SlideshowImportSheet(model);
    case Sheet::changeType: return new ChangeDiscTypeSheet(model);
    case Sheet::connections: return new ConnectionsSheet(model);
    }
    return nullptr;
}

} // namespace tamber::ui::EditorPanes
