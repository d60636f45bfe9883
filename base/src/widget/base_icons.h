#pragma once
// The kit's icons: small vector drawings of our own, tinted with a colour role.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <functional>

enum class BaseIcon {
    cancel, // a circle with a cross (close control of the overlays)
    info,   // a circle with an "i"
    error,  // a circle with an exclamation mark
    calendar,
    arrowDropDown,
    search,
    back,
    chevronRight,
    payments,
    undo,
    change,
    check,
};

struct BaseIcons {
    static QPixmap pixmap(BaseIcon icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    static QIcon icon(BaseIcon icon, const QColor& color, int size);

    // Screens name their icons the way designers do ("dashboard", "point_of_sale", "table_bar"…):
    // drawn from the system's Material Icons font by its ligatures, or from our own drawing of
    // the name when the font lacks it. An unknown name gives an empty (transparent) picture
    // rather than spelled-out letters.
    static QPixmap named(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    // The icons carry their disabled form: the same colour, fainter (never the style's grey).
    static QIcon namedIcon(const QString& name, const QColor& color, int size);
    // False when the icon font is not installed; screens then still work, without pictures.
    static bool namedIconsAvailable();
    // Whether a name gives a picture: from the font, or from our own drawings of the names the
    // screens use that the installed font lacks (drawn whether or not the font is installed).
    static bool hasNamed(const QString& name);
};

// Shows one icon at a fixed size in a colour taken from a colour role on every paint, so it
// follows theme changes.
class IconView : public QWidget {
    Q_OBJECT

public:
    IconView(BaseIcon icon, std::function<QColor()> color, int size, QWidget* parent = nullptr);
    BaseIcon iconKind() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BaseIcon m_icon;
    std::function<QColor()> m_color;
    int m_size;
};

// The same for a named icon (see BaseIcons::named); setName swaps the picture, e.g. between a
// selected and an unselected look.
class NamedIconView : public QWidget {
    Q_OBJECT

public:
    NamedIconView(const QString& name, std::function<QColor()> color, int size, QWidget* parent = nullptr);
    QString name() const { return m_name; }
    void setName(const QString& name);
    void setColor(std::function<QColor()> color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    std::function<QColor()> m_color;
    int m_size;
};
