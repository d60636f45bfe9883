/*
 * Paints list items in one of three layouts, all from the item's ListRole values. A Row has an
 * optional leading image, circle or initials box, a centred text block, and a badge, icon, price
 * and action button packed from the right, with a hairline beneath. A column Row draws weighted
 * text cells instead of that layout. A Tile is a card with an optional image, badge pill, wrapped
 * title, subtitle, price and action button. paint saves the painter, picks the layout from the
 * shape and roles, and restores it. sizeHint gives one size for every item. paintRow and paintTile
 * both place the button through actionRect, and tiles also go through cardRect.
 */
#include "base/src/list/tile_delegate.h"

#include "base/src/list/list_roles.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>

#include <cmath>

namespace {

// Inset at both ends of a row, before the leading mark and after the last trailing element.
constexpr int kRowPadding = 16;
// Diameter of a row's leading circle.
constexpr int kRowLeading = 40;
constexpr int kTilePadding = 10;
constexpr int kTileRadius = 12;
// Titles of tiles wrap to at most this many lines, and tileHeight and paintTile always reserve all
// of them.
constexpr int kTitleLines = 2;

// Row titles are 15 px and tile titles 14 px, both at weight 600. tileHeight measures with the
// tile font.
QFont titleFont(TileDelegate::Shape shape)
{
    return BaseTheme::font(shape == TileDelegate::Shape::Row ? 15 : 14, 600);
}
QFont subtitleFont()
{
    return BaseTheme::font(12);
}
QFont trailingFont()
{
    return BaseTheme::font(14, 700);
}

// The image of the Image role, if it holds one, at about the size it is drawn.
QImage imageOf(const QVariant& v, QSize size)
{
    // The Image role may hold a QImage, QPixmap or QIcon. Only an icon uses size, which callers
    // pass in device pixels. Any other type gives a null image, and callers then draw a
    // placeholder.
    switch (v.typeId()) {
    case QMetaType::QImage:
        return v.value<QImage>();
    case QMetaType::QPixmap:
        return v.value<QPixmap>().toImage();
    case QMetaType::QIcon:
        return v.value<QIcon>().pixmap(size).toImage();
    default:
        return {};
    }
}

// The image scaled to cover target and cropped to it (centred).
void drawCover(QPainter* p, const QRectF& target, const QImage& image)
{
    const QSizeF src = image.size();
    // The larger ratio makes the image cover the target in both directions. Example: a 100x50
    // target and a 200x200 image give scale max(0.5, 0.25) = 0.5 and a shown area of 200x100
    // starting at (0, 50), so the middle band is drawn.
    const qreal scale = qMax(target.width() / src.width(), target.height() / src.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF source(QPointF((src.width() - shown.width()) / 2, (src.height() - shown.height()) / 2), shown);
    p->drawImage(target, image, source);
}

// Up to two letters: the first of the first two words.
QString initials(const QString& title)
{
    QString out;
    // Words split on spaces with empty parts skipped, so front() always has a letter. "  acme big
    // store" gives "AB", and an empty title gives an empty string.
    for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        out += word.front().toUpper();
        if (out.size() == 2)
            break;
    }
    return out;
}

// The text broken into at most maxLines lines of width, the last one elided.
QStringList lines(const QString& text, const QFont& font, int width, int maxLines)
{
    QStringList out;
    // Empty text or no width gives no lines, and the tile then shows no title.
    if (text.isEmpty() || width <= 0)
        return out;
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaking anywhere as a fallback makes a single long word wrap rather than overflow the
    // width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes all remaining text from its start, with spaces collapsed,
        // and elides it to width. With maxLines 2, line two is everything after the first wrapped
        // line, ending in an ellipsis if it is too long.
        if (i == maxLines - 1) {
            out << fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        // Earlier lines are trimmed of the space at which they wrapped.
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

// over laid on base at alpha (0..1).
QColor blend(const QColor& base, const QColor& over, qreal alpha)
{
    // Each channel moves linearly from base to over: alpha 0 gives base and alpha 1 gives over.
    // The result is opaque whatever the inputs' alpha.
    return QColor::fromRgbF(base.redF() + (over.redF() - base.redF()) * alpha,
                            base.greenF() + (over.greenF() - base.greenF()) * alpha,
                            base.blueF() + (over.blueF() - base.blueF()) * alpha);
}

// The fill and the ink of a placeholder or a leading mark in a tone.
std::pair<QColor, QColor> toneColors(LeadingTone tone)
{
    // quiet, and any value not listed, falls through to the computed shade below.
    switch (tone) {
    case LeadingTone::success:
        return {AppColors::successContainer(), AppColors::onSuccessContainer()};
    case LeadingTone::tertiary:
        return {AppColors::tertiaryContainer(), AppColors::onTertiaryContainer()};
    case LeadingTone::quiet:
        break;
    }
    // A shade of the card in both brightnesses: the card's colour with a little of its text's.
    return {blend(AppColors::surfaceContainerLowest(), AppColors::onSurface(), 0.09), AppColors::onSurfaceVariant()};
}

void drawPlaceholder(QPainter* p, const QRectF& rect, const QString& text, int pixelSize,
                     LeadingTone tone = LeadingTone::quiet, const QString& icon = {})
{
    const auto [fill, ink] = toneColors(tone);
    // Fills the whole rect; callers clip it to a circle or to the card's rounded shape first.
    p->fillRect(rect, fill);
    if (!icon.isEmpty()) {
        // A named icon replaces the text, at 60% of the height and centred: a 40 px circle gets a
        // 24 px icon.
        const int size = qRound(rect.height() * 0.6);
        const QRectF target(rect.center() - QPointF(size / 2.0, size / 2.0), QSizeF(size, size));
        p->drawPixmap(target.toRect(), BaseIcons::named(icon, ink, size, p->device()->devicePixelRatio()));
        return;
    }
    p->setPen(ink);
    p->setFont(BaseTheme::font(pixelSize, 600));
    p->drawText(rect, Qt::AlignCenter, text);
}

// The add (or named) button of a row or tile: -1 dimmed, 2 filled.
void drawAction(QPainter* p, const QRect& rect, int action, const QString& icon)
{
    // A half-pixel inset puts the 1 px outline on whole pixels inside rect.
    const QRectF button = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    p->save();
    // Callers never pass 0. Other values, such as 1, draw the outlined button at full strength.
    if (action < 0)
        p->setOpacity(0.38);
    const bool filled = action == 2;
    p->setPen(filled ? QPen(Qt::NoPen) : QPen(AppColors::outline(), 1));
    p->setBrush(filled ? AppColors::secondary() : AppColors::surfaceContainerLowest());
    p->drawRoundedRect(button, 8, 8);
    const QColor ink = filled ? AppColors::onSecondary() : AppColors::primary();
    // A known named icon is drawn at 20 px. Otherwise a plus of two 14 px strokes is drawn through
    // the centre.
    if (!icon.isEmpty() && BaseIcons::hasNamed(icon)) {
        const qreal dpr = p->device()->devicePixelRatio();
        const QRectF target(button.center() - QPointF(10, 10), QSizeF(20, 20));
        p->drawPixmap(target.toRect(), BaseIcons::named(icon, ink, 20, dpr));
    } else {
        QPen plus(ink, 2.2);
        plus.setCapStyle(Qt::RoundCap);
        p->setPen(plus);
        const QPointF c = button.center();
        p->drawLine(c - QPointF(7, 0), c + QPointF(7, 0));
        p->drawLine(c - QPointF(0, 7), c + QPointF(0, 7));
    }
    // Restoring here keeps the dimmed opacity, pen and brush from reaching the caller's later
    // drawing.
    p->restore();
}

} // namespace

TileDelegate::TileDelegate(Shape shape, QObject* parent) : QStyledItemDelegate(parent), m_shape(shape) {}

// The image height comes from the aspect ratio: a tile width of 156 at aspect 0.75 gives 117. No
// aspect means no image space.
int TileDelegate::tileHeight(int cellWidth) const
{
    const int tileWidth = cellWidth - kTileGap;
    const int image = m_imageAspect > 0 ? qRound(tileWidth * m_imageAspect) : 0;
    // This sum must stay in step with the vertical steps in paintTile (padding, two title lines,
    // 2, subtitle line, 6, price line, padding). Otherwise text is cut off or space is left below
    // it.
    const int text = kTilePadding + kTitleLines * QFontMetrics(titleFont(Shape::Tile)).lineSpacing() + 2
        + QFontMetrics(subtitleFont()).lineSpacing() + 6 + QFontMetrics(trailingFont()).lineSpacing() + kTilePadding;
    return image + text + kTileGap;
}

QSize TileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Never per row: the views use uniform sizes (a row's height, a grid cell).
    // A row claims no width of its own: the list gives it its whole width, whatever that is now
    // (a width taken from the first layout would leave the row wider than a list made narrower).
    if (m_shape == Shape::Row)
        return {0, m_rowHeight};
    // An explicit tile cell wins. Otherwise the cell is 168 wide, with its height from tileHeight.
    if (m_tileCell.isValid())
        return m_tileCell;
    const int width = 168;
    return {width, tileHeight(width)};
}

void TileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::TextAntialiasing);
    // A disabled view state or a true Disabled role dims everything the item draws; the restore at
    // the end undoes it.
    if (!(option.state & QStyle::State_Enabled) || index.data(ListRole::Disabled).toBool())
        painter->setOpacity(0.38);
    // The column layout is used only when the delegate has column weights and the item carries
    // Columns; other rows use the ordinary row layout.
    if (m_shape == Shape::Row && !m_columns.isEmpty() && index.data(ListRole::Columns).isValid())
        paintColumns(painter, option, index);
    else if (m_shape == Shape::Row)
        paintRow(painter, option, index);
    else
        paintTile(painter, option, index);
    painter->restore();
}

QList<QRect> TileDelegate::columnRects(const QRect& row, const QList<int>& weights)
{
    // Negative weights count as zero. When all weights are zero, no cells are returned and
    // paintColumns draws no text.
    QList<QRect> cells;
    int total = 0;
    for (int w : weights)
        total += qMax(0, w);
    if (total == 0)
        return cells;
    const int width = qMax(0, row.width() - 2 * kRowPadding);
    int left = row.left() + kRowPadding;
    int used = 0;
    for (int w : weights) {
        used += qMax(0, w);
        // Each right edge comes from the running weight sum, so rounding does not pile up. Weights
        // {1,2,1} over 400 px put the edges 100, 300 and 400 px past the padded left. Each cell
        // stops 8 px short of its edge as a gutter.
        const int right = row.left() + kRowPadding + width * used / total;
        cells.append(QRect(left, row.top(), qMax(0, right - left - 8), row.height()));
        left = right;
    }
    return cells;
}

bool TileDelegate::paintRowGround(QPainter* p, const QStyleOptionViewItem& option)
{
    // Returns the selection so the caller can pick ink that reads on this ground. The hover tint
    // is drawn only when the row is not selected.
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        p->fillRect(option.rect, AppColors::primaryContainer());
    else if (option.state & QStyle::State_MouseOver)
        p->fillRect(option.rect, QColor(128, 128, 128, 28));
    return selected;
}

int TileDelegate::paintIconLine(QPainter* p, const QString& icon, int iconSize, int gap, const QString& text,
                                const QRect& line, const QColor& color)
{
    // When the icon and gap leave no room for text, nothing is drawn and 0 is returned.
    const int textWidth = line.width() - iconSize - gap;
    if (textWidth <= 0)
        return 0;
    // A painter without a device uses ratio 1.
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    p->drawPixmap(QRect(line.left(), line.top() + (line.height() - iconSize) / 2, iconSize, iconSize),
                  BaseIcons::named(icon, color, iconSize, ratio));
    const QFontMetrics fm(p->font());
    const QString shown = fm.elidedText(text, Qt::ElideRight, textWidth);
    p->setPen(color);
    p->drawText(QRect(line.left() + iconSize + gap, line.top(), textWidth, line.height()),
                Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Returns the width actually used (icon, gap and elided text), so a caller can place what
    // follows.
    return iconSize + gap + fm.horizontalAdvance(shown);
}

void TileDelegate::paintColumns(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool selected = paintRowGround(p, option);
    const QStringList cells = index.data(ListRole::Columns).toStringList();
    const QVariantList colors = index.data(ListRole::ColumnColors).toList();
    const QList<QRect> rects = columnRects(r, m_columns);
    const QFont font = BaseTheme::font(14);
    const QFontMetrics fm(font);
    p->setFont(font);
    // Cells without a weight and weights without a cell are both skipped.
    for (int i = 0; i < rects.size() && i < cells.size(); ++i) {
        const QVariant color = i < colors.size() ? colors[i] : QVariant();
        // A column's own colour applies only on an unselected row and only when it is a valid
        // colour. Selected rows always use the container's ink.
        p->setPen(!selected && color.canConvert<QColor>() && color.value<QColor>().isValid()
                      ? color.value<QColor>()
                      : (selected ? AppColors::onPrimaryContainer() : AppColors::onSurface()));
        p->drawText(rects[i], Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(cells[i], Qt::ElideRight, rects[i].width()));
    }
    // A hairline along the bottom pixel row, from the left padding.
    p->fillRect(QRect(r.left() + kRowPadding, r.bottom(), r.width() - kRowPadding, 1), AppColors::outlineVariant());
}

void TileDelegate::paintRow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        p->fillRect(r, AppColors::primaryContainer());
    else if (option.state & QStyle::State_MouseOver)
        p->fillRect(r, QColor(128, 128, 128, 28));

    const QString title = index.data(ListRole::Title).toString();
    const QString subtitle = index.data(ListRole::Subtitle).toString();
    const QString caption = index.data(ListRole::Caption).toString();
    const QString trailing = index.data(ListRole::Trailing).toString();
    const QString badge = index.data(ListRole::Badge).toString();
    const QVariant imageValue = index.data(ListRole::Image);
    const QVariant placeholder = index.data(ListRole::Placeholder);
    const QString leadingIcon = index.data(ListRole::LeadingIcon).toString();

    int left = r.left() + kRowPadding;
    // A positive m_leadingSize switches to a rounded initials box. In this mode an image in the
    // Image role is never drawn: the box shows the Placeholder text or the title's initials.
    if (m_leadingSize > 0 && (imageValue.isValid() || placeholder.isValid())) {
        // The initials box: a rounded square in the primary container's colours.
        const QRectF box(left + 0.5, r.top() + (r.height() - m_leadingSize) / 2.0 + 0.5, m_leadingSize - 1,
                         m_leadingSize - 1);
        p->setPen(QPen(AppColors::onPrimaryContainer(), 0.5));
        p->setBrush(AppColors::primaryContainer());
        p->drawRoundedRect(box, m_leadingRadius, m_leadingRadius);
        p->setPen(AppColors::onPrimaryContainer());
        p->setFont(BaseTheme::font(20, 700));
        p->drawText(box, Qt::AlignCenter, placeholder.isValid() ? placeholder.toString() : initials(title));
        // The text block starts 12 px after the box.
        left += m_leadingSize + 12;
    } else if (imageValue.isValid() || placeholder.isValid() || !leadingIcon.isEmpty()) {
        // Otherwise a 40 px circle, vertically centred, clips the image or placeholder.
        const QRectF box(left, r.top() + (r.height() - kRowLeading) / 2.0, kRowLeading, kRowLeading);
        QPainterPath circle;
        circle.addEllipse(box);
        p->save();
        p->setClipPath(circle);
        // A leading icon takes precedence over the image. The image is requested in device pixels
        // so it stays sharp on dense screens.
        const QImage image = leadingIcon.isEmpty()
            ? imageOf(imageValue, box.size().toSize() * p->device()->devicePixelRatio())
            : QImage();
        const auto tone = LeadingTone(index.data(ListRole::LeadingTone).toInt());
        // A missing or unusable image falls back to a placeholder in the item's LeadingTone.
        if (!image.isNull())
            drawCover(p, box, image);
        else
            drawPlaceholder(p, box, placeholder.isValid() ? placeholder.toString() : initials(title), 15, tone,
                            leadingIcon);
        p->restore();
        left += kRowLeading + 12;
    }

    const QColor onText = selected ? AppColors::onPrimaryContainer() : AppColors::onSurface();
    int right = r.right() - kRowPadding;
    const QVariant rowAction = index.data(ListRole::Action);
    // An absent or 0 Action means no button. Otherwise the button sits at the right end and the
    // text area stops 12 px before it.
    if (rowAction.isValid() && rowAction.toInt() != 0) {
        const QRect button = actionRect(r);
        drawAction(p, button, rowAction.toInt(), index.data(ListRole::ActionIcon).toString());
        right = button.left() - 12;
    }
    // Each trailing element shrinks right by its width plus 12, so they stack leftwards: button,
    // badge, icon, price.
    if (!badge.isEmpty()) {
        const QFont font = BaseTheme::font(12, 700);
        const QFontMetrics fm(font);
        // The badge width is text plus 20, capped at a third of the row: a 40 px badge gets 60
        // unless the row is under 180 px.
        const int width = qMin(fm.horizontalAdvance(badge) + 20, r.width() / 3);
        const QRectF pill(right - width, r.top() + (r.height() - fm.height() - 8) / 2.0, width, fm.height() + 8);
        p->setPen(Qt::NoPen);
        p->setBrush(AppColors::primaryContainer());
        p->drawRoundedRect(pill, 10, 10);
        p->setFont(font);
        p->setPen(AppColors::onPrimaryContainer());
        p->drawText(pill, Qt::AlignCenter, fm.elidedText(badge, Qt::ElideRight, width - 12));
        right -= width + 12;
    }
    // A trailing icon is 22 px, at half the current opacity.
    if (const QString icon = index.data(ListRole::TrailingIcon).toString(); !icon.isEmpty()) {
        constexpr int size = 22;
        p->save();
        p->setOpacity(p->opacity() * 0.5);
        p->drawPixmap(QRect(right - size, r.top() + (r.height() - size) / 2, size, size),
                      BaseIcons::named(icon, onText, size, p->device()->devicePixelRatio()));
        p->restore();
        right -= size + 12;
    }
    if (!trailing.isEmpty()) {
        const QFont font = trailingFont();
        const QFontMetrics fm(font);
        // The price is right-aligned and capped at a third of the row, then elided to that width.
        const int width = qMin(fm.horizontalAdvance(trailing) + 4, r.width() / 3);
        p->setFont(font);
        const QVariant trailingColor = index.data(ListRole::TrailingColor);
        // TrailingColor applies only on unselected rows.
        p->setPen(!selected && trailingColor.canConvert<QColor>() ? trailingColor.value<QColor>() : onText);
        p->drawText(QRect(right - width, r.top(), width, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                    fm.elidedText(trailing, Qt::ElideRight, width));
        right -= width + 12;
    }

    const QFont tf = titleFont(Shape::Row), sf = subtitleFont(), cf = BaseTheme::font(12, 300);
    const QFontMetrics tfm(tf), sfm(sf), cfm(cf);
    // The text width is whatever the leading and trailing elements leave, and 0 when they take it
    // all.
    const int width = qMax(0, right - left);
    // Only lines that are present count, so the title, subtitle and caption are centred as a
    // group. A title alone sits in the row's middle.
    const int block
        = tfm.height() + (subtitle.isEmpty() ? 0 : 2 + sfm.height()) + (caption.isEmpty() ? 0 : 2 + cfm.height());
    int y = r.top() + (r.height() - block) / 2;
    p->setFont(tf);
    p->setPen(onText);
    p->drawText(QRect(left, y, width, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                tfm.elidedText(title, Qt::ElideRight, width));
    y += tfm.height();
    const QColor quiet = selected ? AppColors::onPrimaryContainer() : AppColors::onSurfaceVariant();
    if (!subtitle.isEmpty()) {
        y += 2;
        p->setFont(sf);
        p->setPen(quiet);
        p->drawText(QRect(left, y, width, sfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    sfm.elidedText(subtitle, Qt::ElideRight, width));
        y += sfm.height();
    }
    if (!caption.isEmpty()) {
        y += 2;
        p->setFont(cf);
        p->setPen(quiet);
        p->drawText(QRect(left, y, width, cfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    cfm.elidedText(caption, Qt::ElideRight, width));
    }

    // A hairline between rows, from the text's start.
    p->setOpacity(1.0);
    // Drawn at full opacity even on a dimmed row, because opacity is reset just before.
    p->fillRect(QRect(left, r.bottom(), r.right() - left + 1, 1), AppColors::outlineVariant());
}

QRectF TileDelegate::cardRect(const QRect& cell) const
{
    // A fixed tile size is clamped to the cell and centred in it. Otherwise the cell is inset by
    // half the gap on each side, so neighbouring cards are kTileGap apart.
    if (m_fixedTile.isValid()) {
        const QSizeF tile(qMin(m_fixedTile.width(), cell.width()), qMin(m_fixedTile.height(), cell.height()));
        return QRectF(cell.left() + (cell.width() - tile.width()) / 2.0,
                      cell.top() + (cell.height() - tile.height()) / 2.0, tile.width(), tile.height());
    }
    return QRectF(cell).adjusted(kTileGap / 2.0, kTileGap / 2.0, -kTileGap / 2.0, -kTileGap / 2.0);
}

QRect TileDelegate::actionRect(const QRect& cell) const
{
    constexpr int size = 32;
    // A row's button is 32 px, inside the right padding and vertically centred. A tile's button
    // sits 8 px inside the card's bottom right corner.
    if (m_shape == Shape::Row)
        return QRect(cell.right() - kRowPadding - size, cell.top() + (cell.height() - size) / 2, size, size);
    const QRectF card = cardRect(cell);
    return QRect(int(card.right()) - 8 - size, int(card.bottom()) - 8 - size, size, size);
}

void TileDelegate::paintTile(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRectF card = cardRect(option.rect);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hover = option.state & QStyle::State_MouseOver;
    QPainterPath shape;
    shape.addRoundedRect(card, kTileRadius, kTileRadius);
    // The card is filled first; the outline is stroked last, over everything.
    p->fillPath(shape, selected ? AppColors::primaryContainer() : AppColors::surfaceContainerLowest());

    const QString title = index.data(ListRole::Title).toString();
    const QString subtitle = index.data(ListRole::Subtitle).toString();
    const QString trailing = index.data(ListRole::Trailing).toString();

    qreal top = card.top();
    // The image height comes from the fixed tile's image height, else from the aspect ratio of the
    // card width, else 0. At 0 the tile has no image and no badge.
    const int imageHeight = m_fixedTile.isValid() ? m_fixedImageHeight
        : m_imageAspect > 0                       ? int(qRound(card.width() * m_imageAspect))
                                                  : 0;
    if (imageHeight > 0) {
        const QRectF box(card.left(), card.top(), card.width(), imageHeight);
        p->save();
        p->setClipPath(shape);
        const QImage image
            = imageOf(index.data(ListRole::Image), box.size().toSize() * p->device()->devicePixelRatio());
        if (!image.isNull()) {
            drawCover(p, box, image);
        } else {
            const QVariant placeholder = index.data(ListRole::Placeholder);
            drawPlaceholder(p, box, placeholder.isValid() ? placeholder.toString() : initials(title), 28);
        }
        p->restore();
        // Text starts below the image, or at the card's top when there is none.
        top = box.bottom();
    }

    const QString badge = index.data(ListRole::Badge).toString();
    // A badge is drawn only over an image.
    if (!badge.isEmpty() && imageHeight > 0) {
        const QFont bf = BaseTheme::font(12, 700);
        // Measured as drawn (fractional advances, rounded up): a width rounded down would cut
        // the badge's last letters ("1 Por…") although it fits.
        const QFontMetricsF bfm(bf, p->device());
        const qreal textWidth = std::ceil(bfm.horizontalAdvance(badge)) + 1;
        const QString badgeIcon = index.data(ListRole::BadgeIcon).toString();
        const int iconSize = badgeIcon.isEmpty() ? 0 : 16;
        const int iconRoom = iconSize > 0 ? iconSize + 4 : 0;
        // The pill is the text plus 16 of padding plus room for the icon, capped at the card width
        // minus 8 px margins on both sides.
        const QRectF pill(card.left() + 8, card.top() + 8, qMin<qreal>(textWidth + 16 + iconRoom, card.width() - 16),
                          std::ceil(bfm.height()) + 8);
        p->setPen(Qt::NoPen);
        p->setBrush(AppColors::secondary());
        p->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        if (iconSize > 0)
            p->drawPixmap(
                QRect(int(pill.left()) + 7, int(pill.center().y()) - iconSize / 2, iconSize, iconSize),
                BaseIcons::named(badgeIcon, AppColors::onSecondary(), iconSize, p->device()->devicePixelRatio()));
        p->setFont(bf);
        p->setPen(AppColors::onSecondary());
        const QRectF inside = pill.adjusted(8 + iconRoom, 0, -8, 0);
        // The badge is drawn whole when its measured width fits inside the pill. Only a badge that
        // really overflows is elided.
        p->drawText(inside, Qt::AlignCenter,
                    textWidth <= inside.width() ? badge : bfm.elidedText(badge, Qt::ElideRight, inside.width()));
    }

    const QVariant actionValue = index.data(ListRole::Action);
    const int action = actionValue.isValid() ? actionValue.toInt() : 0;
    const QColor onText = selected ? AppColors::onPrimaryContainer() : AppColors::onSurface();
    const int left = int(card.left()) + kTilePadding;
    const int width = int(card.width()) - 2 * kTilePadding;
    int y = int(top) + kTilePadding;
    const QFont tf = titleFont(Shape::Tile), sf = subtitleFont(), rf = trailingFont();
    const QFontMetrics tfm(tf), sfm(sf), rfm(rf);
    p->setFont(tf);
    p->setPen(onText);
    // The title takes up to two wrapped lines; a short title leaves the second line empty.
    for (const QString& line : lines(title, tf, width, kTitleLines)) {
        p->drawText(QRect(left, y, width, tfm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += tfm.lineSpacing();
    }
    // The subtitle's place is fixed after two title lines, however many were drawn, so subtitles
    // line up across a grid.
    y = int(top) + kTilePadding + kTitleLines * tfm.lineSpacing() + 2;
    if (!subtitle.isEmpty()) {
        p->setFont(sf);
        p->setPen(selected ? AppColors::onPrimaryContainer() : AppColors::onSurfaceVariant());
        p->drawText(QRect(left, y, width, sfm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                    sfm.elidedText(subtitle, Qt::ElideRight, width));
    }
    // The price line follows the subtitle slot whether or not there is a subtitle, as tileHeight
    // assumes.
    y += sfm.lineSpacing() + 6;
    if (!trailing.isEmpty()) {
        // Beside the add button, when there is one: the price stays whole, the button in reach.
        const QRect button = actionRect(option.rect);
        // With a button, the price stops 4 px before it and is moved down to centre on the button
        // when that is lower.
        const int priceWidth = action != 0 ? qMax(0, button.left() - 4 - left) : width;
        if (action != 0)
            y = qMax(y, button.center().y() - rfm.lineSpacing() / 2);
        p->setFont(rf);
        p->setPen(selected ? AppColors::onPrimaryContainer() : AppColors::primary());
        p->drawText(QRect(left, y, priceWidth, rfm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                    rfm.elidedText(trailing, Qt::ElideRight, priceWidth));
    }
    // The button is drawn after the price, using the same rect that limited the price.
    if (action != 0)
        drawAction(p, actionRect(option.rect), action, index.data(ListRole::ActionIcon).toString());

    // The outline last, over the image's edge: the primary colour when selected.
    p->setOpacity(1.0);
    QPen pen(selected    ? AppColors::primary()
                 : hover ? AppColors::outline()
                         : AppColors::outlineVariant(),
             selected ? 2 : 1);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // Insetting by half the pen keeps the stroke inside the card, and shrinking the radius by the
    // same amount keeps it on the card's curve.
    const qreal inset = pen.widthF() / 2;
    p->drawRoundedRect(card.adjusted(inset, inset, -inset, -inset), kTileRadius - inset, kTileRadius - inset);
}
