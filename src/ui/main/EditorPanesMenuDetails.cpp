// The inspectors of a menu, of some of its elements and of a Photoshop document.
#include "ui/main/EditorPanes.h"

#include "ui/details/ElementDetails.h"
#include "ui/details/MenuDetails.h"
#include "ui/details/PhotoshopDetails.h"

namespace tamber::ui::EditorPanes {

QWidget* menuDetails(AppModel& model, const InspectorLogic::Subject& subject) {
    switch (subject.kind) {
    case Selection::Kind::menu: return new MenuInspector(model, subject.index);
    case Selection::Kind::elements: return new ElementInspector(model, subject.index, subject.selection.elements);
    case Selection::Kind::photoshop: return new PhotoshopInspector(model, subject.selection.id);
    default: return nullptr;
    }
}

} // namespace tamber::ui::EditorPanes
