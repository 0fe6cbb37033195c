/*
 * Puts questions to the user in modal Qt dialogs and passes a few requests on to the desktop. Each
 * dialog is a local of the call that shows it, and exec() holds that call until the user answers
 * while events keep running. The file panels share one path: describe() sets up the dialog, the
 * method sets its mode, and chosen() runs it and turns the answer into paths. A cancelled dialog
 * comes back as -1, none or an empty list.
 */
#include "ui/shell/WidgetPrompter.h"

#include "editor/NativePath.h"
#include "ui/shell/WindowFit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace tamber::ui {

namespace fs = std::filesystem;

namespace {

// Escape closes the alert with no button pressed, whatever the buttons are called.
class Alert : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // With several buttons, all of ActionRole, QMessageBox finds no escape button and would
        // ignore the key. reject() ends exec() with none of them clicked, which alert() reports as
        // -1.
        if (event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

QString text(const std::string& s) { return QString::fromStdString(s); }

QStringList filtersOf(const Panel& panel) {
    QStringList filters;
    for (const std::string& filter : panel.filters) filters << text(filter);
    return filters;
}

// Qt's own dialog (the same dark look everywhere) with the panel's message as a line under its
// controls, where its grid has room for one.
void describe(QFileDialog& dialog, const Panel& panel) {
    // Set before the layout is looked up: a native dialog has no Qt grid to add the message to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(text(panel.title.empty() ? panel.message : panel.title));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && !panel.message.empty()) {
        auto* message = new QLabel(text(panel.message), &dialog);
        message->setObjectName(QStringLiteral("panelMessage"));
        message->setWordWrap(true);
        // rowCount() is one past the last row, so in a grid of rows 0 to 3 the message goes into
        // row 4, across all its columns.
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (!panel.folder.empty()) dialog.setDirectory(text(panel.folder.string()));
    if (!panel.filters.empty()) dialog.setNameFilters(filtersOf(panel));
}

std::vector<fs::path> chosen(QFileDialog& dialog) {
    std::vector<fs::path> files;
    if (dialog.exec() != QDialog::Accepted) return files;
    for (const QString& file : dialog.selectedFiles()) files.push_back(NativePath::fromShown(file));
    return files;
}

} // namespace

// Returns null when no window is active and there is no main window; the dialog then has no
// parent.
QWidget* dialogParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    return WindowFit::window();
}

WidgetPrompter::WidgetPrompter(std::function<void(const fs::path&)> openProject)
    : openProject_(std::move(openProject)) {}

int WidgetPrompter::alert(const std::string& message, const std::string& informative,
                          const std::vector<std::string>& buttons) {
    Alert box(dialogParent());
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Tamber"));
    box.setText(text(message));
    box.setInformativeText(text(informative));
    // Kept in the caller's order, so the place in this list is the answer: of Save, Cancel and
    // Don't Save, the third gives 2.
    std::vector<QPushButton*> pressed;
    for (const std::string& title : buttons) {
        // All share one role because the button box groups buttons by role in the platform's
        // order, which would break the order given.
        QPushButton* button = box.addButton(text(title), QMessageBox::ActionRole);
        if (title == "Don't Save") button->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
        pressed.push_back(button);
    }
    if (!pressed.empty()) box.setDefaultButton(pressed.front());
    box.exec();
    for (size_t i = 0; i < pressed.size(); ++i)
        if (box.clickedButton() == pressed[i]) return int(i);
    return -1;
}

// Gives the field's text only for the first button; another button, Escape or closing the window
// gives none. An emptied field still gives an empty string, so that answer differs from none.
std::optional<std::string> WidgetPrompter::askText(const std::string& message, const std::string& informative,
                                                   const std::vector<std::string>& buttons,
                                                   const std::string& initial) {
    QDialog box(dialogParent());
    box.setWindowTitle(QStringLiteral("Tamber"));
    auto* column = new QVBoxLayout(&box);
    auto* title = new QLabel(text(message), &box);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* info = new QLabel(text(informative), &box);
    info->setWordWrap(true);
    column->addWidget(info);
    auto* field = new QLineEdit(text(initial), &box);
    field->setAccessibleName(text(message));
    field->setFixedSize(260, 24);
    field->selectAll();
    column->addWidget(field);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Stays -1 when the dialog closes without a button. The lambdas below refer to this local, so
    // it has to outlive exec().
    int pressed = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* button = new QPushButton(text(buttons[i]), &box);
        if (i == 0) button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, &box, [&box, &pressed, i] {
            pressed = int(i);
            // Every button accepts, so the dialog's result says nothing about the choice; the
            // index alone tells the buttons apart.
            box.accept();
        });
        row->addWidget(button);
    }
    column->addLayout(row);
    field->setFocus();
    box.exec();
    if (pressed != 0) return std::nullopt;
    return field->text().toStdString();
}

std::optional<fs::path> WidgetPrompter::chooseFile(const std::string& message) {
    const auto files = openFiles({.message = message});
    if (files.empty()) return std::nullopt;
    return files.front();
}

std::vector<fs::path> WidgetPrompter::openFiles(const Panel& panel) {
    QFileDialog dialog(dialogParent());
    describe(dialog, panel);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(panel.several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    return chosen(dialog);
}

std::optional<fs::path> WidgetPrompter::chooseFolder(const Panel& panel) {
    QFileDialog dialog(dialogParent());
    describe(dialog, panel);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const auto folders = chosen(dialog);
    if (folders.empty()) return std::nullopt;
    return folders.front();
}

std::optional<fs::path> WidgetPrompter::saveLocation(const Panel& panel) {
    QFileDialog dialog(dialogParent());
    describe(dialog, panel);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(text(panel.name));
    const auto files = chosen(dialog);
    if (files.empty()) return std::nullopt;
    return files.front();
}

void WidgetPrompter::beep() { QApplication::beep(); }

void WidgetPrompter::endTextEditing() {
    // A line edit delivers its text (editingFinished) when it loses the focus.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
}

bool WidgetPrompter::openFile(const fs::path& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(text(file.string())));
}

void WidgetPrompter::openURL(const std::string& address) {
    // StrictMode makes a malformed address an invalid URL instead of having Qt repair it.
    QDesktopServices::openUrl(QUrl(text(address), QUrl::StrictMode));
}

void WidgetPrompter::bringForward() {
    QWidget* main = WindowFit::window();
    if (!main) return;
    main->show();
    main->raise();
    main->activateWindow();
}

void WidgetPrompter::openProject(const fs::path& file) {
    // The constructor's default is an empty function, and calling that would throw.
    if (openProject_) openProject_(file);
}

void WidgetPrompter::showEdited(bool edited) {
    // Marks every top-level window whose name begins with "main", not just the first one, which
    // WindowFit::window() returns. Qt shows the mark where the title holds the [*] placeholder.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName().startsWith(QLatin1String("main"))) window->setWindowModified(edited);
}

} // namespace tamber::ui
