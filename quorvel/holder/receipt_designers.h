#pragma once
// Line layout of printed documents and of their on-screen previews.
//
// Each operation lays out one kind of line. With a generator it gives the ESC/POS bytes of
// that line for the generator's printer; without one it gives the widget that shows the same
// content in a preview. A document therefore describes its content once and is rendered for
// paper or for screen by passing a generator or not.
//
// On paper everything is laid out with spaces inside left-aligned text lines: apart from
// pictures and QR codes the printer never receives an alignment command from here.

#include "quorvel/other/custom_generator.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <stdexcept>

struct TextColumn {
    QString text;
    double width = 0; // share of the line, in percent
    ReceiptTextAlign align = ReceiptTextAlign::LEFT;
};

// One laid-out line: bytes when it was laid out for a printer, a widget when for the screen.
// A line that shows nothing is empty bytes on paper and an empty zero-size widget on screen.
struct ReceiptPiece {
    QByteArray bytes;
    std::unique_ptr<QWidget> widget;
};

// Raised while laying out for a printer when a two-column line has a value but no label.
class ReceiptLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Named arguments of the layout operations.
namespace receipt_layout {
struct OneColumnOptions {
    bool bold = false;
    CustomGenerator* customGenerator = nullptr;
    ReceiptTextAlign textAlign = ReceiptTextAlign::CENTER;
};
struct TwoColumnOptions {
    CustomGenerator* customGenerator = nullptr;
};
struct RowOptions {
    bool bold = false;
};
struct LineOptions {
    bool condition = true;
    CustomGenerator* customGenerator = nullptr;
};
struct QrCodeOptions {
    CustomGenerator* customGenerator = nullptr;
};
struct ImageOptions {
    CustomGenerator* customGenerator = nullptr;
    std::optional<QString> imageMode{}; // "STANDARD", "RASTER", "NONE"; absent = column mode
};
} // namespace receipt_layout

class ReceiptDesigners {
public:
    using OneColumnOptions = receipt_layout::OneColumnOptions;
    using TwoColumnOptions = receipt_layout::TwoColumnOptions;
    using RowOptions = receipt_layout::RowOptions;
    using LineOptions = receipt_layout::LineOptions;
    using QrCodeOptions = receipt_layout::QrCodeOptions;
    using ImageOptions = receipt_layout::ImageOptions;

    // Module size of the QR codes printed inside documents.
    static constexpr int kQrModuleSize = 5;
    // Width every printed picture is scaled to.
    static constexpr int kImageWidth = 300;

    static ReceiptPiece oneColumn(const std::optional<QString>& text, const OneColumnOptions& options = {});
    static ReceiptPiece twoColumn(const std::optional<QString>& left, const std::optional<QString>& right,
                                  const TwoColumnOptions& options = {});
    // Printer only: one line of fixed-width columns; texts longer than their column are cut.
    static QByteArray row(const QList<TextColumn>& columns, CustomGenerator& generator, const RowOptions& options = {});
    static ReceiptPiece divider(const LineOptions& options = {});
    static ReceiptPiece space(const LineOptions& options = {});
    static ReceiptPiece qrCode(const std::optional<QString>& content, const QrCodeOptions& options = {});
    static ReceiptPiece image(const QByteArray& picture, const ImageOptions& options = {});
    // The outlet logo as image file bytes: a data-URL prefix is tolerated, anything that is not
    // Base64 gives no logo.
    static QByteArray logoBytes(const std::optional<QString>& image);

    // The column widths of a row on a line of `lineWidth` characters.
    static QList<int> columnWidths(const QList<TextColumn>& columns, int lineWidth);
};
