/*
 * Draws the rows of a slide list by hand and gives each row's length an in-place editor. partRect
 * holds the layout of the parts: painting, hit testing, tooltips and the editor's position all go
 * through it, so a change there moves them together. Row contents are read from the slide model on
 * every paint, and typed text leaves through the store callback instead of the item model. The
 * delegate keeps only a reference to the slide model, which must outlive it.
 */
#include "ui/details/SlideRowDelegate.h"

#include "ui/details/SlideListModel.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace tamber::ui {

namespace {

// The clip is set before the black fill, so box and picture share the rounded corners. A null or
// empty picture leaves just the black box.
void paintThumb(QPainter& painter, const QRect& box, const QImage& thumb) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), 3, 3);
    painter.setClipPath(clip);
    painter.fillRect(box, Qt::black);
    if (!thumb.isNull() && thumb.width() > 0 && thumb.height() > 0) {
        // Filled without distortion; the overflow is cut evenly by the clip.
        const QSizeF size = QSizeF(thumb.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // A 100 by 100 picture in the 48 by 30 box is scaled to 48 by 48, so about 9 pixels hang
        // over at the top and at the bottom.
        const QRectF target(box.center().x() + 0.5 - size.width() / 2, box.center().y() + 0.5 - size.height() / 2,
                            size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, thumb);
    }
    painter.restore();
}

// Greying changes the look alone: partAt still finds the part under the pointer, so a greyed
// button does not stop a click by itself.
void paintButton(QPainter& painter, const QRect& box, const QString& symbol, bool enabled) {
    painter.save();
    if (!enabled) painter.setOpacity(disabledOpacity);
    paintSymbol(painter, symbol, QRectF(box.center().x() - 6.5, box.center().y() - 6.5, 14, 14), secondaryText);
    painter.restore();
}

} // namespace

SlideRowDelegate::SlideRowDelegate(const SlideListModel& slides, Store store, QObject* parent)
    : QStyledItemDelegate(parent), slides_(slides), store_(std::move(store)) {}

// Works back from the right edge, where QRect::right() is the last pixel inside the row. For a row
// at x 0 and 300 wide, right() is 299: Fit starts at 198, the length at 158, the name at 56, and
// the two buttons at 254 and 276. At 200 wide the length moves to 164 on the first line, while Fit
// starts at 2 and the buttons at 60 and 82 on the second.
QRect SlideRowDelegate::partRect(const QRect& row, Part part) {
    const bool twoLines = row.width() < oneLineWidth;
    const int first = row.top() + lineHeight / 2;
    const int thumb = row.left() + 2;
    const int name = thumb + thumbWidth + gap;
    // The buttons end the first line, or begin the second under the picture.
    int fit = 0;
    int length = 0;
    if (twoLines) {
        fit = thumb;
        length = row.right() - 2 - lengthWidth + 1;
    } else {
        fit = row.right() - 2 - 2 * buttonWidth - fitWidth + 1;
        length = fit - gap - lengthWidth;
    }
    const int buttons = twoLines ? row.top() + lineHeight + secondLineHeight / 2 - 2 : first;
    const int earlier = fit + fitWidth + (twoLines ? 2 : 0);
    switch (part) {
    case Part::thumb: return QRect(thumb, first - thumbHeight / 2, thumbWidth, thumbHeight);
    // The name takes what is left between picture and length. In a two-line row that is the width
    // less 98, so below 98 pixels it stays at zero instead of turning negative.
    case Part::name: return QRect(name, row.top(), std::max(0, length - gap - name), lineHeight);
    case Part::length: return QRect(length, first - 10, lengthWidth, 21);
    case Part::fit: return QRect(fit, buttons - 10, fitWidth, 21);
    case Part::earlier: return QRect(earlier, buttons - 10, buttonWidth, 21);
    case Part::remove: return QRect(earlier + buttonWidth, buttons - 10, buttonWidth, 21);
    }
    return {};
}

// The point must be in the same coordinates as the row. The gaps between parts give nullopt, and
// so does the name's place once its width is zero.
std::optional<SlideRowDelegate::Part> SlideRowDelegate::partAt(const QRect& row, const QPoint& at) {
    for (Part part : {Part::length, Part::fit, Part::earlier, Part::remove, Part::thumb, Part::name})
        if (partRect(row, part).contains(at)) return part;
    return std::nullopt;
}

// The base class is not called, so whatever a row should show, the selection included, has to be
// drawn here.
void SlideRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SlideListModel::Row row = slides_.row(index.row());
    const QRect rect = option.rect;
    painter->save();
    if (option.state & QStyle::State_Selected) {
        QColor back = tamberBlue;
        back.setAlphaF(0.45f);
        painter->fillRect(rect, back);
    }
    painter->setRenderHint(QPainter::TextAntialiasing);
    paintThumb(*painter, partRect(rect, Part::thumb), row.thumb);

    // The font must be set before the name is shortened, because elidedText measures with the
    // painter's current font.
    painter->setFont(themeFont(11));
    painter->setPen(row.missing ? tamberRed : QColor(Qt::white));
    const QRect name = partRect(rect, Part::name);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(row.title, Qt::ElideRight, name.width()));

    painter->setFont(themeFont(10));
    const QRect length = partRect(rect, Part::length);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(tamberNavyEdge);
    painter->setBrush(tamberNavy);
    // Moving the edges in by half a pixel centres the one-pixel outline on whole pixels, which
    // keeps it sharp and inside the part.
    painter->drawRoundedRect(QRectF(length).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter->setPen(row.length.isEmpty() ? secondaryText : QColor(Qt::white));
    painter->drawText(length.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                      row.length.isEmpty() ? row.placeholder : row.length);

    // The Fill or Fit part looks like the menu button it acts as.
    const QRect fit = partRect(rect, Part::fit);
    painter->setPen(tamberNavyEdge);
    painter->setBrush(tamberNavy);
    painter->drawRoundedRect(QRectF(fit).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter->setFont(themeFont(10, QFont::DemiBold));
    painter->setPen(Qt::white);
    // The 16 pixels kept free on the right hold the chevron, which starts 14 pixels before the
    // part's last pixel.
    painter->drawText(fit.adjusted(6, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, row.fit);
    paintSymbol(*painter, QStringLiteral("chevron.down"), QRectF(fit.right() - 14, fit.center().y() - 4, 9, 9), Qt::white);
    paintButton(*painter, partRect(rect, Part::earlier), QStringLiteral("arrow.up"), row.earlier);
    paintButton(*painter, partRect(rect, Part::remove), QStringLiteral("xmark.circle"), row.removable);
    painter->restore();
}

QSize SlideRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The list's own width decides the height: the option carries no width while the list lays
    // its rows out.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    // Works from the view passed as parent; with any other parent the option's own width is used.
    // A width of 249 gives a 60 pixel row, 250 gives 34.
    const int width = view ? view->viewport()->width() : option.rect.width();
    return QSize(width, rowHeight(width));
}

bool SlideRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (!event || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // An empty result equals none of the parts compared below, so help stays null and *part is
    // read only when there is a part.
    const auto part = partAt(option.rect, event->pos());
    const char* help = nullptr;
    if (part == Part::length) help = lengthHelp;
    else if (part == Part::fit) help = fitHelp;
    else if (part == Part::earlier) help = earlierHelp;
    else if (part == Part::remove) help = removeHelp;
    if (!help) {
        // Over the picture, the name or a gap, a tip left from a neighbouring part is taken down.
        QToolTip::hideText();
        return true;
    }
    // The part's rectangle bounds the tip: Qt hides it when the pointer leaves that area, so the
    // next button can show its own.
    QToolTip::showText(event->globalPos(), QString::fromUtf8(help), view, partRect(option.rect, *part));
    return true;
}

QWidget* SlideRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(SlideListModel::lengthName(index.row()));
    field->setToolTip(QString::fromUtf8(lengthHelp));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFont(themeFont(10));
    field->setPlaceholderText(slides_.row(index.row()).placeholder);
    return field;
}

void SlideRowDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* field = static_cast<QLineEdit*>(editor);
    // A change of the project while typing keeps what is typed.
    if (field->isModified()) return;
    // setText clears the modified flag, so the field goes on following the project until the user
    // types.
    field->setText(index.data(Qt::EditRole).toString());
    field->selectAll();
}

void SlideRowDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    auto* field = static_cast<QLineEdit*>(editor);
    // Leaving an untouched field stores nothing. Emptying it counts as a change, so an empty text
    // does reach the callback.
    if (!field->isModified()) return;
    store_(index.row(), field->text());
}

void SlideRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The editor lies exactly over the painted length field, in one-line and two-line rows alike.
    editor->setGeometry(partRect(option.rect, Part::length));
}

} // namespace tamber::ui
