#pragma once
// The Font list: the families offered that this machine has (or that the font resolver maps to
// one it has), asked of the editor's lookup pool once per run; empty until the answer is in.
#include "editor/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace tamber::ui {

class FontList : public QObject {
    Q_OBJECT
public:
    static FontList& shared();
    // Asks the editor for the list unless it is known, or already asked of this editor (a
    // question whose editor went before answering is asked again of the next).
    void ask(AppModel& model);
    // None until the answer is in (then ready() is emitted).
    const std::optional<QStringList>& fonts() const { return fonts_; }

signals:
    void ready();

private:
    FontList() = default;
    MainThreadMailbox mailbox_{this};
    QPointer<AppModel> asked_;
    std::optional<QStringList> fonts_;
};

} // namespace tamber::ui
