/*
 * Draws the rows of the media and menu lists, gives their heights and finds the help text under
 * the mouse. paint, sizeHint and helpAt each tell the two models apart with a qobject_cast and
 * then go by the kind of row. Small box functions work out where facts, share text, problem icon
 * and handle lie; painting and helpAt both use them, so a tooltip belongs to the place where its
 * part is drawn. A change to the layout therefore belongs in those functions.
 */
#include "ui/lists/ListRowDelegate.h"

#include "ui/models/MediaListModel.h"
#include "ui/models/MenuListModel.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace tamber::ui {

namespace {

// The vertical place of the lines of a media row inside its rect.
constexpr int titleTop = 5;
constexpr int factsTop = 23;
// The top of the share line before fine placement: its text starts 2 pixels higher, at 38, and its
// bar 2 pixels lower, at 42.
constexpr int shareTop = 40;
// Where text starts from the row's left edge: past the inset and the thumbnail, with a gap of 8.
constexpr int textLeft = ListRowDelegate::inset + ListRowDelegate::thumbWidth + 8;
constexpr int factGap = 6;

QFont titleFont() { return themeFont(12, QFont::DemiBold); }
QFont factFont(bool bold) { return themeFont(10, bold ? QFont::Bold : QFont::Normal); }
QFont shareFont() { return themeFont(9); }

QRect thumbBox(const QRect& row) {
    // QRect::center rounds down, which the + 1 makes up for. In a row 40 high from 0 the centre is
    // 19, so a thumbnail 30 high starts at 19 - 15 + 1 = 5 and leaves 5 pixels free above and
    // below.
    return QRect(row.left() + ListRowDelegate::inset, row.center().y() - ListRowDelegate::thumbHeight / 2 + 1,
                 ListRowDelegate::thumbWidth, ListRowDelegate::thumbHeight);
}

void paintThumb(QPainter& painter, const QRect& box, const QImage& thumb, const QString& placeholder,
                const QColor& tint) {
    // The clip and the smooth scaling must not reach the rest of the row, so the painter's state
    // is saved here and restored at the end.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), 3, 3);
    painter.setClipPath(clip);
    painter.fillRect(box, Qt::black);
    if (!thumb.isNull()) {
        // Filled without distortion; the overflow is cut by the clip.
        const QSizeF size = QSizeF(thumb.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center().x() - size.width() / 2 + 0.5, box.center().y() - size.height() / 2 + 0.5,
                            size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, thumb);
    } else if (!placeholder.isEmpty()) {
        paintSymbol(painter, placeholder, QRectF(box.center().x() - 9, box.center().y() - 9, 18, 18), tint);
    }
    painter.restore();
}

// Shortens the text by the metrics of the painter's current font, so the font must be set before
// the call.
void elided(QPainter& painter, const QRect& box, const QString& text, int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    painter.drawText(box, flags, painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
}

// The parts of a media row's facts line, left to right, with their boxes.
std::vector<std::pair<QRect, const MediaListModel::Fact*>> factBoxes(const MediaListModel::Row& row, const QRect& rect) {
    // The pointers lead into row.facts, so the row must outlive the result; callers keep it in a
    // variable and don't pass a temporary.
    std::vector<std::pair<QRect, const MediaListModel::Fact*>> boxes;
    int x = rect.left() + textLeft;
    for (const auto& fact : row.facts) {
        // Measured in the font the fact is drawn in, as bold text is wider. With widths of 30 and
        // 20 the second fact starts 30 + 6 = 36 pixels after the first.
        const int width = QFontMetrics(factFont(fact.bold)).horizontalAdvance(fact.text);
        boxes.push_back({QRect(x, rect.top() + factsTop, width, 14), &fact});
        x += width + factGap;
    }
    return boxes;
}

// Empty when the line has no share; problemBox relies on that to see that there is no text to
// stand beside.
QRect shareTextBox(const DiscShareLogic::Line& line, const QRect& rect) {
    if (!line.share) return {};
    const QRect bar = ListRowDelegate::shareBar(rect);
    return QRect(bar.right() + 6, rect.top() + shareTop - 2, QFontMetrics(shareFont()).horizontalAdvance(
                                                                  QString::fromStdString(line.text)), 12);
}

QRect problemBox(const DiscShareLogic::Line& line, const QRect& rect) {
    if (line.icon == DiscShareLogic::ProblemIcon::none) return {};
    const QRect text = shareTextBox(line, rect);
    // The icon follows the share text, or takes the text's left edge when there is none.
    // QRect::right is the last pixel inside the box, so text from 100 and 50 wide ends at 149 and
    // the icon starts at 155.
    const int x = text.isNull() ? rect.left() + textLeft : text.right() + 6;
    return QRect(x, rect.top() + shareTop - 2, 11, 11);
}

// In a row 200 wide from 0, right is 199 and the handle covers 173 to 190.
QRect handleBox(const QRect& rect) { return QRect(rect.right() - 8 - 18, rect.center().y() - 9, 18, 18); }

void paintMediaRow(QPainter& painter, const QRect& rect, const MediaListModel::Row& row) {
    const bool photoshop = row.kind == MediaListModel::photoshopRow;
    paintThumb(painter, thumbBox(rect), row.thumb, row.placeholder, secondaryText);
    painter.setFont(titleFont());
    painter.setPen(row.missing ? tamberRed : QColor(Qt::white));
    // A missing file's row keeps findWidth + 16 pixels free at the right, other rows 8; the title
    // and the facts both end there.
    const int right = rect.right() - (row.missing ? ListRowDelegate::findWidth + 16 : 8);
    const int textWidth = right - rect.left() - textLeft;
    elided(painter, QRect(rect.left() + textLeft, rect.top() + (photoshop ? 7 : titleTop), textWidth, 16), row.title);
    // A photoshop row has two lines, placed a little lower than a media row's, and shows just its
    // first fact, shortened if needed. It ends here, without a share line.
    if (photoshop) {
        painter.setFont(factFont(false));
        painter.setPen(secondaryText);
        elided(painter, QRect(rect.left() + textLeft, rect.top() + 25, right - rect.left() - textLeft, 14),
               row.facts.empty() ? QString() : row.facts.front().text);
        return;
    }
    // Only whole facts: a badge cut in half reads as another word.
    for (const auto& [box, fact] : factBoxes(row, rect)) {
        // Facts run left to right, so once one passes the edge the later ones would too, and the
        // loop can stop.
        if (box.right() > right) break;
        painter.setFont(factFont(fact->bold));
        painter.setPen(fact->colour.isValid() ? fact->colour : secondaryText);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fact->text);
    }
    if (!row.share) return;
    const auto& line = *row.share;
    const QColor lit = line.red ? tamberRed : tamberBlue;
    // The share and the problem icon are independent: a line may have an icon and no share, so the
    // two are tested separately.
    if (line.share) {
        const QRect bar = ListRowDelegate::shareBar(rect);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor back(Qt::white);
        back.setAlphaF(0.12f);
        painter.setBrush(back);
        painter.drawRoundedRect(QRectF(bar), 2, 2);
        painter.setBrush(lit);
        // The lit part is drawn over the pale track from the same left edge, line.bar pixels wide.
        painter.drawRoundedRect(QRectF(bar.left(), bar.top(), line.bar, bar.height()), 2, 2);
        painter.restore();
        painter.setFont(shareFont());
        painter.setPen(line.red ? tamberRed : secondaryText);
        // A narrow column keeps the start of the line: the size and the share.
        QRect box = shareTextBox(line, rect);
        box.setRight(std::min(box.right(), rect.right() - 4));
        elided(painter, box, QString::fromStdString(line.text));
    }
    if (line.icon != DiscShareLogic::ProblemIcon::none) {
        const bool error = line.icon == DiscShareLogic::ProblemIcon::error;
        paintSymbol(painter, error ? "xmark.octagon.fill" : "exclamationmark.triangle.fill", problemBox(line, rect),
                    error ? tamberRed : systemOrange);
    }
}

void paintMenuRow(QPainter& painter, const QRect& rect, const MenuListModel::Row& row) {
    const bool playlist = row.kind == MenuListModel::playlistRow;
    int left = rect.left() + ListRowDelegate::inset;
    if (playlist) {
        paintSymbol(painter, row.placeholder, QRectF(left, rect.center().y() - 8, 16, 16), QColor(175, 82, 222));
        left += 16 + 8;
    } else {
        paintThumb(painter, thumbBox(rect), row.thumb, row.placeholder, tamberBlue);
        left += ListRowDelegate::thumbWidth + 8;
    }
    // A menu row leaves 34 pixels for the handle, a playlist row just 8. With right at 199 the
    // text ends before 165, which is 8 pixels short of the handle at 173.
    const int right = rect.right() - (playlist ? 8 : 34);
    // The two lines take 16 + 1 + 14 = 31 pixels, so starting 15 above the centre puts the pair in
    // the middle of the row.
    const int top = rect.center().y() - 15;
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    elided(painter, QRect(left, top, right - left, 16), row.title);
    painter.setFont(factFont(false));
    painter.setPen(secondaryText);
    elided(painter, QRect(left, top + 17, right - left, 14), row.line);
    if (!row.handle.isEmpty()) {
        const QRect handle = handleBox(rect);
        const int side = row.handle == "pin.fill" ? 10 : 13;
        const QRectF symbol(handle.center().x() - side / 2.0, handle.center().y() - side / 2.0, side, side);
        paintSymbol(painter, row.handle, symbol, secondaryText);
    }
}

void paintHeading(QPainter& painter, const QRect& rect, const QString& title, bool spaceAbove) {
    // sizeHint makes a heading taller by the same headingSpace when the list has items; the text
    // is centred in what remains below that space.
    QRect box = rect.adjusted(ListRowDelegate::inset, spaceAbove ? ListRowDelegate::headingSpace : 0, 0, 0);
    painter.setFont(themeFont(10, QFont::Black));
    painter.setPen(secondaryText);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, title);
}

} // namespace

ListRowDelegate::ListRowDelegate(std::function<int()> blankHeight, QObject* parent)
    : QStyledItemDelegate(parent), blankHeight_(std::move(blankHeight)) {}

QRect ListRowDelegate::shareBar(const QRect& row) {
    return QRect(row.left() + textLeft, row.top() + shareTop + 2, int(DiscShareLogic::barWidth),
                 int(DiscShareLogic::barHeight));
}

// Matches the title of a media row, at titleTop; photoshop and menu rows place theirs differently.
QPoint ListRowDelegate::titleOrigin(const QRect& row) { return QPoint(row.left() + textLeft, row.top() + titleTop); }

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    const QRect rect = option.rect;
    // The selection is filled first, so the row's parts are drawn on top of it. The base class's
    // paint isn't called, so this is the one mark of selection.
    if (option.state & QStyle::State_Selected) {
        QColor back = tamberBlue;
        back.setAlphaF(0.45f);
        painter->fillRect(rect, back);
    }
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (const auto* media = qobject_cast<const MediaListModel*>(index.model())) {
        // Kept in a local variable for the whole drawing, because factBoxes hands out pointers
        // into it.
        const auto row = media->row(index.row());
        if (row.kind == MediaListModel::headingRow) paintHeading(*painter, rect, row.title, row.spaceAbove);
        else if (row.kind != MediaListModel::blankRow) paintMediaRow(*painter, rect, row);
    } else if (const auto* menus = qobject_cast<const MenuListModel*>(index.model())) {
        const auto row = menus->row(index.row());
        if (row.kind == MenuListModel::headerRow) paintHeading(*painter, rect, row.title, row.spaceAbove);
        else if (row.kind != MenuListModel::blankRow) paintMenuRow(*painter, rect, row);
    }
    painter->restore();
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A view may ask before it has given the row a width; 200 then stands in.
    const int width = option.rect.width() > 0 ? option.rect.width() : 200;
    if (const auto* media = qobject_cast<const MediaListModel*>(index.model())) {
        switch (media->kindAt(index.row())) {
        case MediaListModel::mediaRow: return {width, mediaHeight};
        case MediaListModel::photoshopRow: return {width, photoshopHeight};
        case MediaListModel::headingRow:
            return {width, headingHeight + (media->mediaCount() > 0 ? headingSpace : 0)};
        // The height comes from the callback on each call, so it can follow the room in the view,
        // but doesn't drop below leastBlank.
        case MediaListModel::blankRow: return {width, std::max(blankHeight_(), leastBlank)};
        }
    }
    if (const auto* menus = qobject_cast<const MenuListModel*>(index.model())) {
        switch (menus->kindAt(index.row())) {
        case MenuListModel::menuRow: return {width, menuHeight};
        case MenuListModel::playlistRow: return {width, playlistHeight};
        case MenuListModel::headerRow: return {width, headingHeight + (menus->menuCount() > 0 ? headingSpace : 0)};
        case MenuListModel::blankRow: return {width, std::max(blankHeight_(), leastBlank)};
        }
    }
    return QStyledItemDelegate::sizeHint(option, index);
}

// Facts are tried first, then the share text, then the problem icon. A fact without help of its
// own doesn't end the search, and an empty result means there is nothing to show at that point.
QString ListRowDelegate::helpAt(const QModelIndex& index, const QRect& rect, const QPoint& at) const {
    if (const auto* media = qobject_cast<const MediaListModel*>(index.model())) {
        const auto row = media->row(index.row());
        if (row.kind == MediaListModel::blankRow) return QStringLiteral("Click to show the Project settings");
        if (row.kind != MediaListModel::mediaRow) return {};
        for (const auto& [box, fact] : factBoxes(row, rect))
            if (box.contains(at) && !fact->help.isEmpty()) return fact->help;
        if (row.share) {
            if (shareTextBox(*row.share, rect).contains(at)) return QString::fromStdString(row.share->help);
            if (problemBox(*row.share, rect).contains(at)) return QString::fromStdString(row.share->problems);
        }
        return {};
    }
    if (const auto* menus = qobject_cast<const MenuListModel*>(index.model())) {
        const auto row = menus->row(index.row());
        if (row.kind == MenuListModel::blankRow) return QStringLiteral("Click to show the Project settings");
        if (!row.handle.isEmpty() && handleBox(rect).contains(at)) return row.handleHelp;
    }
    return {};
}

bool ListRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString help = helpAt(index, option.rect, event->pos());
    if (help.isEmpty()) {
        // Hides a tooltip left from another part of the same row, which would otherwise stay up
        // while the mouse rests on a place without help.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), help, view);
    return true;
}

} // namespace tamber::ui
