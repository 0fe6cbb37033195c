#pragma once
// A card of the New Menu sheet: a 16:9 picture of a look, outlined in blue while chosen, with the
// look's name under it. It shows the picture once given; until then a keyed card shows a spinner
// on black, and the plain card the background colour with a paintbrush.
#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <optional>
#include <string>

class QTimer;

namespace tamber::ui {

class TemplateCard : public QAbstractButton {
    Q_OBJECT
public:
    // `key`: none for the plain look.
    TemplateCard(std::optional<std::string> key, const QString& name, QWidget* parent = nullptr);

    const std::optional<std::string>& key() const { return key_; }
    QString name() const { return name_; }
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // The plain card's colour.
    void setColour(const QColor& colour);
    void setChosen(bool chosen);
    bool isChosen() const { return isChecked(); }
    // The picture area in the card's coordinates.
    QRectF pictureRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    std::optional<std::string> key_;
    QString name_;
    QImage image_;
    QColor colour_;
    QTimer* spin_ = nullptr;
    int turn_ = 0;
};

} // namespace tamber::ui
