/*
 * A controlled check tile whose stored value changes only through setValue. A click on the box and
 * a left release on the tile both just report the wanted value to onChanged. setValue mirrors the
 * value into the box and into a "checked" style property on both the tile and the label, so the
 * sheet can restyle them.
 */
#include "base/src/widget/check_tile.h"

#include "base/src/widget/base_theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

CheckTile::CheckTile(const QString& label, std::function<void(bool)> onChanged, bool readOnly, bool value,
                     bool expanded, QWidget* parent)
    : QFrame(parent), m_onChanged(std::move(onChanged)), m_readOnly(readOnly), m_value(value)
{
    setObjectName(QStringLiteral("checkTile"));
    setProperty("kit", QStringLiteral("checkTile"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 10, 15, 10);
    row->setSpacing(10);
    m_box = new QCheckBox(this);
    m_box->setObjectName(QStringLiteral("box"));
    m_box->setFixedSize(20, 20);
    // The box shows the value; a tap on it asks for the opposite through onChanged.
    m_box->setCheckable(true);
    connect(m_box, &QCheckBox::clicked, this, [this](bool checked) {
        // The click has already toggled the box, and resetting it to m_value undoes that, so the
        // box shows the new state only once the caller calls setValue. Here checked is the toggled
        // state, the opposite of m_value.
        m_box->setChecked(m_value);
        if (!m_readOnly && m_onChanged)
            m_onChanged(checked);
    });
    if (readOnly)
        m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_box);
    m_label = BaseTheme::label(label, 14);
    m_label->setObjectName(QStringLiteral("label"));
    row->addWidget(m_label, expanded ? 1 : 0);
    setSizePolicy(expanded ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (!readOnly)
        setCursor(Qt::PointingHandCursor);
    setValue(value);
}

void CheckTile::setValue(bool value)
{
    m_value = value;
    m_box->setChecked(value);
    BaseTheme::setProperty(this, "checked", value);
    BaseTheme::setProperty(m_label, "checked", value);
}

void CheckTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release still inside the tile counts, so a press dragged off the tile
    // does nothing; with readOnly the box lets its clicks through to here, where they are then
    // ignored.
    if (event->button() == Qt::LeftButton && !m_readOnly && rect().contains(event->position().toPoint()) && m_onChanged)
        m_onChanged(!m_value);
    QFrame::mouseReleaseEvent(event);
}
