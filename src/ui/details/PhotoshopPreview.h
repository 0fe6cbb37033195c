#pragma once
// The preview of an imported Photoshop document: its picture fitted into a black rounded box,
// black until a picture is set.
#include <QImage>
#include <QWidget>

namespace tamber::ui {

class PhotoshopPreview : public QWidget {
    Q_OBJECT
public:
    explicit PhotoshopPreview(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

} // namespace tamber::ui
