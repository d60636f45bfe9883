#include "base/src/page/page.h"

#include "base/src/navigation/dimensions.h"

#include <QAbstractScrollArea>
#include <QVBoxLayout>

Page::Page(QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void Page::rebuild()
{
    m_mobile = Dimensions::isMobileFor(this);
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = m_mobile ? buildMobile() : buildDesktop();
    if (m_body) {
        m_layout->addWidget(m_body);
        // Built from showEvent, after the page's children were shown: a layout shows a new child
        // of a visible parent only later, and not at all when the page was still on its way.
        m_body->show();
        // The layout would place the body only when its posted request is handled, after the
        // frame being drawn now: that frame showed the body at a new widget's size, cut short.
        m_layout->activate();
        // A scroll area hides a bar that its new size no longer needs only on a later turn of the
        // event loop; the frame being drawn would show the bar of the size it was built at.
        QList<QAbstractScrollArea*> areas = m_body->findChildren<QAbstractScrollArea*>();
        if (auto* area = qobject_cast<QAbstractScrollArea*>(m_body))
            areas.prepend(area);
        for (QAbstractScrollArea* area : areas)
            area->setVerticalScrollBarPolicy(area->verticalScrollBarPolicy());
    }
}

void Page::rebuildIfNeeded()
{
    if (!m_body || Dimensions::isMobileFor(this) != m_mobile)
        rebuild();
}

void Page::showEvent(QShowEvent* event)
{
    rebuildIfNeeded();
    QWidget::showEvent(event);
}

void Page::resizeEvent(QResizeEvent* event)
{
    if (m_body)
        rebuildIfNeeded();
    QWidget::resizeEvent(event);
}
