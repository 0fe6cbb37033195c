#include "ui/details/FontList.h"

#include "editor/DetailsSupport.h"
#include "editor/EditorPools.h"
#include "ui/details/DetailsLogic.h"

#include <QCoreApplication>

namespace tamber::ui {

FontList& FontList::shared() {
    static FontList* list = [] {
        auto* l = new FontList;
        l->moveToThread(QCoreApplication::instance()->thread());
        return l;
    }();
    return *list;
}

void FontList::ask(AppModel& model) {
    if (fonts_ || asked_ == &model) return;
    asked_ = &model;
    // Asking fontconfig about twelve names can take a while on a cold cache: off the GUI thread.
    auto find = [] { return DetailsLogic::fontsPresent(&DetailsSupport::fontPresent); };
    model.pools().lookUp(mailbox_.poster(), std::move(find), [this](const QStringList& found) {
        fonts_ = found;
        emit ready();
    });
}

} // namespace tamber::ui
