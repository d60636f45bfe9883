/*
 * Shows full-screen error, success and info feedback as a modal route on the navigator found
 * through NavigationContext. show builds the page, then fills a shared self slot with the pushed
 * route's handle, so the page's close control closes exactly that route. error, success and info
 * await that route. failure turns an exception into an error overlay's message and returns its
 * handle without waiting.
 */
#include "base/src/widget/base_overlays.h"

#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/lottie_view.h"

#include "base/src/navigation/navigation_context.h"
#include "platform/i18n/translator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The widest the message runs before it wraps: a line a cashier reads at a glance.
constexpr int kMessageWidth = 560;

// Builds the page: a vertically centred column with an animation or icon by kind, the message,
// and, when allowed, a close button with a caption. The page's object name tells the kinds apart.
QWidget* buildOverlay(BaseOverlays::Kind kind, const QString& message, bool dismissable, const QString& closeCaption,
                      std::shared_ptr<std::weak_ptr<router::RouteEntry>> self)
{
    auto* page = new QWidget;
    page->setObjectName(kind == BaseOverlays::Kind::error         ? QStringLiteral("errorOverlay")
                            : kind == BaseOverlays::Kind::success ? QStringLiteral("successOverlay")
                                                                  : QStringLiteral("infoOverlay"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addStretch(1);

    auto* content = new QWidget(page);
    content->setObjectName(QStringLiteral("content"));
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(10);
    // The error animation is 300 px square, the success one 200 px, and info uses a white info
    // icon of 200 px.
    switch (kind) {
    case BaseOverlays::Kind::error:
        inner->addWidget(new LottieView(QStringLiteral("lottie/error.json"), 300, 300, false), 0, Qt::AlignHCenter);
        break;
    case BaseOverlays::Kind::success:
        inner->addWidget(new LottieView(QStringLiteral("lottie/success.json"), 200, 200, false), 0, Qt::AlignHCenter);
        break;
    case BaseOverlays::Kind::info:
        inner->addWidget(new IconView(
                             BaseIcon::info, [] { return QColor(Qt::white); }, 200),
                         0, Qt::AlignHCenter);
        break;
    }
    QLabel* text = BaseTheme::label(message, 20, 500, QStringLiteral("white"));
    text->setObjectName(QStringLiteral("message"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inner->addWidget(text);

    // Error and success always get a close control; info gets one only when dismissable. This is
    // the same rule show uses for closing on Escape.
    if (kind != BaseOverlays::Kind::info || dismissable) {
        auto* close = new QPushButton(content);
        close->setObjectName(QStringLiteral("close"));
        close->setProperty("kit", QStringLiteral("icon"));
        close->setIcon(BaseIcons::icon(BaseIcon::cancel, Qt::white, 40));
        close->setIconSize(QSize(40, 40));
        close->setCursor(Qt::PointingHandCursor);
        // Enter takes the one way out, as Escape does.
        close->setDefault(true);
        // The slot is empty until show has pushed the route, and the lock fails once the route is
        // gone; in either case a click does nothing. The button is the connection's context, so
        // the connection ends with it.
        QObject::connect(close, &QPushButton::clicked, close, [self] {
            if (auto route = self->lock())
                route->close();
        });
        inner->addSpacing(10);
        inner->addWidget(close, 0, Qt::AlignHCenter);
        // An empty caption falls back to the translated "close".
        QLabel* caption = BaseTheme::label(closeCaption.isEmpty() ? i18n::tr("close") : closeCaption, 16, 500,
                                           QStringLiteral("white"));
        caption->setObjectName(QStringLiteral("closeCaption"));
        caption->setAlignment(Qt::AlignCenter);
        inner->addWidget(caption);
    }
    // The column is centred by stretches beside it rather than by alignment: an aligned item
    // takes its preferred width, narrower than the width its wrapped message's height was
    // measured at, so a longer message ran over the icon.
    content->setMaximumWidth(kMessageWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // Stretch factors of 1, 1000 and 1 give the content almost all of the row's width, up to
    // kMessageWidth, while the outer stretches keep it centred.
    row->addWidget(content, 1000);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return page;
}

} // namespace

// Without a navigation context, nothing is built and a null handle comes back.
router::RouteHandle BaseOverlays::show(Kind kind, const QString& message, bool dismissable, const QString& closeCaption)
{
    router::Navigator* context = NavigationContext::context();
    if (!context)
        return {};
    // Created before the page, because the close button's handler captures it; it is filled only
    // after the push returns.
    auto self = std::make_shared<std::weak_ptr<router::RouteEntry>>();
    QWidget* page = buildOverlay(kind, message, dismissable, closeCaption, self);
    router::PageOptions options
        = router::PageOptions::modal(QColor(0, 0, 0, 204), false, router::Transition::fadeScale, 500);
    // A tap beside the message does not close it, but Escape does whenever it has a close control.
    options.closesOnEscape = kind != Kind::info || dismissable;
    // The page's kind-based object name doubles as the route's name.
    router::RouteHandle route = context->push(router::Page(page, options, page->objectName()));
    *self = route;
    return route;
}

QCoro::Task<> BaseOverlays::error(const QString& message)
{
    // Completes once the overlay's route is closed, by its button, Escape or a caller holding the
    // handle.
    co_await router::awaitResult(show(Kind::error, message));
}

QCoro::Task<> BaseOverlays::success(const QString& message)
{
    co_await router::awaitResult(show(Kind::success, message));
}

QCoro::Task<> BaseOverlays::info(const QString& message, bool dismissable)
{
    co_await router::awaitResult(show(Kind::info, message, dismissable));
}

router::RouteHandle BaseOverlays::failure(std::exception_ptr error)
{
    QString message;
    try {
        // A null exception_ptr skips the rethrow and leaves the message empty.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what()).trimmed();
    } catch (...) {
    }
    // Covers an empty or whitespace-only what() too, since it was trimmed.
    if (message.isEmpty())
        message = i18n::tr("something_wrong_please_try_again");
    return show(Kind::error, message);
}
