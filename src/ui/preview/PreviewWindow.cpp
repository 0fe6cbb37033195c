#include "ui/preview/PreviewWindow.h"

#include "editor/AppModel.h"
#include "ui/theme/TamberWindowShade.h"

#include <QVBoxLayout>

namespace tamber::ui {

PreviewWindow::PreviewWindow(AppModel& model, QWidget* parent) : QWidget(parent, Qt::Window), model_(model) {
    setObjectName(QStringLiteral("preview"));
    setWindowTitle(QStringLiteral("Preview Disc"));
    resize(defaultWidth, defaultHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new TamberWindowShade(this));
    connect(&model_, &AppModel::previewRequestChanged, this, [this] { ++restarts_; });
}

} // namespace tamber::ui
