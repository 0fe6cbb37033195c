/*
 * Builds a fixed-height bar with the project's name above a backdrop that takes the rest of the
 * height. The constructor lays out the widgets once, and afterwards only the name label changes.
 * Each projectChanged signal leads to refresh, which reads the name from the model.
 */
#include "ui/main/EditorFrame.h"

#include "editor/AppModel.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/TamberTitle.h"
#include "ui/theme/TamberWindowShade.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamber::ui {

EditorFrame::EditorFrame(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("editorFrame"));
    setAccessibleName(QStringLiteral("Editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("editorTopBar"));
    bar->setFixedHeight(52);
    // A plain child widget does not paint its palette's Window colour unless this is set, so the
    // bar's colour depends on it.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, tamberTopBar);
    bar->setPalette(palette);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(18, 0, 18, 0);
    name_ = new QLabel(bar);
    name_->setFont(themeFont(15, QFont::Bold));
    barRow->addWidget(name_);
    barRow->addStretch();
    column->addWidget(bar);

    // The panes of the editor fill this backdrop; until then it carries the wordmark.
    auto* shade = new TamberWindowShade(this);
    auto* middle = new QVBoxLayout(shade);
    middle->addWidget(new TamberTitle(60, 1.0 / 30, shade), 0, Qt::AlignCenter);
    column->addWidget(shade, 1);
    connect(&model_, &AppModel::projectChanged, this, &EditorFrame::refresh);
    // The signal reports later changes only, so the first name is read here.
    refresh();
}

void EditorFrame::refresh() {
    // Without an open project the label is emptied, so no old name stays.
    const auto& project = model_.openProject();
    name_->setText(project ? QString::fromStdString(project->name) : QString());
}

} // namespace tamber::ui
