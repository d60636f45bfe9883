/*
 * Builds the tappable row shared by the outlet and device choices, its round avatar, and the
 * scroll list and page frame around them. The constructor decodes the optional Base64 picture and
 * falls back to initials when that yields nothing visible. It lays out one label per text line and
 * keeps the full texts in m_texts, so elide can cut them again on every resize. frame sets up the
 * scaffold and rebuilds it whenever the theme changes.
 */
#include "quorvel/module/account/select_outlet/choice_row.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_theme.h"
#include "quorvel/helper/format/formats.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

ChoiceRow::ChoiceRow(const QString& name, const std::optional<QString>& picture, const QStringList& lines,
                     QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("choiceRow"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The #choiceRow selector keeps these rules on the row itself rather than cascading to the
    // avatar and labels.
    setStyleSheet(QStringLiteral("QPushButton#choiceRow { background: %1; border: 1px solid %2; border-radius: 12px; "
                                 "padding: 0px; text-align: left; }"
                                 "QPushButton#choiceRow:hover { background: %3; }")
                      .arg(AppColors::surfaceContainerLowest().name(), AppColors::outlineVariant().name(),
                           AppColors::surfaceContainer().name()));

    QPixmap pixmap = decodePicture(picture);
    m_showsPicture = !pixmap.isNull();
    m_initials = Formats::initials(name);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* avatar = new ChoiceAvatar(pixmap, m_initials);
    avatar->setObjectName(QStringLiteral("avatar"));
    row->addWidget(avatar, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    for (int i = 0; i < lines.size(); ++i) {
        // The first line gets the larger, heavier arguments (16, 700); later lines get (14, 400)
        // with the "variant" role.
        QLabel* label = BaseTheme::label(QString(), i == 0 ? 16 : 14, i == 0 ? 700 : 400,
                                         i == 0 ? QString() : QStringLiteral("variant"));
        label->setObjectName(QStringLiteral("line%1").arg(i));
        // Clicks on the text fall through to the button beneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setMinimumWidth(10);
        // An Ignored horizontal policy lets a long text shrink with the row instead of widening
        // it; elide then shortens the text to fit.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Plain text keeps a name such as "<b>A</b>" from being read as markup.
        label->setTextFormat(Qt::PlainText);
        column->addWidget(label);
        // The full text is kept because the label itself only ever holds the elided version.
        m_texts.append({label, lines[i]});
    }
    row->addLayout(column, 1);
    // Cut once now; the labels have no real width yet, so resizeEvent cuts again later.
    elide();
}

QStringList ChoiceRow::lines() const
{
    QStringList out;
    for (const auto& [label, text] : m_texts)
        out << text;
    return out;
}

QPixmap ChoiceRow::decodePicture(const std::optional<QString>& base64)
{
    // A missing or whitespace-only text means no picture, without trying to decode it.
    if (!base64 || base64->trimmed().isEmpty())
        return {};
    QImage image;
    const QByteArray bytes = QByteArray::fromBase64(base64->trimmed().toLatin1());
    // Empty bytes, an unreadable image or a wholly transparent one all give a null pixmap, and the
    // row shows initials.
    if (bytes.isEmpty() || !image.loadFromData(bytes) || !visible(image))
        return {};
    return QPixmap::fromImage(image);
}

bool ChoiceRow::visible(const QImage& image)
{
    // A wholly transparent picture (a placeholder some outlets carry) would leave a bare circle
    // where the initials belong.
    if (!image.hasAlphaChannel())
        return true;
    // Converting first lets every scanline be read as QRgb whatever the source format was.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) > 0)
                return true;
    }
    return false;
}

QSize ChoiceRow::sizeHint() const
{
    // The height never drops below 64: a layout hint of 52 becomes 64, while 80 stays 80.
    return layout() ? layout()->sizeHint().expandedTo(QSize(0, 64)) : QPushButton::sizeHint();
}

QSize ChoiceRow::minimumSizeHint() const
{
    // Width 0 lets the row shrink to any width, leaving the labels to elide, while keeping its
    // full height.
    return layout() ? QSize(0, sizeHint().height()) : QPushButton::minimumSizeHint();
}

void ChoiceRow::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    elide();
}

void ChoiceRow::elide()
{
    for (const auto& [label, text] : m_texts) {
        // A width of 20 or less is taken as not yet laid out, and 260 is used instead.
        const int width = label->width() > 20 ? label->width() : 260;
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, width));
    }
}

ChoiceAvatar::ChoiceAvatar(QPixmap picture, QString initials, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)), m_initials(std::move(initials))
{
    setFixedSize(40, 40);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChoiceAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    // The circle is filled first, so the secondary colour also shows through any transparent parts
    // of a picture.
    p.fillPath(circle, AppColors::secondary());
    if (!m_picture.isNull()) {
        // Cover the circle: scale to fill, crop the middle.
        const QPixmap scaled = m_picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Example: an 80 x 40 picture fills the 40 x 40 box at 80 x 40, giving offset (20, 0);
        // drawing at (-20, 0) shows its middle 40 columns.
        const QPoint offset((scaled.width() - width()) / 2, (scaled.height() - height()) / 2);
        p.setClipPath(circle);
        p.drawPixmap(-offset, scaled);
        return;
    }
    p.setPen(AppColors::onSecondary());
    p.setFont(BaseTheme::font(15, 700));
    p.drawText(rect(), Qt::AlignCenter, m_initials);
}

QScrollArea* ChoiceRow::list(const QList<ChoiceRow*>& choices)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("list"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport width and horizontal scrolling is off, so wide rows elide
    // instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setProperty("kit", QStringLiteral("scrollBody"));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(15, 15, 15, 15);
    rows->setSpacing(10);
    for (ChoiceRow* row : choices)
        rows->addWidget(row);
    // The stretch keeps a short list packed at the top.
    rows->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

BaseScaffold* ChoiceRow::frame(QWidget* page, const QString& title, std::function<BaseBodyStatus()> status,
                               std::function<QWidget*()> body)
{
    page->setProperty("kit", QStringLiteral("page"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    BaseAppBar::Options bar;
    bar.title = title;
    BaseScaffold::Options options;
    options.appBar = new BaseAppBar(bar);
    options.status = std::move(status);
    options.bodyBuilder = std::move(body);
    auto* scaffold = new BaseScaffold(options);
    column->addWidget(scaffold);
    // The scaffold is the connection's context, so the link goes when the scaffold is destroyed.
    QObject::connect(&BaseTheme::instance(), &BaseTheme::changed, scaffold, [scaffold] { scaffold->rebuild(true); });
    return scaffold;
}
