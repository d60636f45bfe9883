#include "base/src/widget/radio_group.h"

#include "base/src/widget/base_form_field.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/flow_layout.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const std::optional<QString>& label, const QStringList& labels, std::optional<int> selected,
                       bool readOnly, std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), m_readOnly(readOnly), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("radioGroup"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (QLabel* caption = BaseFormField::labelWidget(label, false)) {
        column->addWidget(caption);
        column->addSpacing(5);
    }
    auto* chipsHost = new QWidget(this);
    auto* flow = new FlowLayout(chipsHost, 0, 10, 10);
    for (int i = 0; i < labels.size(); ++i) {
        auto* chip = new QFrame(chipsHost);
        chip->setObjectName(QStringLiteral("chip%1").arg(i));
        chip->setProperty("kit", QStringLiteral("radioChip"));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        auto* radio = new QRadioButton(chip);
        radio->setFixedSize(20, 20);
        radio->setAutoExclusive(false);
        connect(radio, &QRadioButton::clicked, this, [this, i] {
            setSelected(m_selected); // the caller decides
            if (!m_readOnly && m_onChanged)
                m_onChanged(i);
        });
        row->addWidget(radio);
        QLabel* text = BaseTheme::label(labels[i], 14, 500);
        row->addWidget(text);
        chip->installEventFilter(this);
        if (!readOnly)
            chip->setCursor(Qt::PointingHandCursor);
        else
            radio->setAttribute(Qt::WA_TransparentForMouseEvents);
        flow->addWidget(chip);
        m_chips.append(chip);
        m_radios.append(radio);
    }
    column->addWidget(chipsHost);
    if (readOnly) {
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.5);
        chipsHost->setGraphicsEffect(fade);
    }
    setSelected(selected);
}

void RadioGroup::setSelected(std::optional<int> index)
{
    m_selected = index;
    for (int i = 0; i < m_chips.size(); ++i) {
        const bool on = index && *index == i;
        m_radios[i]->setChecked(on);
        BaseTheme::setProperty(m_chips[i], "checked", on);
    }
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const int index = m_chips.indexOf(static_cast<QFrame*>(watched));
        if (index >= 0) {
            if (!m_readOnly && m_onChanged)
                m_onChanged(index);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
