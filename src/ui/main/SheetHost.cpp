#include "ui/main/SheetHost.h"

#include "editor/AppModel.h"
#include "ui/main/EditorFocus.h"
#include "ui/sheets/BuildSheet.h"
#include "ui/sheets/ChangeDiscTypeSheet.h"
#include "ui/sheets/ConnectionsSheet.h"
#include "ui/sheets/NewMenuSheet.h"
#include "ui/sheets/SlideshowImportSheet.h"

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

namespace tamber::ui {

namespace {

size_t slot(Sheet which) { return size_t(which); }

// A sheet's content. It closes itself by clearing its flag in the model.
QWidget* sheetContent(Sheet which, AppModel& model, BuildController& builder) {
    switch (which) {
    case Sheet::build: return new BuildSheet(model, builder);
    case Sheet::newMenu: return new NewMenuSheet(model);
    case Sheet::slideshowImport: return new SlideshowImportSheet(model);
    case Sheet::changeType: return new ChangeDiscTypeSheet(model);
    case Sheet::connections: return new ConnectionsSheet(model);
    }
    return nullptr;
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
    for (auto& opened : open_) delete opened.dialog.data();
}

QDialog* SheetHost::sheet(Sheet which) const { return open_[slot(which)].dialog; }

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
    QWidget* content = sheetContent(which, model_, builder_);
    // The control a sheet gives the focus as it is made: moving the content into the dialog
    // takes the focus away, so it is given back once the sheet shows.
    QPointer<QWidget> first = content->focusWidget();
    auto* fill = new QVBoxLayout(dialog);
    fill->setContentsMargins(0, 0, 0, 0);
    // A sheet is as big as its content: it grows and shrinks as rows come and go.
    fill->setSizeConstraint(QLayout::SetFixedSize);
    fill->addWidget(content);
    // Escape or the close button: the sheet is dismissed, which clears its flag.
    connect(dialog, &QDialog::finished, this, [this, which] { setFlag(which, false); });
    QWidget* before = QApplication::focusWidget();
    open_[slot(which)] = {dialog, before && before->window() == window_->window() ? before : nullptr,
                          model_.selection()};
    dialog->show();
    if (first) first->setFocus(Qt::OtherFocusReason);
}

void SheetHost::close(Sheet which) {
    const Open opened = std::exchange(open_[slot(which)], {});
    if (!opened.dialog) return;
    opened.dialog->disconnect(this);
    opened.dialog->hide();
    opened.dialog->deleteLater();
    giveFocusBack(opened.before, opened.selected);
}

// The window gets its keys back as the sheet goes; this says where. What the sheet made is
// selected by now, and the next step is on it: a new menu is edited on its canvas.
void SheetHost::giveFocusBack(QWidget* before, const Selection& selectedBefore) {
    if (model_.selection() != selectedBefore && EditorFocus::toSelection(window_, model_.selection())) return;
    if (EditorFocus::canTake(before)) return before->setFocus(Qt::OtherFocusReason);
    EditorFocus::toStart(window_);
}

} // namespace tamber::ui
