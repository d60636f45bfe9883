#include "base/src/page/request_view.h"

#include "base/src/widget/base_overlays.h"

#include "platform/i18n/translator.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

RequestView::RequestView(QObject* owner, std::function<void()> retry) : QObject(owner), m_retry(std::move(retry)) {}

void RequestView::loading()
{
    // A second Loading before Finished must not stack a second show on one hide.
    if (m_showsLoader)
        return;
    m_showsLoader = true;
    m_loader.show();
}

void RequestView::finished()
{
    m_showsLoader = false;
    m_loader.hide();
}

router::RouteHandle RequestView::failed(const QString& message)
{
    router::RouteHandle overlay = BaseOverlays::show(BaseOverlays::Kind::error, message);
    if (!overlay || !overlay->widget())
        return overlay;
    // The message may come from the server: never read as markup.
    auto* text = overlay->widget()->findChild<QLabel*>(QStringLiteral("message"));
    if (text)
        text->setTextFormat(Qt::PlainText);

    auto* content = overlay->widget()->findChild<QWidget*>(QStringLiteral("content"));
    auto* column = content ? qobject_cast<QBoxLayout*>(content->layout()) : nullptr;
    if (!m_retry || !column)
        return overlay;
    auto* retry = new QPushButton(i18n::tr("try_again"), content);
    retry->setObjectName(QStringLiteral("retry"));
    retry->setProperty("kit", QStringLiteral("filled"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setMinimumHeight(40);
    column->insertWidget(column->indexOf(text) + 1, retry, 0, Qt::AlignHCenter);
    // The overlay closes first, so that the new attempt's loader and overlay come above what is
    // left; a second press on the way out starts nothing more.
    std::weak_ptr<router::RouteEntry> route = overlay;
    auto used = std::make_shared<bool>(false);
    QPointer<RequestView> self(this);
    connect(retry, &QPushButton::clicked, retry, [route, used, self] {
        if (*used)
            return;
        *used = true;
        if (auto entry = route.lock())
            entry->close();
        if (self) {
            const std::function<void()> again = self->m_retry;
            again();
        }
    });
    return overlay;
}
