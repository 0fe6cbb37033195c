#pragma once
// The inspector of an imported Photoshop document: its preview, name, file facts, the menus made
// from it and its layers top first, with Make Menu from This File and Remove from Project. The
// preview is decoded off the GUI thread; the picture shown stays until the next one lands.
#include "ui/details/BoundValues.h"
#include "ui/details/PhotoshopPreview.h"

#include <QWidget>

class QLabel;

namespace tamber::ui {

class InfoRow;
class NavyButton;

class PhotoshopInspector : public QWidget {
    Q_OBJECT
public:
    static constexpr int previewSize = 600;

    PhotoshopInspector(AppModel& model, UUID fileID, QWidget* parent = nullptr);

    void refresh();
    PhotoshopPreview* preview() const { return preview_; }
    InfoRow* menusRow() const { return menus_; }
    InfoRow* sizeRow() const { return size_; }
    InfoRow* layersRow() const { return layerCount_; }

signals:
    // A preview picture landed (tests wait for it).
    void previewLoaded();

private:
    void load(const std::optional<std::string>& picture);

    AppModel& model_;
    UUID fileID_;
    PhotoshopPreview* preview_;
    QLabel* name_;
    InfoRow* file_;
    InfoRow* size_;
    InfoRow* layerCount_;
    InfoRow* menus_;
    Bound::RowColumn* layers_;
    std::optional<std::optional<std::string>> loading_;  // the picture the last load was for
    int ticket_ = 0;
};

} // namespace tamber::ui
