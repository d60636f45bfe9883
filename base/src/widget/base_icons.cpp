#include "base/src/widget/base_icons.h"

#include "base/src/widget/base_theme.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>

#include <fontconfig/fontconfig.h>
#include <optional>

namespace {

QString body(BaseIcon icon)
{
    switch (icon) {
    case BaseIcon::cancel:
        return QStringLiteral(
            R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/><path d="M9 9l6 6M15 9l-6 6" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>)");
    case BaseIcon::info:
        return QStringLiteral(
            R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/><path d="M12 11v6" stroke="C" stroke-width="2" stroke-linecap="round"/><circle cx="12" cy="7.5" r="1.3" fill="C"/>)");
    case BaseIcon::error:
        return QStringLiteral(
            R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/><path d="M12 7v6" stroke="C" stroke-width="2" stroke-linecap="round"/><circle cx="12" cy="16.5" r="1.3" fill="C"/>)");
    case BaseIcon::calendar:
        return QStringLiteral(
            R"(<rect x="3.5" y="5" width="17" height="15.5" rx="2" fill="none" stroke="C" stroke-width="2"/><path d="M3.5 10h17M8 3v4M16 3v4" stroke="C" stroke-width="2" stroke-linecap="round"/>)");
    case BaseIcon::arrowDropDown:
        return QStringLiteral(R"(<path d="M7 10l5 5 5-5z" fill="C"/>)");
    case BaseIcon::search:
        return QStringLiteral(
            R"(<circle cx="10.5" cy="10.5" r="6.5" fill="none" stroke="C" stroke-width="2"/><path d="M15.5 15.5L20 20" stroke="C" stroke-width="2" stroke-linecap="round"/>)");
    case BaseIcon::back:
        return QStringLiteral(
            R"(<path d="M10 6l-6 6 6 6M4.5 12H20" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)");
    case BaseIcon::chevronRight:
        return QStringLiteral(
            R"(<path d="M9.5 6l6 6-6 6" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)");
    case BaseIcon::payments:
        return QStringLiteral(
            R"(<rect x="2.5" y="6" width="19" height="12" rx="2" fill="none" stroke="C" stroke-width="2"/><circle cx="12" cy="12" r="2.8" fill="none" stroke="C" stroke-width="2"/>)");
    case BaseIcon::undo:
        return QStringLiteral(
            R"(<path d="M9 14L4 9l5-5M4.5 9h10a5.5 5.5 0 0 1 0 11H11" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)");
    case BaseIcon::change:
        return QStringLiteral(
            R"(<path d="M7 3.5L3.5 7 7 10.5M3.5 7H17M17 13.5l3.5 3.5-3.5 3.5M20.5 17H7" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)");
    case BaseIcon::check:
        return QStringLiteral(
            R"(<path d="M5 12.5l4.5 4.5L19 7" fill="none" stroke="C" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>)");
    }
    return {};
}

QPixmap renderSvg(const QString& body, const QColor& color, int size, qreal devicePixelRatio)
{
    QString svg = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">%1</svg>)").arg(body);
    svg.replace(QStringLiteral("\"C\""), QStringLiteral("\"%1\"").arg(color.name(QColor::HexRgb)));
    QSvgRenderer renderer(svg.toUtf8());
    const int px = qRound(size * devicePixelRatio);
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(color.alphaF());
    renderer.render(&p, QRectF(0, 0, px, px));
    p.end();
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

} // namespace

QPixmap BaseIcons::pixmap(BaseIcon icon, const QColor& color, int size, qreal devicePixelRatio)
{
    return renderSvg(body(icon), color, size, devicePixelRatio);
}

namespace {

// The colour of an icon on a disabled control: the same colour, fainter, so it has less contrast
// than the enabled icon on any background. Left to the style, a disabled icon is a grey made from
// the palette, which on a dark surface comes out brighter than the enabled one.
QColor disabledIconColor(const QColor& color)
{
    QColor faded = color;
    faded.setAlphaF(color.alphaF() * 0.38);
    return faded;
}

} // namespace

QIcon BaseIcons::icon(BaseIcon icon, const QColor& color, int size)
{
    QIcon result;
    for (qreal ratio : {1.0, 2.0}) {
        result.addPixmap(pixmap(icon, color, size, ratio));
        result.addPixmap(pixmap(icon, disabledIconColor(color), size, ratio), QIcon::Disabled);
    }
    return result;
}

namespace {

const QString kIconFamily = QStringLiteral("Material Icons");

// One glyph per known name: the font's ligature turns the whole name into a single glyph; when the
// shaping leaves several glyphs the font does not know the name.
// Named icons the screens use that the installed icon font may lack, drawn by us on the same
// 24-unit grid.
const QHash<QString, QString>& drawnNamed()
{
    static const QHash<QString, QString> drawn{
        {QStringLiteral("groups_3"),
         QStringLiteral(
             R"(<circle cx="12" cy="7.5" r="3.2" fill="C"/><path d="M6.5 19.5v-1.8c0-2.6 2.5-4.2 5.5-4.2s5.5 1.6 5.5 4.2v1.8z" fill="C"/><circle cx="4.8" cy="10" r="2.3" fill="C"/><path d="M.8 18.5v-1.1c0-1.9 1.7-3.1 4-3.1.7 0 1.4.1 2 .3-1 .9-1.6 2-1.6 3.3v.6z" fill="C"/><circle cx="19.2" cy="10" r="2.3" fill="C"/><path d="M23.2 18.5v-1.1c0-1.9-1.7-3.1-4-3.1-.7 0-1.4.1-2 .3 1 .9 1.6 2 1.6 3.3v.6z" fill="C"/>)")},
    };
    return drawn;
}

std::optional<quint32> glyphOf(const QFont& font, const QString& name)
{
    static QHash<QString, std::optional<quint32>> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd()) {
        return *it;
    }
    QTextLayout layout(name, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::optional<quint32> glyph;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() == 1 && runs.first().glyphIndexes().size() == 1) {
        glyph = runs.first().glyphIndexes().first();
    }
    cache.insert(name, glyph);
    return glyph;
}

QFont iconFont(int px)
{
    QFont font(kIconFamily);
    font.setPixelSize(px);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

bool inFont(const QString& name)
{
    // Ligature shaping does not depend on the size: one size for the question.
    return BaseIcons::namedIconsAvailable() && glyphOf(iconFont(24), name).has_value();
}

} // namespace

namespace {

// Qt draws a family from the first file fontconfig lists for it. For the icon font that is often
// its WOFF2 file, which is decompressed whole when the font is opened: the better part of the
// time to the first frame's icons. A plain TrueType or OpenType file of the family, when the
// system has one, is registered over it (a font registered later takes the place of the same
// family and style).
void preferPlainIconFontFile()
{
    FcPattern* pattern = FcPatternCreate();
    const QByteArray family = kIconFamily.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QString plain;
    for (int i = 0; fonts && i < fonts->nfont && plain.isEmpty(); ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        const QString path = QString::fromLocal8Bit(reinterpret_cast<const char*>(file));
        if (path.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive))
            plain = path;
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!plain.isEmpty())
        QFontDatabase::addApplicationFont(plain);
}

} // namespace

bool BaseIcons::namedIconsAvailable()
{
    static const bool available = [] {
        // Asking for the families first also sets fontconfig up for the listing.
        if (!QFontDatabase::families().contains(kIconFamily))
            return false;
        preferPlainIconFontFile();
        return true;
    }();
    return available;
}

bool BaseIcons::hasNamed(const QString& name)
{
    return !name.isEmpty() && (inFont(name) || drawnNamed().contains(name));
}

QPixmap BaseIcons::named(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    const int px = qRound(size * devicePixelRatio);
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    if (!name.isEmpty() && !inFont(name)) {
        const auto drawn = drawnNamed().constFind(name);
        if (drawn != drawnNamed().constEnd())
            return renderSvg(*drawn, color, size, devicePixelRatio);
    }
    if (namedIconsAvailable() && !name.isEmpty()) {
        QFont font = iconFont(px);
        if (const auto glyph = glyphOf(font, name)) {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setPen(color);
            p.drawText(QRect(0, 0, px, px), Qt::AlignCenter, name);
        }
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QIcon BaseIcons::namedIcon(const QString& name, const QColor& color, int size)
{
    QIcon result;
    for (qreal ratio : {1.0, 2.0}) {
        result.addPixmap(named(name, color, size, ratio));
        result.addPixmap(named(name, disabledIconColor(color), size, ratio), QIcon::Disabled);
    }
    return result;
}

NamedIconView::NamedIconView(const QString& name, std::function<QColor()> color, int size, QWidget* parent)
    : QWidget(parent), m_name(name), m_color(std::move(color)), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, qOverload<>(&QWidget::update));
}

void NamedIconView::setName(const QString& name)
{
    if (name != m_name) {
        m_name = name;
        update();
    }
}

void NamedIconView::setColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

void NamedIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, BaseIcons::named(m_name, m_color ? m_color() : QColor(Qt::black), m_size, devicePixelRatioF()));
}

IconView::IconView(BaseIcon icon, std::function<QColor()> color, int size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(std::move(color)), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, qOverload<>(&QWidget::update));
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, BaseIcons::pixmap(m_icon, m_color(), m_size, devicePixelRatioF()));
}
