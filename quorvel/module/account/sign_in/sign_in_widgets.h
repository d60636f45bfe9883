#pragma once
// Small painted pieces of the sign-in screen: the brand logo, the glyphs of its fields and the
// clipped header band of the narrow layout.

#include <QPainterPath>
#include <QWidget>

#include <functional>

// The brand logo picture of Images at a fixed height; the name "quorvel" in bold when the
// picture is not among the assets.
class LogoView : public QWidget {
    Q_OBJECT
public:
    // asset: a name as Images gives it ("assets/image/...").
    LogoView(const QString& asset, int height, std::function<QColor()> textColor, QWidget* parent = nullptr);
    bool hasPicture() const { return !m_picture.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    int m_height;
    std::function<QColor()> m_textColor;
};

// The glyphs in and beside the sign-in fields, drawn in the field's secondary text colour.
class FieldGlyph : public QWidget {
    Q_OBJECT
public:
    enum class Kind { at, lock, eye, eyeOff };
    explicit FieldGlyph(Kind kind, QWidget* parent = nullptr);
    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
};

// The clip of the narrow layout's header band: down the left edge to the full height, across to
// the right edge at 80 % of the height, up to the top-right corner.
class MyClipper {
public:
    static QPainterPath clip(const QSizeF& size);
};

// The header band: filled in the primary colour within MyClipper's outline.
class HeaderBand : public QWidget {
    Q_OBJECT
public:
    explicit HeaderBand(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
