#pragma once
// The kit's look: one style sheet generated from the colour roles of AppColors, applied to the
// whole application. Widgets carry a structural role in the property "kit" and a text colour
// role in "tone"; no widget holds colour values of its own. apply() regenerates the sheet, so
// light and dark switch at run time.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;
class QLabel;

class BaseTheme : public QObject {
    Q_OBJECT

public:
    static BaseTheme& instance();

    // The style sheet for the current brightness.
    static QString styleSheet();
    // Generates and applies the style sheet and tells every listener. Also follows the
    // platform's light/dark changes from then on while the theme mode is "system".
    static void apply();

    // Sets a style property (role, tone, state...) and re-polishes the widget so the sheet's
    // rules for the new value take effect.
    static void setProperty(QWidget* widget, const char* name, const QVariant& value);
    static void setRole(QWidget* widget, const QString& role) { setProperty(widget, "kit", role); }
    static void setTone(QWidget* widget, const QString& tone) { setProperty(widget, "tone", tone); }

    // The fill of a disabled button: the text colour at 12 % over what lies below, drawn with
    // an outline so the button keeps its shape on the dark surfaces.
    static QColor disabledFill();

    // Every text of the application: the Manrope family, drawn 1.05 times its nominal size
    // whatever the system's text-size setting.
    static constexpr char kFontFamily[] = "Manrope";
    static constexpr double kTextScale = 1.05;
    // A nominal size in pixels as drawn.
    static int scaled(int pixelSize);

    // A font of the given nominal pixel size (scaled) and weight (100..900), in the theme's family
    // or in family when given.
    static QFont font(int pixelSize, int weight = 400, const QString& family = {});
    // A plain-text label with text in the given size, weight and tone; a caller that shows our
    // own markup sets Qt::RichText on it explicitly.
    static QLabel* label(const QString& text, int pixelSize, int weight = 400, const QString& tone = {},
                         QWidget* parent = nullptr);

signals:
    // The colours changed: widgets that paint themselves repaint.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BaseTheme() = default;
    void followPlatform();
    bool m_following = false;
    bool m_appliedDark = false;
};
