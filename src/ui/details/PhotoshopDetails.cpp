/*
 * Builds the inspector's rows for one imported Photoshop file once, then fills them from the open
 * project. The file is kept by id and looked up again at each refresh, which runs at the end of
 * the constructor and on projectChanged, so no pointer into the project outlives a call. The
 * buttons only call the model's commands; new state comes back through that signal. A refresh
 * starts a preview load only when the picture to show has changed, and a counter tells late
 * results from the newest one.
 */
#include "ui/details/PhotoshopDetails.h"

#include "editor/EditorPools.h"
#include "editor/ListPictures.h"
#include "editor/PhotoshopCommands.h"
#include "editor/PictureLoads.h"
#include "ui/details/DetailsLogic.h"
#include "ui/details/DetailsParts.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/NavyButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tamber::ui {

namespace P = DetailsParts;

namespace {

// Null with no project open, otherwise whatever psd() finds, so callers must check the result
// before use.
const PhotoshopFile* fileIn(const AppModel& model, const UUID& id) {
    const auto& project = model.openProject();
    return project ? project->psd(id) : nullptr;
}

// One line of the layer list. It is made empty and keeps no layer: show() writes every part that
// varies, so the same row can be filled again after a change.
class PhotoshopLayerRow : public QWidget {
public:
    explicit PhotoshopLayerRow(QWidget* parent) : QWidget(parent) {
        auto* line = P::row(6);
        setLayout(line);
        symbol = new QLabel(this);
        symbol->setFixedWidth(16);
        line->addWidget(symbol);
        name = new ElidedLabel(QString(), this);
        name->setFont(themeFont(11));
        line->addWidget(name);
        line->addStretch(1);
        tag = P::note(QString(), this, {}, 9);
        tag->setWordWrap(false);
        line->addWidget(tag);
    }
    void show(const PhotoshopLayer& layer) {
        // The order of the tests decides: a background layer gets the photo symbol even if its
        // kind is text.
        const QString s = layer.isBackground ? "photo" : layer.kind.isText() ? "textformat" : "square.on.square";
        symbol->setPixmap(QPixmap::fromImage(symbolImage(s, 12, secondaryText)));
        name->setText(QString::fromStdString(layer.name));
        setAccessibleName(QString::fromStdString(layer.name));
        P::setNoteColour(name, layer.hidden ? secondaryText : QColor(Qt::white));
        const QString t = DetailsLogic::layerTag(layer);
        tag->setText(t);
        // The colour goes by the tag's exact wording, so a change to the text "Drop area" in
        // DetailsLogic::layerTag has to be made here too.
        P::setNoteColour(tag, t == "Drop area" ? tamberBlue : secondaryText);
    }

private:
    QLabel* symbol;
    QLabel* name;
    QLabel* tag;
};

} // namespace

PhotoshopInspector::PhotoshopInspector(AppModel& model, UUID fileID, QWidget* parent)
    : QWidget(parent), model_(model), fileID_(fileID) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    preview_ = new PhotoshopPreview(this);
    column->addWidget(preview_);
    name_ = new ElidedLabel(QString(), this);
    name_->setFont(themeFont(13, QFont::DemiBold));
    column->addWidget(name_);

    QVBoxLayout* fileColumn = nullptr;
    auto* fileContent = P::columnWidget(&fileColumn, 4);
    file_ = new InfoRow(QStringLiteral("File"), QString(), fileContent);
    size_ = new InfoRow(QStringLiteral("Size"), QString(), fileContent);
    layerCount_ = new InfoRow(QStringLiteral("Layers"), QString(), fileContent);
    menus_ = new InfoRow(QStringLiteral("Menus"), QString(), fileContent);
    for (auto* row : {file_, size_, layerCount_, menus_}) fileColumn->addWidget(row);
    auto* make = new NavyButton(QStringLiteral("Make Menu from This File"), QStringLiteral("rectangle.grid.2x2"));
    make->setOn(true);
    connect(make, &NavyButton::clicked, this, [this] { model_.photoshop().makeMenuFromPhotoshop(fileID_); });
    auto* makeLine = P::row();
    makeLine->addWidget(make);
    makeLine->addStretch(1);
    fileColumn->addLayout(makeLine);
    fileColumn->addWidget(P::note(QStringLiteral(
        "The bottom layer becomes the background. Open the menu to choose which layers are on it and which are buttons.")));
    column->addWidget(new InspectorSection(QStringLiteral("File"), fileContent, this));

    layers_ = new Bound::RowColumn(2);
    column->addWidget(new InspectorSection(QStringLiteral("Layers (top first)"), layers_, this));
    column->addWidget(P::divider(this));
    auto* remove = new NavyButton(QStringLiteral("Remove from Project"), QStringLiteral("trash"));
    connect(remove, &NavyButton::clicked, this, [this] { model_.photoshop().deletePhotoshop(fileID_); });
    auto* removeLine = P::row();
    removeLine->addWidget(remove);
    removeLine->addStretch(1);
    column->addLayout(removeLine);

    connect(&model_, &AppModel::projectChanged, this, &PhotoshopInspector::refresh);
    refresh();
}

void PhotoshopInspector::refresh() {
    const PhotoshopFile* file = fileIn(model_, fileID_);
    DetailsParts::showWhilePresent(this, file != nullptr);
    if (!file) return;
    name_->setText(QString::fromStdString(file->name));
    // Only the last part of the path is shown: /discs/art/menu.psd gives menu.psd.
    file_->setValue(QString::fromStdString(std::filesystem::path(file->path).filename().string()));
    size_->setValue(DetailsLogic::sizeText(*file));
    layerCount_->setValue(DetailsLogic::layersText(*file));
    QStringList made;
    // A file was found above, so a project is open and needs no second check.
    for (const DiscMenu& m : model_.openProject()->menus)
        if (m.photoshop == file->id) made << QString::fromStdString(m.name);
    menus_->setVisible(!made.isEmpty());
    menus_->setValue(made.join(", "));

    // The file holds its layers from the bottom up, so they are copied in reverse: bottom, middle,
    // top become top, middle, bottom. The keys and rows below share this order.
    std::vector<PhotoshopLayer> top(file->layers.rbegin(), file->layers.rend());
    QStringList keys;
    for (const auto& l : top) keys << QString::fromStdString(l.id.text());
    layers_->sync(keys, [&](int) { return new PhotoshopLayerRow(nullptr); });
    // The keys carry ids only, so a renamed or hidden layer keeps its key; its row is brought up
    // to date here. The cast holds because the factory above makes nothing but PhotoshopLayerRow.
    for (size_t i = 0; i < top.size(); ++i) static_cast<PhotoshopLayerRow*>(layers_->row(int(i)))->show(top[i]);

    const auto picture = DetailsLogic::previewPicture(*file);
    // loading_ has two levels: empty means no load was asked for yet, while a held empty value
    // means the file had no picture. The first refresh therefore calls load in either case, and
    // later ones only when the picture differs, so an unrelated project change does not decode it
    // again.
    if (!loading_ || *loading_ != picture) load(picture);
}

void PhotoshopInspector::load(const std::optional<std::string>& picture) {
    loading_ = picture;
    // Counted up even when there is no picture, which puts a load still running out of date. If
    // load 1 finishes after load 2 began, it finds ticket_ at 2 and is dropped.
    const int ticket = ++ticket_;
    if (!picture) return;  // nothing to load: the previous picture (or black) stays
    QPointer<PhotoshopInspector> self(this);
    PictureLoads::thumbnail(model_.pools(), model_.poster(), *picture, previewSize, [self, ticket](QImage decoded) {
        // Only the newest load is shown, and only while the view is still there.
        if (!self || self->ticket_ != ticket || decoded.isNull()) return;
        self->preview_->setPicture(decoded);
        emit self->previewLoaded();
    });
}

} // namespace tamber::ui
