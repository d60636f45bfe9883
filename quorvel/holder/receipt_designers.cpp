/*
 * Lays out receipt lines either as printer bytes or as preview widgets; the choice is made in each
 * operation by whether the options carry a generator. The printer path pads text with spaces to
 * the generator's getCharsPerLine() and hands it to the generator's text, hr, emptyLines, qrcode,
 * image or imageRaster, so the printer only ever sees fixed-width lines. The screen path builds Qt
 * widgets whose ownership passes to the caller through the returned ReceiptPiece. All operations
 * are static and keep no state; row and columnWidths serve the printer only, and logoBytes
 * prepares picture bytes for image.
 */
#include "quorvel/holder/receipt_designers.h"

#include "base/src/widget/qr_code_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace {

std::unique_ptr<QWidget> nothingOnScreen()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("receiptNothing"));
    w->setFixedSize(0, 0);
    return w;
}

// With a generator this gives an empty piece (no bytes, null widget); without one it gives the
// zero-size widget, so a preview never receives a null widget.
ReceiptPiece nothing(const CustomGenerator* generator)
{
    ReceiptPiece piece;
    if (!generator)
        piece.widget = nothingOnScreen();
    return piece;
}

ReceiptPiece bytes(QByteArray b)
{
    ReceiptPiece piece;
    piece.bytes = std::move(b);
    return piece;
}

ReceiptPiece shown(std::unique_ptr<QWidget> w)
{
    ReceiptPiece piece;
    piece.widget = std::move(w);
    return piece;
}

// Never shortens: a string already at or beyond the width comes back unchanged.
QString padLeft(const QString& s, int width)
{
    return s.size() >= width ? s : QString(width - s.size(), QLatin1Char(' ')) + s;
}

QString padRight(const QString& s, int width)
{
    return s.size() >= width ? s : s + QString(width - s.size(), QLatin1Char(' '));
}

// The final return only covers values outside the three enumerators, which the switch does not
// handle.
Qt::Alignment screenAlignment(ReceiptTextAlign align)
{
    switch (align) {
    case ReceiptTextAlign::LEFT:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case ReceiptTextAlign::CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case ReceiptTextAlign::RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignLeft;
}

} // namespace

// Absent or empty text gives nothing. On screen the text becomes a word-wrapped label.
ReceiptPiece ReceiptDesigners::oneColumn(const std::optional<QString>& text, const OneColumnOptions& options)
{
    if (!text || text->isEmpty())
        return nothing(options.customGenerator);

    if (!options.customGenerator) {
        auto label = std::make_unique<QLabel>(*text);
        label->setObjectName(QStringLiteral("receiptOneColumn"));
        label->setWordWrap(true);
        label->setAlignment(screenAlignment(options.textAlign));
        QFont font = label->font();
        font.setWeight(options.bold ? QFont::Bold : QFont::Normal);
        label->setFont(font);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return shown(std::move(label));
    }

    // Each '\n'-separated line is padded on its own. For CENTER at width 32, "Total" (5) is first
    // left-padded to 5 + 27/2 = 18, so it gets 13 spaces, then right-padded to 32, which adds 14.
    // Lines longer than the width stay as they are.
    CustomGenerator& gen = *options.customGenerator;
    const int width = gen.getCharsPerLine();
    QStringList lines = text->split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // Bullets (U+2022) are printed as '-'.
        line.replace(QChar(0x2022), QLatin1Char('-'));
        switch (options.textAlign) {
        case ReceiptTextAlign::RIGHT:
            line = padLeft(line, width);
            break;
        case ReceiptTextAlign::CENTER:
            line = padRight(padLeft(line, int(line.size()) + (width - int(line.size())) / 2), width);
            break;
        case ReceiptTextAlign::LEFT:
            line = padRight(line, width);
            break;
        }
    }
    PrintStyle style;
    style.bold = options.bold;
    return bytes(gen.text(lines.join(QLatin1Char('\n')), style));
}

// The value decides: an absent or empty right text gives nothing even when a label is present. On
// screen the label takes the stretch and wraps, and the value keeps its width.
ReceiptPiece ReceiptDesigners::twoColumn(const std::optional<QString>& left, const std::optional<QString>& right,
                                         const TwoColumnOptions& options)
{
    if (!right || right->isEmpty())
        return nothing(options.customGenerator);

    if (!options.customGenerator) {
        auto row = std::make_unique<QWidget>();
        row->setObjectName(QStringLiteral("receiptTwoColumn"));
        auto* layout = new QHBoxLayout(row.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(5);
        auto* l = new QLabel(left.value_or(QString()), row.get());
        l->setObjectName(QStringLiteral("left"));
        l->setTextFormat(Qt::PlainText); // item and customer names come from outside
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* r = new QLabel(*right, row.get());
        r->setObjectName(QStringLiteral("right"));
        r->setTextFormat(Qt::PlainText);
        r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(l, 1);
        layout->addWidget(r, 0);
        return shown(std::move(row));
    }

    // A missing label is only an error on paper; the preview shows an empty label instead.
    if (!left)
        throw ReceiptLayoutError("two-column line without a label");

    CustomGenerator& gen = *options.customGenerator;
    const int width = gen.getCharsPerLine();
    QString l = *left;
    QString r = *right;
    const int ll = int(l.size());
    const int rl = int(r.size());
    QString line;
    // When both texts fit with at least one space between them, the gap fills the line. For
    // example, at width 32, "Coffee" and "15.000" are separated by 20 spaces.
    if (ll + 1 + rl <= width) {
        line = l + QString(width - ll - rl, QLatin1Char(' ')) + r;
    } else {
        // The overflow plus 3 for the "..." is cut from the longer text, or from the label on a
        // tie. At width 20, a label of 18 and a value of 6 give 18+1+6-20+3 = 8, so the label
        // keeps 10 characters plus "..." and the line is exactly 20. If the cut text is shorter
        // than the excess, it shrinks to "..." alone.
        const int excess = ll + 1 + rl - width + 3;
        if (ll < rl)
            r = r.left(std::max(0, rl - excess)) + QStringLiteral("...");
        else
            l = l.left(std::max(0, ll - excess)) + QStringLiteral("...");
        line = l + QLatin1Char(' ') + r;
    }
    return bytes(gen.text(line));
}

// Each column gets the floor of its percent share. The characters left over go one at a time to
// the columns from the first onward, wrapping round. Three columns of 33.3% on 32 characters floor
// to 10 each; the 2 left over give 11, 11, 10. Shares over 100% leave a negative remainder and
// nothing is handed out.
QList<int> ReceiptDesigners::columnWidths(const QList<TextColumn>& columns, int lineWidth)
{
    QList<int> widths;
    widths.reserve(columns.size());
    int used = 0;
    for (const TextColumn& c : columns) {
        const int w = int(std::floor(c.width / 100.0 * lineWidth));
        widths.append(w);
        used += w;
    }
    int remainder = lineWidth - used;
    for (qsizetype i = 0; remainder > 0 && !widths.isEmpty(); i = (i + 1) % widths.size(), --remainder)
        ++widths[i];
    return widths;
}

// Each text is cut to its column and padded within it, so the joined line is as long as the widths
// sum.
QByteArray ReceiptDesigners::row(const QList<TextColumn>& columns, CustomGenerator& generator,
                                 const RowOptions& options)
{
    if (columns.isEmpty())
        throw ReceiptLayoutError("a row needs at least one column");
    const QList<int> widths = columnWidths(columns, generator.getCharsPerLine());
    QString line;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Clamped because a negative share would floor to a negative width.
        const int w = std::max(0, widths[i]);
        const QString t = columns[i].text.left(w);
        const int free = w - int(t.size());
        switch (columns[i].align) {
        case ReceiptTextAlign::RIGHT:
            line += QString(free, QLatin1Char(' ')) + t;
            break;
        case ReceiptTextAlign::CENTER:
            // An odd gap puts the extra space on the right: a gap of 5 gives 2 before and 3 after.
            line += QString(free / 2, QLatin1Char(' ')) + t + QString(free - free / 2, QLatin1Char(' '));
            break;
        case ReceiptTextAlign::LEFT:
            line += t + QString(free, QLatin1Char(' '));
            break;
        }
    }
    PrintStyle style;
    style.bold = options.bold;
    return generator.text(line, style);
}

// A false condition gives nothing, so callers can pass their test instead of branching. The
// preview line is 10 px high.
ReceiptPiece ReceiptDesigners::divider(const LineOptions& options)
{
    if (!options.condition)
        return nothing(options.customGenerator);
    if (options.customGenerator)
        return bytes(options.customGenerator->hr());
    auto line = std::make_unique<QFrame>();
    line->setObjectName(QStringLiteral("receiptDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(10);
    return shown(std::move(line));
}

// One empty line on paper, or a 10 px gap on screen.
ReceiptPiece ReceiptDesigners::space(const LineOptions& options)
{
    if (!options.condition)
        return nothing(options.customGenerator);
    if (options.customGenerator)
        return bytes(options.customGenerator->emptyLines(1));
    auto box = std::make_unique<QWidget>();
    box->setObjectName(QStringLiteral("receiptSpace"));
    box->setFixedHeight(10);
    return shown(std::move(box));
}

// Absent or empty content gives nothing.
ReceiptPiece ReceiptDesigners::qrCode(const std::optional<QString>& content, const QrCodeOptions& options)
{
    if (!content || content->isEmpty())
        return nothing(options.customGenerator);
    if (options.customGenerator)
        return bytes(options.customGenerator->qrcode(*content, kQrModuleSize));
    auto code = std::make_unique<QrCodeView>(*content, 90);
    code->setObjectName(QStringLiteral("receiptQrCode"));
    return shown(std::move(code));
}

// Empty bytes are not decoded, and undecodable bytes leave a null image. On screen the picture is
// shown at 80 px high with a 10 px bottom margin.
ReceiptPiece ReceiptDesigners::image(const QByteArray& picture, const ImageOptions& options)
{
    QImage decoded;
    if (!picture.isEmpty())
        decoded = QImage::fromData(picture);

    if (!options.customGenerator) {
        if (decoded.isNull())
            return nothing(nullptr);
        auto box = std::make_unique<QWidget>();
        box->setObjectName(QStringLiteral("receiptImage"));
        auto* layout = new QVBoxLayout(box.get());
        layout->setContentsMargins(0, 0, 0, 10);
        auto* label = new QLabel(box.get());
        label->setAlignment(Qt::AlignCenter);
        label->setPixmap(QPixmap::fromImage(decoded.scaledToHeight(80, Qt::SmoothTransformation)));
        layout->addWidget(label);
        return shown(std::move(box));
    }

    // On paper a missing picture or mode "NONE" gives an empty piece. The picture is scaled to
    // kImageWidth; "RASTER" uses the raster command, and any other mode, absent included, uses
    // image().
    if (decoded.isNull() || options.imageMode == QLatin1String("NONE"))
        return {};
    const QImage scaled = decoded.scaledToWidth(kImageWidth, Qt::SmoothTransformation);
    if (scaled.isNull())
        return {};
    if (options.imageMode == QLatin1String("RASTER"))
        return bytes(options.customGenerator->imageRaster(scaled));
    return bytes(options.customGenerator->image(scaled));
}

// Every occurrence of the PNG data-URL prefix is removed and the rest trimmed. Decoding aborts on
// the first invalid character, so blank or malformed input gives empty bytes.
QByteArray ReceiptDesigners::logoBytes(const std::optional<QString>& image)
{
    QString text = image.value_or(QString());
    text.remove(QStringLiteral("data:image/png;base64,"));
    text = text.trimmed();
    if (text.isEmpty())
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}
