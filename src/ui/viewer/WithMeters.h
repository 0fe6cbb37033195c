#pragma once
// A picture at its aspect, as large as fits, with a meter column beside it when meters are shown;
// the pair is centred in the space.
#include <QPointer>
#include <QSizeF>
#include <QWidget>

namespace tamber::ui {

class WithMeters : public QWidget {
    Q_OBJECT
public:
    // Takes both widgets as children; the meter may be none.
    WithMeters(QSizeF aspect, bool showMeters, QWidget* content, QWidget* meter, QWidget* parent = nullptr);

    void setAspect(QSizeF aspect);
    void setShowMeters(bool shown);
    bool showsMeters() const { return showMeters_; }
    QWidget* meter() const { return meter_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QSizeF aspect_;
    bool showMeters_;
    QPointer<QWidget> content_;
    QPointer<QWidget> meter_;
};

} // namespace tamber::ui
