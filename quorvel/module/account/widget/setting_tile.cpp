/*
 * Paints the settings row and the settings switch by hand. SettingTile lays out an icon, a title,
 * a subtitle row that starts hidden and a trailing widget in one horizontal row, then draws its
 * own rounded card underneath. Its child widgets let mouse events pass through, so a click
 * anywhere on the row reaches the tile itself. SettingSwitch is a fixed-size checkable button
 * drawn as a track and a thumb. The colours of both are read from AppColors.
 */
#include "quorvel/module/account/widget/setting_tile.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/css_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

SettingTile::SettingTile(const QString& icon, const QString& title, Tone tone, QWidget* parent)
    : QAbstractButton(parent), m_title(title), m_tone(tone)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The tone is fixed at construction. The icon views are given the ink function rather than a
    // colour, while the title's style sheet takes the colour once.
    const bool error = tone == Tone::error;
    const auto ink = [error] { return error ? AppColors::onError() : AppColors::onSurface(); };
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(15, 10, 10, 10);
    m_row->setSpacing(15);
    auto* picture = new NamedIconView(icon, ink, 24);
    picture->setObjectName(QStringLiteral("icon"));
    // Mouse events pass through the icon, as they do through the title, subtitle and chevron, so
    // presses land on the tile and it emits clicked.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->addWidget(picture, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* caption = BaseTheme::label(title, 14, 500);
    caption->setObjectName(QStringLiteral("title"));
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setWordWrap(true);
    caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(ink())));
    texts->addWidget(caption);
    // This row ends with a stretch, which addBesideSubtitle relies on when it inserts.
    m_subtitleRow = new QHBoxLayout;
    m_subtitleRow->setSpacing(10);
    m_subtitle = BaseTheme::label(QString(), 12, 500);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                  .arg(cssColor(error ? AppColors::onError() : AppColors::primary())));
    // The subtitle stays hidden until setSubtitle receives non-empty text.
    m_subtitle->hide();
    m_subtitleRow->addWidget(m_subtitle);
    m_subtitleRow->addStretch(1);
    texts->addLayout(m_subtitleRow);
    m_row->addLayout(texts, 1);
    auto* chevron = new NamedIconView(QStringLiteral("chevron_right"), ink, 24);
    chevron->setObjectName(QStringLiteral("chevron"));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    // m_trailing is a QPointer, so setTrailing reads null if the chevron or a later trailing
    // widget has already been deleted.
    m_trailing = chevron;
    m_row->addWidget(chevron, 0, Qt::AlignVCenter);
}

QString SettingTile::subtitle() const
{
    return m_subtitle->text();
}

void SettingTile::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    // Empty text hides the label, so it takes no room under the title.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void SettingTile::setTrailing(QWidget* trailing)
{
    // The old trailing widget is deleted later, on the event loop. Passing null leaves the tile
    // with no trailing part.
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    if (trailing)
        m_row->addWidget(trailing, 0, Qt::AlignVCenter);
}

void SettingTile::addBesideSubtitle(QWidget* widget)
{
    // count() - 1 is the index of the closing stretch, so new widgets go after the subtitle and
    // earlier additions but before the stretch. For example, with the subtitle and the stretch the
    // count is 2, and the widget goes in at index 1.
    m_subtitleRow->insertWidget(m_subtitleRow->count() - 1, widget);
}

QSize SettingTile::sizeHint() const
{
    // The tile is at least 56 pixels tall even when its content would fit in less.
    return layout()->sizeHint().expandedTo(QSize(0, 56));
}

void SettingTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the 1-pixel border inside the widget, so its edge is not clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const bool error = m_tone == Tone::error;
    QColor fill = error ? AppColors::error() : AppColors::surfaceContainerLowest();
    // Only the normal tone gets a hover fill; the error tone always keeps its error colour.
    if (underMouse() && !error)
        fill = AppColors::surfaceContainer();
    p.fillPath(path, fill);
    p.setPen(QPen(error ? AppColors::error() : AppColors::outlineVariant(), 1));
    p.drawPath(path);
}

SettingSwitch::SettingSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // The switch is fixed at its hint size of 44 by 24.
    setFixedSize(sizeHint());
}

void SettingSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1-pixel inset leaves room for the 1.5-pixel pen around the track.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool on = isChecked();
    p.setPen(QPen(on ? AppColors::primary() : AppColors::outline(), 1.5));
    p.setBrush(on ? AppColors::primary() : AppColors::surfaceContainerHighest());
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The thumb keeps a 3-pixel gap inside the track. With a 24-pixel widget the track is 22 high,
    // so d is 16. When on, the thumb's left edge is track.right() - 3 - 16.
    const qreal d = track.height() - 6;
    const QRectF thumb(on ? track.right() - 3 - d : track.left() + 3, track.top() + 3, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? AppColors::onPrimary() : AppColors::outline());
    p.drawEllipse(thumb);
}
