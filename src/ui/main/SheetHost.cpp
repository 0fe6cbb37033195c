#include "ui/main/SheetHost.h"

#include "editor/AppModel.h"
#include "ui/theme/Fonts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace tamber::ui {

namespace {

size_t slot(Sheet which) { return size_t(which); }

// What a sheet shows until its content arrives: its title and Cancel.
QWidget* placeholder(Sheet which, const std::function<void()>& dismiss) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    auto* title = new QLabel(SheetHost::title(which), content);
    title->setFont(themeFont(15, QFont::Bold));
    column->addWidget(title);
    column->addSpacing(60);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, content);
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, content, dismiss);
    column->addWidget(buttons);
    content->setMinimumWidth(420);
    return content;
}

} // namespace

SheetHost::SheetHost(AppModel& model, BuildController& builder, QWidget* window)
    : QObject(window), model_(model), builder_(builder), window_(window) {
    connect(&model_.window(), &WindowState::showBuildChanged, this, [this] { follow(Sheet::build); });
    connect(&model_.window(), &WindowState::showNewMenuChanged, this, [this] { follow(Sheet::newMenu); });
    connect(&model_.window(), &WindowState::showSlideshowImportChanged, this,
            [this] { follow(Sheet::slideshowImport); });
    connect(&model_.window(), &WindowState::showChangeTypeChanged, this, [this] { follow(Sheet::changeType); });
    connect(&model_.window(), &WindowState::showConnectionsChanged, this, [this] { follow(Sheet::connections); });
    for (Sheet which : sheets) follow(which);
}

SheetHost::~SheetHost() {
    for (auto& dialog : open_) delete dialog.data();
}

QDialog* SheetHost::sheet(Sheet which) const { return open_[slot(which)]; }

QString SheetHost::title(Sheet which) {
    switch (which) {
    case Sheet::build: return QStringLiteral("Build Disc");
    case Sheet::newMenu: return QStringLiteral("New Menu");
    case Sheet::slideshowImport: return QStringLiteral("New Slideshow");
    case Sheet::changeType: return QStringLiteral("Change Disc Type");
    case Sheet::connections: return QStringLiteral("Connections");
    }
    return {};
}

bool SheetHost::flag(Sheet which) const {
    switch (which) {
    case Sheet::build: return model_.window().showBuild();
    case Sheet::newMenu: return model_.window().showNewMenu();
    case Sheet::slideshowImport: return model_.window().showSlideshowImport();
    case Sheet::changeType: return model_.window().showChangeType();
    case Sheet::connections: return model_.window().showConnections();
    }
    return false;
}

void SheetHost::setFlag(Sheet which, bool shown) {
    switch (which) {
    case Sheet::build: return model_.window().setShowBuild(shown);
    case Sheet::newMenu: return model_.window().setShowNewMenu(shown);
    case Sheet::slideshowImport: return model_.window().setShowSlideshowImport(shown);
    case Sheet::changeType: return model_.window().setShowChangeType(shown);
    case Sheet::connections: return model_.window().setShowConnections(shown);
    }
}

void SheetHost::follow(Sheet which) {
    if (flag(which)) open(which);
    else close(which);
}

void SheetHost::open(Sheet which) {
    if (sheet(which)) return;
    auto* dialog = new QDialog(window_->window());
    dialog->setObjectName(QStringLiteral("sheet"));
    dialog->setWindowTitle(title(which));
    dialog->setWindowModality(Qt::WindowModal);
    QWidget* content = EditorPanes::sheet(which, model_, builder_);
    if (!content) content = placeholder(which, [this, which] { setFlag(which, false); });
    auto* fill = new QVBoxLayout(dialog);
    fill->setContentsMargins(0, 0, 0, 0);
    // A sheet is as big as its content: it grows and shrinks as rows come and go.
    fill->setSizeConstraint(QLayout::SetFixedSize);
    fill->addWidget(content);
    // Escape or the close button: the sheet is dismissed, which clears its flag.
    connect(dialog, &QDialog::finished, this, [this, which] { setFlag(which, false); });
    open_[slot(which)] = dialog;
    dialog->show();
}

void SheetHost::close(Sheet which) {
    QPointer<QDialog> dialog = std::exchange(open_[slot(which)], nullptr);
    if (!dialog) return;
    dialog->disconnect(this);
    dialog->hide();
    dialog->deleteLater();
}

} // namespace tamber::ui
