/*
 * Builds the kit's composite widgets. Each builder creates new widgets without a parent, or lays
 * them out on a given host, and tags them with object names and the "kit" style property so the
 * theme's sheet styles them. The caller then places and owns what is returned. Only button() stays
 * tied to the theme afterwards, re-drawing its icon on each changed signal. card() supplies the
 * framed container that listBesidePane() also uses.
 */
#include "base/src/widget/base_widgets.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/rounded_box.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>

#include <QLabel>
#include <QVBoxLayout>

QWidget* BaseWidgets::labelValue(const QString& label, bool alignStart, const QString& value)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("labelValue"));
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Label and value share this one alignment, so both sit on the same edge: with alignStart
    // false, both hug the right.
    const Qt::Alignment align = (alignStart ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    QLabel* top = BaseTheme::label(label, 14);
    top->setObjectName(QStringLiteral("label"));
    top->setAlignment(align);
    QLabel* bottom = BaseTheme::label(value, 16, 700);
    bottom->setObjectName(QStringLiteral("value"));
    bottom->setAlignment(align);
    column->addWidget(top);
    column->addWidget(bottom);
    return w;
}

void BaseWidgets::listBesidePane(QWidget* host, QWidget* panel, QWidget* pane, const QString& frameName)
{
    auto* row = new QHBoxLayout(host);
    // Beside the shell's rail the frames keep clear of the window's right and bottom edges.
    row->setContentsMargins(0, 0, pane ? 15 : 0, pane ? 15 : 0);
    row->setSpacing(15);
    if (!pane) {
        row->addWidget(panel, 1);
        return;
    }
    // The card wraps the panel, so the frame, not the panel, takes the fixed 400 width, and the
    // pane, with stretch 1, gets all the remaining width.
    RoundedBox* frame = card(panel, frameName);
    frame->setFixedWidth(400);
    row->addWidget(frame);
    row->addWidget(pane, 1);
}

QPushButton* BaseWidgets::button(const QString& kind, const QString& text, const QString& icon,
                                 const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setProperty("kit", kind);
    // The icon is a picture in its ink: drawn again when the theme changes, as the text is.
    const auto paint = [button, kind, icon] {
        const QColor ink = kind == QLatin1String("filled") ? AppColors::onPrimary() : AppColors::primary();
        button->setIcon(BaseIcons::namedIcon(icon, ink, 18));
    };
    paint();
    // The button is the connection's context, so the connection ends when the button is destroyed;
    // the lambda holds its own copies of kind and icon.
    QObject::connect(&BaseTheme::instance(), &BaseTheme::changed, button, paint);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QScrollArea* BaseWidgets::scrollBody(QWidget* body, const QString& objectName)
{
    auto* scroll = new QScrollArea;
    if (!objectName.isEmpty())
        scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->setWidget(body);
    return scroll;
}

RoundedBox* BaseWidgets::card(QWidget* content, const QString& objectName)
{
    // The colours are given as functions rather than fixed values, so each call reads AppColors
    // afresh under whichever theme is current.
    auto* frame = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 15);
    frame->setObjectName(objectName);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(content);
    return frame;
}
