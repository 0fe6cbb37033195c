#pragma once
// A colour well: a swatch that opens a colour dialog beside the window (not modal), so the user
// can try colours while watching the menu. Every colour the dialog moves through is handed on;
// the owner writes it as one keyed change per well, so a drag in the dialog is one undo step.
#include "model/Geometry.h"

#include <QPointer>
#include <QPushButton>

#include <functional>

#include <QColorDialog>

namespace tamber::ui {

class ColourWell : public QPushButton {
    Q_OBJECT
public:
    using Set = std::function<void(const RGBA&)>;

    // `label` names the well for assistive tools and heads the dialog.
    ColourWell(const QString& label, bool opacity, Set set, QWidget* parent = nullptr);
    ~ColourWell() override;

    // Shows the stored colour (the open dialog follows unless the user is choosing in it).
    void setColour(const RGBA& colour);
    QColor colour() const { return colour_; }
    // The dialog while it is open.
    QColorDialog* dialog() const { return dialog_; }
    // Opens the dialog (a click does the same).
    void open();

    QSize sizeHint() const override { return {44, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    bool opacity_;
    Set set_;
    QColor colour_;
    QPointer<QColorDialog> dialog_;
};

} // namespace tamber::ui
