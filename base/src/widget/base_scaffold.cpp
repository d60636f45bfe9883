/*
 * Lays out a page frame as a column: an optional strip for the top system inset, the app bar, a
 * body surface, the bottom bar and an optional bottom strip. The insets are one process-wide
 * value, read only when the frame is built. rebuild asks the status callback which body to show
 * and swaps it into the surface.
 */
#include "base/src/widget/base_scaffold.h"

#include "base/src/widget/base_widgets.h"

#include <QVBoxLayout>

namespace {
// Shared by every scaffold; strips are sized at construction, so insets set afterwards do not
// affect frames already built.
QMargins g_systemInsets;
}

QMargins BaseScaffold::systemInsets()
{
    return g_systemInsets;
}
void BaseScaffold::setSystemInsets(const QMargins& insets)
{
    g_systemInsets = insets;
}

BaseScaffold::BaseScaffold(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("scaffold"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // A strip exists only when asked for and when the inset has height, so a desktop window with
    // zero insets gets none.
    if (m_options.topInset && systemInsets().top() > 0) {
        auto* strip = new RoundedBox(m_options.topInset->color, {}, 0, RoundedBox::none, this);
        strip->setObjectName(QStringLiteral("topInset"));
        strip->setFixedHeight(systemInsets().top());
        m_column->addWidget(strip);
    }
    if (m_options.appBar)
        m_column->addWidget(m_options.appBar);
    // An unset background role falls back to the surface colour.
    m_surface = new RoundedBox(m_options.backgroundColor ? m_options.backgroundColor
                                                         : ColorRole([] { return AppColors::surface(); }),
                               {}, 0, RoundedBox::none, this);
    m_surface->setObjectName(QStringLiteral("body"));
    m_surfaceLayout = new QVBoxLayout(m_surface);
    m_surfaceLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the body all the height the bars leave.
    m_column->addWidget(m_surface, 1);
    if (m_options.bottomNavigationBar)
        m_column->addWidget(m_options.bottomNavigationBar);
    if (m_options.bottomInset && systemInsets().bottom() > 0) {
        auto* strip = new RoundedBox(m_options.bottomInset->color, {}, 0, RoundedBox::none, this);
        strip->setObjectName(QStringLiteral("bottomInset"));
        strip->setFixedHeight(systemInsets().bottom());
        m_column->addWidget(strip);
    }
    rebuild();
}

void BaseScaffold::rebuild()
{
    // Without a status callback, the body is always the built one.
    const BaseBodyStatus status = m_options.status ? m_options.status() : BaseBodyStatus::loaded;
    m_status = status;
    QWidget* next = nullptr;
    switch (status) {
    case BaseBodyStatus::loaded:
        // Without a builder, an empty widget stands in as the body.
        next = m_options.bodyBuilder ? m_options.bodyBuilder() : new QWidget;
        break;
    case BaseBodyStatus::fail:
        next = BaseWidgets::loadingFail(m_options.onRefresh);
        break;
    case BaseBodyStatus::empty:
        next = BaseWidgets::noData(m_options.onRefresh);
        break;
    case BaseBodyStatus::loading:
        next = BaseWidgets::shimmer();
        break;
    }
    // A builder may hand back the body it built before: that one stays where it is.
    if (next == m_content)
        return;
    if (m_content) {
        // Hidden at once so it takes no space; deleteLater lets events already queued for it
        // finish before it goes.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = next;
    // The old body is hidden and on its way out, so the new one fills the surface alone.
    m_surfaceLayout->addWidget(m_content);
}
