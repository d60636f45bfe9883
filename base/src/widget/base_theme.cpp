/*
 * Builds the application's look from AppColors: a Qt style sheet assembled section by section,
 * plus palette colours and the font family, all set on the QApplication by apply(). Widgets pick
 * their rules through dynamic properties such as kit, tone, state, checked and narrow. setProperty
 * repolishes a widget and its children so that a changed property takes effect. One instance that
 * is never deleted acts as the event filter and signal receiver. In system theme mode, platform
 * palette or theme changes and the desktop colour-scheme watcher lead to a queued apply(), which
 * runs only when the dark flag differs from the one last applied. Nominal pixel sizes pass through
 * scaled().
 */
#include "base/src/widget/base_theme.h"

#include "base/src/navigation/base_scroll_behavior.h"
#include "base/src/theme/app_colors.h"
#include "platform/winshell/color_scheme.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>

namespace {

QString css(const QColor& c)
{
    // Alpha is written as an integer from 0 to 255; black at alpha 128 becomes "rgba(0,0,0,128)".
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

BaseTheme& BaseTheme::instance()
{
    // Never deleted, so the reference, the installed event filter and the connections stay valid
    // for the life of the process.
    static BaseTheme* theme = new BaseTheme;
    return *theme;
}

QString BaseTheme::styleSheet()
{
    const QString primary = css(AppColors::primary());
    const QString onPrimary = css(AppColors::onPrimary());
    const QString primaryContainer = css(AppColors::primaryContainer());
    const QString onPrimaryContainer = css(AppColors::onPrimaryContainer());
    const QString tertiaryContainer = css(AppColors::tertiaryContainer());
    const QString onTertiaryContainer = css(AppColors::onTertiaryContainer());
    const QString error = css(AppColors::error());
    const QString surface = css(AppColors::surface());
    const QString onSurface = css(AppColors::onSurface());
    const QString onSurfaceVariant = css(AppColors::onSurfaceVariant());
    const QString surfaceDim = css(AppColors::surfaceDim());
    const QString lowest = css(AppColors::surfaceContainerLowest());
    const QString container = css(AppColors::surfaceContainer());
    const QString highest = css(AppColors::surfaceContainerHighest());
    const QString outline = css(AppColors::outline());
    const QString outlineVariant = css(AppColors::outlineVariant());
    const QString positive = css(AppColors::materialContainer(Swatches::green()));
    const QString onPositive = css(AppColors::onMaterialContainer(Swatches::green()));
    const QString success = css(AppColors::success());
    const QString warning = css(AppColors::warning());
    const QString background = css(AppColors::backgroundSurface());

    // Each section has its own numbering from %1, and each is filled by its own arg() calls before
    // it is appended.
    QString s;
    // QString::arg with several strings takes at most nine and fills the lowest remaining markers.
    // The first call fills %1 to %9; the second then finds %10 to %12 as the lowest left and fills
    // them in order.
    s += QStringLiteral(R"(
QWidget { color: %1; selection-background-color: %2; selection-color: %3; }
QToolTip { color: %1; background: %4; border: 1px solid %5; }
QLabel { background: transparent; }
QLabel[tone="primary"] { color: %6; }
QLabel[tone="error"] { color: %7; }
QLabel[tone="white"] { color: #FFFFFF; }
QLabel[tone="variant"] { color: %8; }
QLabel[tone="success"] { color: %9; }
QLabel[tone="warning"] { color: %10; }
QLabel[tone="onPrimaryContainer"] { color: %11; }
QLabel[tone="onBlueContainer"] { color: %12; }
QLineEdit { lineedit-password-character: 8226; }
)")
             .arg(onSurface, primaryContainer, onPrimaryContainer, lowest, outline, primary, error, onSurfaceVariant,
                  success)
             .arg(warning, onPrimaryContainer, css(AppColors::onMaterialContainer(Swatches::blue())));

    // Page surfaces and bars.
    s += QStringLiteral(R"(
QWidget[kit="page"] { background: %1; }
QWidget[kit="background"] { background: %2; }
QFrame[kit="appBar"] { background: %3; border: none; border-bottom: 1px solid %4; }
QFrame[kit="bottomBar"] { background: %3; border: none; border-top: 1px solid %4; }
QFrame[kit="searchBox"] { background: %3; border: 1px solid %4; border-radius: 15px; }
QFrame[kit="searchBox"] QLineEdit { background: transparent; border: none; font-size: 14px; }
QFrame[kit="sideSheet"] { background: %1; border: 1px solid %4; border-radius: 20px; }
QFrame[kit="sideSheet"][narrow="true"] { border: none; border-radius: 0px; }
QFrame[kit="dialog"] { background: %5; border-radius: 28px; }
QFrame[kit="rangePicker"] { background: %3; border: 1px solid %4; border-radius: 20px; }
QFrame[kit="popupMenu"] { background: %6; border: 1px solid %7; border-radius: 15px; }
QFrame[kit="divider"] { background: %8; border: none; min-height: 1px; max-height: 1px; }
QScrollArea, QScrollArea > QWidget > QWidget[kit="scrollBody"] { background: transparent; border: none; }
QListView[kit="list"] { background: transparent; border: none; outline: none; }
)")
             .arg(surface, background, lowest, outline, highest, tertiaryContainer, onTertiaryContainer,
                  outlineVariant);

    // One scroll bar for every scrolling view of the application: slim, without arrows, on a
    // transparent track, so no screen shows the platform's arrowed bar.
    s += QStringLiteral(R"(
QScrollBar:vertical { background: transparent; border: none; width: 8px; margin: 2px 0px 2px 0px; }
QScrollBar:horizontal { background: transparent; border: none; height: 8px; margin: 0px 2px 0px 2px; }
QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; }
QScrollBar::handle:horizontal { background: %1; border-radius: 4px; min-width: 32px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: transparent; }
QScrollBar::up-arrow, QScrollBar::down-arrow, QScrollBar::left-arrow, QScrollBar::right-arrow { width: 0px; height: 0px; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QAbstractScrollArea::corner { background: transparent; border: none; }
)")
             .arg(outline, onSurfaceVariant);

    // Form fields.
    s += QStringLiteral(R"(
QFrame[kit="fieldBox"] { background: %1; border: 1px solid %2; border-radius: 12px; }
QFrame[kit="fieldBox"][state="error"] { border-color: %3; }
QFrame[kit="fieldBox"][state="readOnly"] { border-color: %4; }
QFrame[kit="fieldBox"] QLineEdit, QFrame[kit="fieldBox"] QPlainTextEdit { background: transparent; border: none; font-size: 16px; padding: 0px; }
QFrame[kit="fieldBox"][state="readOnly"] QLineEdit, QFrame[kit="fieldBox"][state="readOnly"] QPlainTextEdit { color: %5; }
QFrame[kit="fieldBox"] QLabel[kit="fieldValue"] { font-size: 16px; }
QFrame[kit="checkTile"], QFrame[kit="radioChip"] { background: %1; border: 1px solid %2; border-radius: 10px; }
QFrame[kit="checkTile"][checked="true"], QFrame[kit="radioChip"][checked="true"] { background: %6; }
QFrame[kit="checkTile"] QLabel[checked="true"], QFrame[kit="radioChip"] QLabel[checked="true"] { color: %7; }
)")
             .arg(lowest, outline, error, surfaceDim, onSurfaceVariant, primaryContainer, onPrimaryContainer);

    // Buttons. A disabled button keeps its shape in both themes: a faint fill of the text colour
    // over whatever lies below, and an outline (the dark surfaces would swallow a plain fill).
    const QString disabledFill = css(BaseTheme::disabledFill());
    // A disabled filled button draws a 1-pixel border, so its padding drops from 10/20 to 9/19.
    // With 9 + 1 = 10, the button keeps the same outer size as when enabled.
    s += QStringLiteral(R"(
QPushButton { border: none; border-radius: 20px; padding: 10px 20px; font-weight: 600; background: %1; color: %2; }
QPushButton:disabled { background: %3; color: %4; border: 1px solid %12; padding: 9px 19px; }
QPushButton[kit="filled"] { background: %5; color: %6; }
QPushButton[kit="positive"] { background: %7; color: %8; }
QPushButton[kit="text"] { background: transparent; color: %5; }
QPushButton[kit="textError"] { background: transparent; color: %9; }
QPushButton[kit="filled"]:disabled, QPushButton[kit="positive"]:disabled { background: %3; color: %4; border: 1px solid %12; padding: 9px 19px; }
QPushButton[kit="text"]:disabled, QPushButton[kit="textError"]:disabled { background: transparent; color: %4; border: none; padding: 10px 20px; }
QPushButton[kit="icon"] { background: transparent; border: none; padding: 4px; border-radius: 20px; }
QPushButton[kit="icon"]:hover { background: rgba(128,128,128,40); }
QPushButton[kit="row"] { background: transparent; border: none; border-radius: 0px; padding: 14px 16px; text-align: left; font-weight: 400; color: %10; }
QPushButton[kit="row"]:hover { background: %3; }
QPushButton[kit="row"][selected="true"] { color: %5; font-weight: 700; }
QPushButton[kit="menuItem"] { background: transparent; border: none; border-radius: 0px; padding: 10px 16px; text-align: left; font-weight: 400; color: %11; }
QPushButton[kit="menuItem"][current="true"] { font-weight: 700; }
QPushButton[kit="menuItem"]:hover { background: rgba(128,128,128,40); }
)")
             .arg(container, onSurface, disabledFill, onSurfaceVariant, primary, onPrimary, positive, onPositive, error)
             .arg(onSurface, onTertiaryContainer, outline);

    // Icon buttons and the section menus built of them: flat, the chosen one on the accent's
    // container in both themes (never the platform's grey sunken look).
    s += QStringLiteral(R"(
QToolButton { background: transparent; border: none; border-radius: 12px; color: %1; }
QToolButton:hover { background: rgba(128,128,128,40); }
QToolButton:checked { background: %2; color: %3; }
QToolButton:disabled { color: %4; }
)")
             .arg(onSurface, primaryContainer, onPrimaryContainer, onSurfaceVariant);

    // Calendars of the date pickers.
    s += QStringLiteral(R"(
QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }
QCalendarWidget QToolButton { color: %2; background: transparent; font-weight: 600; padding: 4px; }
QCalendarWidget QAbstractItemView { background: %1; color: %2; selection-background-color: %3; selection-color: %4; outline: none; }
QCalendarWidget QAbstractItemView:disabled { color: %5; }
QCalendarWidget QSpinBox { background: %1; color: %2; }
)")
             .arg(lowest, onSurface, primary, onPrimary, outlineVariant);
    // Sizes in the sheet are nominal, like those given to font(): drawn at the text scale.
    static const QRegularExpression fontSize(QStringLiteral("font-size: (\\d+)px"));
    // Each "font-size: Npx" in the sheet is swapped for its scaled size, and the text between
    // matches is copied unchanged. If kTextScale were 1.25, "font-size: 16px" would become
    // "font-size: 20px".
    QString scaledSheet;
    qsizetype from = 0;
    for (auto it = fontSize.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        scaledSheet += s.mid(from, m.capturedStart() - from);
        scaledSheet += QStringLiteral("font-size: %1px").arg(scaled(m.captured(1).toInt()));
        from = m.capturedEnd();
    }
    // Copies the tail after the last match, or the whole sheet when nothing matched.
    scaledSheet += s.mid(from);
    return scaledSheet;
}

void BaseTheme::apply()
{
    // Recorded first so that followPlatform can compare the platform's current mode against the
    // mode this call applied.
    instance().m_appliedDark = AppColors::darkMode();
    // Without a QApplication, for example under a bare QCoreApplication, only the dark flag is
    // recorded and changed is emitted.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Widgets that take no font of the kit (buttons, fields) are in the theme's family too.
        QFont base = QApplication::font();
        // Once the kit family is first in the list, family() returns it and later calls leave the
        // font alone. The earlier family stays as a fallback.
        if (base.family() != QLatin1String(kFontFamily)) {
            base.setFamilies({QString::fromLatin1(kFontFamily), base.family()});
            QApplication::setFont(base);
        }
        // The style draws check boxes, radio buttons, tables and drop-down lists on the palette's
        // base and text colours, which the sheet does not reach: left at the platform's light
        // base, an unchecked box reads as filled in the dark theme and a check mark vanishes.
        QPalette palette = QApplication::palette();
        // The palette is set before the style sheet so that the sheet's polish sees the new
        // colours.
        palette.setColor(QPalette::Base, AppColors::surfaceContainerLowest());
        palette.setColor(QPalette::AlternateBase, AppColors::surfaceContainer());
        palette.setColor(QPalette::Text, AppColors::onSurface());
        palette.setColor(QPalette::Highlight, AppColors::primary());
        palette.setColor(QPalette::HighlightedText, AppColors::onPrimary());
        QApplication::setPalette(palette);
        app->setStyleSheet(styleSheet());
        // apply() runs again on every theme switch, but the filter and the watcher connection are
        // installed only once.
        if (!instance().m_following) {
            app->installEventFilter(&instance());
            // The desktop's own light/dark switch, which Qt's palette does not always report.
            QObject::connect(&winshell::ColorSchemeWatcher::getInstance(), &winshell::ColorSchemeWatcher::changed,
                             &instance(), [] { instance().followPlatform(); });
            instance().m_following = true;
        }
        // The kit's scroll behaviour belongs to the application as its look does.
        BaseScrollBehavior::install();
    }
    // Emitted on every call, with or without a QApplication, after the new look is in place.
    emit instance().changed();
}

bool BaseTheme::eventFilter(QObject* watched, QEvent* event)
{
    // Only palette or theme changes of the application object itself count, and only while the
    // theme follows the system.
    if (watched == QCoreApplication::instance()
        && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)
        && AppColors::themeMode() == ThemeMode::system)
        followPlatform();
    // Events are observed and never consumed.
    return QObject::eventFilter(watched, event);
}

void BaseTheme::followPlatform()
{
    if (AppColors::themeMode() != ThemeMode::system)
        return;
    // The platform switched between light and dark: follow it on the next turn.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (AppColors::darkMode() != m_appliedDark)
                apply();
        },
        Qt::QueuedConnection);
}

void BaseTheme::setProperty(QWidget* widget, const char* name, const QVariant& value)
{
    // An unchanged value returns early and avoids a repolish of the whole subtree.
    if (widget->property(name) == value)
        return;
    widget->QObject::setProperty(name, value);
    // Style sheet selectors on properties are evaluated at polish time, so the widget is
    // unpolished and polished again to pick up the new value.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    // Children are repolished too, because rules such as those for a QLineEdit inside a fieldBox
    // in the error state depend on an ancestor's property.
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
    widget->update();
}

QColor BaseTheme::disabledFill()
{
    QColor tint = AppColors::onSurface();
    tint.setAlpha(31); // 12 %
    return tint;
}

int BaseTheme::scaled(int pixelSize)
{
    // Rounded to the nearest pixel. If kTextScale were 1.1, a 13-pixel size would give 14.3 and be
    // drawn at 14.
    return qRound(pixelSize * kTextScale);
}

QFont BaseTheme::font(int pixelSize, int weight, const QString& family)
{
    QFont f = QApplication::font();
    const QString fallback = f.family();
    // An empty family selects the kit's family. The application's current family stays second as a
    // fallback for missing glyphs.
    f.setFamilies({family.isEmpty() ? QString::fromLatin1(kFontFamily) : family, fallback});
    // Callers pass nominal sizes; the scale is applied only here and in the style sheet.
    f.setPixelSize(scaled(pixelSize));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QLabel* BaseTheme::label(const QString& text, int pixelSize, int weight, const QString& tone, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Labels show data from outside (names, server messages): never read it as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font(pixelSize, weight));
    // The tone is set on a new label before it is first polished, so no repolish is needed. An
    // empty tone leaves the default QWidget text colour.
    if (!tone.isEmpty())
        l->setProperty("tone", tone);
    return l;
}
