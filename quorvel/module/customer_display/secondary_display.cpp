/*
 * Drives the customer-facing second screen. SecondaryDisplayApp hosts a router whose only route is
 * ExternalDisplayPage, and the page listens to the display manager for messages. A message may
 * carry an outlet, stored through Privates, and a type with data; handleMessage checks them,
 * stores m_type and m_data, then calls redraw to build a fresh body and swap it in for the old
 * one. body picks the receipt, QRIS or success view by type. It falls back to a welcome view when
 * an outlet is known and to a general logo view otherwise. A malformed message throws
 * DisplayMessageError, which the listener logs and drops, and a view whose data fails is logged in
 * body and replaced by the idle view.
 */
#include "quorvel/module/customer_display/secondary_display.h"

#include "quorvel/constant/route_paths.h"

#include "base/src/widget/qr_code_view.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/util/jiffy.h"
#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/helper/device/images.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/holder/order_print_holder.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_json.h"
#include "quorvel/peripheral/external_displays.h"
#include "quorvel/widget/network_picture.h"
#include "quorvel/widget/payment_type_item_widget.h"

#include "base/src/widget/base_assets.h"
#include "base/src/widget/flow_layout.h"
#include "base/src/widget/lottie_view.h"
#include "platform/bloc/clock.h"
#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"
#include "platform/router/navigator.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

Q_LOGGING_CATEGORY(lcSecondaryDisplay, "quorvel.secondary_display")

namespace {

// success() compares each payment's type name with this text and leaves matching payments out of
// the method chips.
const char* const kRefund = "Pengembalian";

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// The colour is taken by value, so the caller's colour keeps its alpha.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(opacity);
    return color;
}

// Builds a word-wrapped label on a transparent background. The colour goes through a style sheet
// in HexArgb form, so an alpha set with withOpacity survives.
QLabel* label(const QString& text, double points, QFont::Weight weight, const QColor& color,
              Qt::Alignment alignment = Qt::AlignHCenter)
{
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText); // outlet and item names come from outside
    QFont f = l->font();
    f.setPointSizeF(points);
    f.setWeight(weight);
    l->setFont(f);
    l->setAlignment(alignment);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(color.name(QColor::HexArgb)));
    return l;
}

// A fixed gap for the vertical layouts here, which all set their spacing to zero.
QWidget* spacer(int height)
{
    auto* w = new QWidget;
    w->setFixedHeight(height);
    w->setStyleSheet(QStringLiteral("background:transparent;"));
    return w;
}

// The outlet's picture in a circle with a thin border, or its initials when there is none.
class OutletAvatar : public QWidget {
public:
    // The object name records which of the two forms the avatar draws.
    OutletAvatar(QPixmap picture, QString initials, QWidget* parent = nullptr)
        : QWidget(parent), m_picture(std::move(picture)), m_initials(std::move(initials))
    {
        setObjectName(m_picture.isNull() ? QStringLiteral("display_outlet_initials")
                                         : QStringLiteral("display_outlet_picture"));
        setFixedSize(150, 150);
    }
    bool hasPicture() const { return !m_picture.isNull(); }
    QString initials() const { return m_initials; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The circle is inset half a pixel so the 1-pixel border stroke stays inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath circle;
        circle.addEllipse(r);
        // Without a picture the avatar is a filled circle with 50-point initials and no border.
        if (m_picture.isNull()) {
            p.fillPath(circle, AppColors::primaryContainer());
            QFont f = font();
            f.setPointSizeF(50);
            f.setBold(true);
            p.setFont(f);
            p.setPen(AppColors::onPrimaryContainer());
            p.drawText(rect(), Qt::AlignCenter, m_initials);
            return;
        }
        p.save();
        p.setClipPath(circle);
        // The picture is scaled to the widget's device pixels, expanding so the shorter side fills
        // the circle. At ratio 1, a 300x200 picture becomes 225x150 and is placed at x = (150 -
        // 225) / 2 = -37.5, so 37.5 pixels are clipped on each side.
        const QPixmap scaled
            = m_picture.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Dividing by the pixel ratio gives the logical size used for placement, while the
        // full-resolution pixmap is drawn into it to stay sharp on high-density screens.
        const QSizeF logical = QSizeF(scaled.size()) / devicePixelRatioF();
        p.drawPixmap(QRectF(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), logical),
                     scaled, QRectF(scaled.rect()));
        p.restore();
        // The border is drawn after restore, so the circular clip does not cut the stroke.
        p.setPen(QPen(withOpacity(AppColors::outline(), 0.5), 1));
        p.drawEllipse(r);
    }

private:
    QPixmap m_picture;
    QString m_initials;
};

// A picture from the network (the e-wallets whose "qris" is the address of a code picture).
QWidget* networkPicture(const QString& address, int size)
{
    // The label stays empty until the fetched picture arrives; the callback then scales it to fit
    // size while keeping its aspect ratio.
    auto* view = new QLabel;
    view->setObjectName(QStringLiteral("display_qr_picture"));
    view->setProperty("address", address);
    view->setFixedSize(size, size);
    view->setAlignment(Qt::AlignCenter);
    view->setStyleSheet(QStringLiteral("background:transparent;"));
    network_picture::fetch(QUrl(address), view, [view, size](const QPixmap& picture) {
        view->setPixmap(picture.scaled(QSize(size, size), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
    return view;
}

// A column at most maxWidth wide (0: no limit) with side margins, centred in a scroll area.
QScrollArea* scrollColumn(QWidget* column, int maxWidth, int sideMargin)
{
    // A resizable widget lets the holder follow the viewport's width, and with horizontal
    // scrolling off only a tall column scrolls.
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(sideMargin, 0, sideMargin, 0);
    // The column takes the width it can up to maxWidth; the stretches share the rest.
    h->addStretch(1);
    if (maxWidth > 0)
        column->setMaximumWidth(maxWidth);
    // With a stretch factor of 1000 against 1 on each side, the column takes nearly all the width
    // until it hits maxWidth; the two stretches then share what is left, keeping it centred.
    h->addWidget(column, 1000);
    h->addStretch(1);
    area->setWidget(holder);
    return area;
}

} // namespace

// ---- root view ----

SecondaryDisplayApp::SecondaryDisplayApp(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Quorvel"));
    setObjectName(QStringLiteral("secondary_display_app"));
    router::RouterConfig config;
    // The initial location is the only route, so the navigator opens straight on the display page.
    config.initialLocation = routes::customer_display::externalDisplay;
    config.routes.push_back(
        router::Route::page(routes::customer_display::externalDisplay, [](const router::RouteState& state) {
            return router::Page(new ExternalDisplayPage(state));
        }));
    // The router is created before its root navigator is put into this widget's layout, which
    // makes the navigator a child of this widget.
    m_router = std::make_unique<router::Router>(std::move(config));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_router->rootNavigator());
    QFont f = font();
    f.setFamily(QStringLiteral("Manrope"));
    setFont(f);
}

SecondaryDisplayApp::~SecondaryDisplayApp()
{
    // The navigator is our child now; let it go before its router.
    delete layout();
    // Detaching the navigator keeps it from being deleted as this widget's child; m_router, a
    // member, is destroyed after this body runs.
    if (m_router && m_router->rootNavigator())
        m_router->rootNavigator()->setParent(nullptr);
}

// Each scheme is derived from a seed colour through baseline, and then only the roles these views
// paint with are overridden: primary container, surface, outline and their matching "on" colours.
void SecondaryDisplayApp::installColorSchemes()
{
    ColorScheme light = ColorScheme::baseline(Brightness::light, rgb(0x8C4A60));
    light.onPrimary = rgb(0xFFFFFF);
    light.primaryContainer = rgb(0xFFD9E2);
    light.onPrimaryContainer = rgb(0x703348);
    light.surface = rgb(0xFFF8F8);
    light.onSurface = rgb(0x22191C);
    light.outline = rgb(0x837377);
    ColorScheme dark = ColorScheme::baseline(Brightness::dark, rgb(0xFFB1C8));
    dark.onPrimary = rgb(0x541D32);
    dark.primaryContainer = rgb(0x703348);
    dark.onPrimaryContainer = rgb(0xFFD9E2);
    dark.surface = rgb(0x191113);
    dark.onSurface = rgb(0xEFDFE1);
    dark.outline = rgb(0x9E8C90);
    AppColors::setLightColorScheme(light);
    AppColors::setDarkColorScheme(dark);
}

// ---- page ----

ExternalDisplayPage::ExternalDisplayPage(const router::RouteState&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("external_display_page"));
    // The layout holds one content widget at a time, which redraw swaps.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The listener may fire after the page is gone; the guarded pointer is then null and the
    // message is ignored.
    QPointer<ExternalDisplayPage> self(this);
    displayManager().listen(this, [self](const QVariant& argument) {
        if (!self)
            return;
        // Only the exception's type name is logged, so the message's contents do not reach the
        // log.
        try {
            self->handleMessage(argument);
        } catch (const std::exception& e) {
            qCWarning(lcSecondaryDisplay) << "message refused:" << bloc::typeName(typeid(e));
        }
    });
    // The first redraw shows the idle view before any message arrives.
    redraw();
}

ExternalDisplayPage::~ExternalDisplayPage() = default;

void ExternalDisplayPage::handleMessage(const QVariant& argument)
{
    // A message that is not a map changes nothing.
    if (argument.typeId() != QMetaType::QVariantMap)
        throw DisplayMessageError("the message is not a map");
    const QVariantMap message = argument.toMap();
    // The outlet is optional; when present it must be JSON text of an object. It is stored before
    // the type is read, so a message with only an outlet still updates the welcome view.
    const auto outlet = message.constFind(QStringLiteral("outlet"));
    if (outlet != message.constEnd()) {
        if (outlet->typeId() != QMetaType::QString)
            throw DisplayMessageError("outlet is not text");
        api::OutletItem item;
        try {
            const api::Json json = api::Json::parse(outlet->toString().toStdString());
            if (!json.is_object())
                throw DisplayMessageError("outlet is not an object");
            item.parse(json);
        } catch (const DisplayMessageError&) {
            throw;
        } catch (const std::exception&) {
            throw DisplayMessageError("outlet cannot be read");
        }
        // The outlet is stored even if the type check below then throws.
        Privates::setCurrentOutlet(item);
    }
    const auto type = message.constFind(QStringLiteral("type"));
    // A bad type throws before m_type and m_data are cleared, so the previous view's state stays.
    if (type != message.constEnd() && type->isValid() && !type->isNull() && type->typeId() != QMetaType::QString)
        throw DisplayMessageError("type is neither text nor null");
    // Every accepted message resets the view state. A message without "type" returns to idle, and
    // a null type still stores data, which body then ignores.
    m_type.reset();
    m_data = QVariant();
    if (type != message.constEnd()) {
        if (type->isValid() && !type->isNull())
            m_type = type->toString();
        m_data = message.value(QStringLiteral("data"));
    }
    redraw();
}

// Bodies read AppColors when they are built, so a theme or palette change rebuilds the body.
void ExternalDisplayPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange)
        redraw();
}

void ExternalDisplayPage::redraw()
{
    // The new body is built before the old one is removed. The old one is hidden and detached at
    // once, and deleteLater leaves its deletion to the event loop.
    QWidget* next = body();
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = next;
    m_layout->addWidget(next);
}

QWidget* ExternalDisplayPage::body()
{
    // A view needs both a type and valid, non-null data; otherwise the idle view is shown.
    const bool present = m_type.has_value() && m_data.isValid() && !m_data.isNull();
    if (present) {
        // m_view is set only after a builder returns, so a throw leaves it to the idle fallback
        // below. An unknown type also falls through to idle.
        try {
            if (*m_type == QLatin1String("order")) {
                QWidget* w = receipt();
                m_view = View::receipt;
                return w;
            }
            if (*m_type == QLatin1String("qris")) {
                QWidget* w = qris();
                m_view = View::qris;
                return w;
            }
            if (*m_type == QLatin1String("success")) {
                QWidget* w = success();
                m_view = View::success;
                return w;
            }
        } catch (const std::exception& e) {
            // Data that is not the view's payload has nothing to show: stay idle.
            qCWarning(lcSecondaryDisplay) << "view data refused:" << bloc::typeName(typeid(e));
        }
    }
    // With an outlet known, the idle view greets by outlet; without one it shows only the logo.
    if (Privates::hasCurrentOutlet()) {
        m_view = View::welcome;
        return welcome();
    }
    m_view = View::general;
    return general();
}

QWidget* ExternalDisplayPage::general()
{
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("display_general"));
    area->setAutoFillBackground(true);
    // The background is scoped by object name so the labels inside keep their own transparent
    // background.
    area->setStyleSheet(QStringLiteral("#display_general{background:%1;}").arg(AppColors::primary().name()));
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(50, 50, 50, 50);
    v->setSpacing(0);
    v->addStretch(1);
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("display_logo"));
    // The logo is set only if the asset loads; otherwise the label stays empty.
    QPixmap picture = BaseAssets::picture(Images::logo100px());
    if (!picture.isNull())
        logo->setPixmap(picture.scaledToHeight(100, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    logo->setStyleSheet(QStringLiteral("background:transparent;"));
    v->addWidget(logo);
    v->addWidget(spacer(30));
    v->addWidget(label(i18n::tr("welcome"), 36, QFont::Bold, AppColors::onPrimary()));
    v->addStretch(1);
    return area;
}

QWidget* ExternalDisplayPage::welcome()
{
    const api::OutletItem& outlet = Privates::currentOutlet();
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("display_welcome"));
    area->setStyleSheet(QStringLiteral("#display_welcome{background:%1;}").arg(AppColors::primary().name()));
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(50, 50, 50, 50);
    v->setSpacing(0);
    v->addStretch(1);
    const QColor onPrimary = AppColors::onPrimary();
    v->addWidget(label(i18n::tr("welcome"), 36, QFont::Bold, onPrimary));
    v->addWidget(spacer(30));
    QPixmap picture;
    // The outlet image is base64 text. Bad base64 yields no bytes, and bytes that do not load
    // leave the picture null; either way the avatar shows initials.
    const QByteArray bytes
        = QByteArray::fromBase64(outlet.image.value_or(QString()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    v->addWidget(new OutletAvatar(picture, Formats::initials(outlet.name.value_or(QString()))), 0, Qt::AlignHCenter);
    v->addWidget(spacer(30));
    QLabel* name = label(Formats::spell(outlet.name), 36, QFont::Bold, onPrimary);
    name->setObjectName(QStringLiteral("display_outlet_name"));
    v->addWidget(name);
    QLabel* phone = label(Formats::spell(outlet.phoneNumber), 24, QFont::Medium, onPrimary);
    phone->setObjectName(QStringLiteral("display_outlet_phone"));
    v->addWidget(phone);
    QLabel* address = label(Formats::spell(outlet.address), 24, QFont::Normal, onPrimary);
    address->setObjectName(QStringLiteral("display_outlet_address"));
    v->addWidget(address);
    v->addStretch(1);
    return area;
}

QWidget* ExternalDisplayPage::receipt()
{
    // The order is parsed before the outlet check; a parse exception propagates to body's catch
    // like the throw below.
    const Order order = OrderJ::fromJson(Formats::toJson(m_data));
    // The receipt's header comes from the outlet settings: without them there is no receipt.
    if (!Privates::hasCurrentOutlet())
        throw DisplayMessageError("no outlet for the receipt");
    const OrderPrintHolder holder = OrderPrintHolder::build(order, false);
    // The ticket is held by unique_ptr until release hands it to the column's layout.
    std::unique_ptr<QWidget> ticket = holder.ticketWidget();
    ticket->setObjectName(QStringLiteral("display_receipt_ticket"));
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 20, 0, 20);
    // The paper keeps its own height, rows packed from the top as printed; the window's spare
    // height stays below it, and a long receipt scrolls.
    v->addWidget(ticket.release(), 0, Qt::AlignHCenter | Qt::AlignTop);
    v->addStretch(1);
    // The receipt column is at most 400 pixels wide, with no side margins.
    QScrollArea* area = scrollColumn(column, 400, 0);
    area->setObjectName(QStringLiteral("display_receipt"));
    // The selector also covers the holder inside the scroll area's viewport, so the whole area
    // shares one background.
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget{background:%1;}")
                            .arg(AppColors::backgroundSurface().name()));
    return area;
}

QWidget* ExternalDisplayPage::qris()
{
    // The data must be a map holding the order, payment type and gateway reply; "amount" is not
    // required to be present and is read with tryParseNumberVariant.
    if (m_data.typeId() != QMetaType::QVariantMap)
        throw DisplayMessageError("qris data is not a map");
    const QVariantMap data = m_data.toMap();
    if (!data.contains(QStringLiteral("order")) || !data.contains(QStringLiteral("paymentType"))
        || !data.contains(QStringLiteral("payWithQrisResponse")))
        throw DisplayMessageError("qris data is incomplete");
    const Order order = OrderJ::fromJson(Formats::toJson(data.value(QStringLiteral("order"))));
    const double amount = Formats::tryParseNumberVariant(data.value(QStringLiteral("amount")));
    const PaymentType paymentType = PaymentTypeJ::fromJson(Formats::toJson(data.value(QStringLiteral("paymentType"))));
    const api::PayWithQrisResponse reply
        = PayWithQrisResponseJ::fromJson(Formats::toJson(data.value(QStringLiteral("payWithQrisResponse"))));
    // A reply without its code has nothing to show, so the throw sends body to the idle view.
    if (!reply.qris)
        throw DisplayMessageError("qris reply without its code");

    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 40);
    v->setSpacing(0);
    v->addWidget(spacer(50));
    v->addWidget(qrCode(Formats::spell(paymentType.name()), *reply.qris), 0, Qt::AlignHCenter);
    v->addWidget(spacer(20));
    const QColor onSurface = AppColors::onSurface();
    v->addWidget(label(i18n::tr("amount"), 14, QFont::Medium, withOpacity(onSurface, 0.5)));
    v->addWidget(spacer(5));
    QLabel* amountLabel = label(Formats::spell(amount), 26, QFont::Bold, onSurface);
    amountLabel->setObjectName(QStringLiteral("display_amount"));
    v->addWidget(amountLabel);
    v->addWidget(spacer(5));
    // The date line shows the current clock time, not a time taken from the order.
    QLabel* line = label(dateLine(order.number().value_or(QString())), 14, QFont::Bold, withOpacity(onSurface, 0.5));
    line->setObjectName(QStringLiteral("display_date_line"));
    v->addWidget(line);
    v->addStretch(1);
    // No width cap here, but 40 pixels of margin on each side.
    QScrollArea* area = scrollColumn(column, 0, 40);
    area->setObjectName(QStringLiteral("display_qris"));
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget{background:%1;}")
                            .arg(AppColors::surface().name()));
    return area;
}

// Only those two exact payment-type names are treated as picture addresses; every other name gets
// a code generated from the text. Both forms are 300 pixels square.
QWidget* ExternalDisplayPage::qrCode(const QString& paymentTypeName, const QString& qris)
{
    // These e-wallets send the address of a code picture instead of the code's text.
    if (paymentTypeName == QLatin1String("GOPAY-OFFICIAL") || paymentTypeName == QLatin1String("SHOPEE PAY-OFFICIAL"))
        return networkPicture(qris, 300);
    auto* code = new QrCodeView(qris, 300);
    code->setObjectName(QStringLiteral("display_qr_code"));
    return code;
}

QWidget* ExternalDisplayPage::success()
{
    // For a success message the data is the order itself.
    const Order order = OrderJ::fromJson(Formats::toJson(m_data));
    const QColor onSurface = AppColors::onSurface();

    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 30, 0, 40);
    v->setSpacing(0);
    auto* animation = new LottieView(QStringLiteral("lottie/success.json"), 100, 100, false);
    animation->setObjectName(QStringLiteral("display_success_animation"));
    v->addWidget(animation, 0, Qt::AlignHCenter);
    v->addWidget(spacer(20));
    v->addWidget(label(i18n::tr("payment_successfully"), 20, QFont::Bold, onSurface));
    v->addWidget(spacer(30));
    v->addWidget(label(i18n::tr("amount"), 14, QFont::Medium, withOpacity(onSurface, 0.5)));
    v->addWidget(spacer(5));
    QLabel* total = label(Formats::spell(order.total()), 26, QFont::Bold, onSurface);
    total->setObjectName(QStringLiteral("display_total"));
    v->addWidget(total);
    v->addWidget(spacer(5));
    QLabel* line = label(dateLine(order.number().value_or(QString())), 14, QFont::Bold, withOpacity(onSurface, 0.5));
    line->setObjectName(QStringLiteral("display_date_line"));
    v->addWidget(line);
    v->addWidget(spacer(15));

    // The summary box.
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("display_summary"));
    const QColor border = withOpacity(AppColors::outline(), 0.5);
    box->setStyleSheet(
        QStringLiteral("#display_summary{border:1px solid %1;border-radius:15px;background:transparent;}")
            .arg(border.name(QColor::HexArgb)));
    auto* bv = new QVBoxLayout(box);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(0);
    QLabel* header = label(i18n::tr("payment_summary"), 14, QFont::Bold, onSurface, Qt::AlignLeft);
    header->setContentsMargins(15, 12, 15, 12);
    bv->addWidget(header);
    auto* rule = new QFrame;
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background:%1;").arg(border.name(QColor::HexArgb)));
    bv->addWidget(rule);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(15, 15, 15, 15);
    rows->setSpacing(5);
    rows->addWidget(costSummaryItem(i18n::tr("amount_paid"), OrderExtension::amountPaid(order)));
    // The change row is painted in a blue shade chosen by dark mode and gets a bold name.
    const QColor blue = AppColors::darkMode() ? Swatches::blue()[100] : Swatches::blue()[700];
    QWidget* change = costSummaryItem(i18n::tr("change"), OrderExtension::amountChange(order), blue, true);
    change->setObjectName(QStringLiteral("display_change"));
    rows->addWidget(change);

    auto* methods = new QHBoxLayout;
    methods->setSpacing(15);
    methods->addWidget(label(i18n::tr("payment_method"), 14, QFont::Normal, onSurface, Qt::AlignLeft | Qt::AlignTop), 0,
                       Qt::AlignTop);
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("display_payment_chips"));
    auto* flow = new FlowLayout(chips, 0, 10, 10);
    // There is one chip per payment, except payments named kRefund; the flow layout wraps chips
    // onto new lines as needed.
    for (const OrderPayment& payment : order.payments()) {
        if (payment.paymentTypeName() == QLatin1String(kRefund))
            continue;
        auto* chip = new PaymentTypeItemWidget(Formats::spell(payment.paymentTypeName()), 14, 20, 10);
        chip->setObjectName(QStringLiteral("display_payment_chip"));
        flow->addWidget(chip);
    }
    auto* chipsRow = new QHBoxLayout;
    chipsRow->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the chips to the right edge of the row.
    chipsRow->addStretch(1);
    chipsRow->addWidget(chips);
    // A stretch factor of 1 gives the chips all the width the label leaves.
    methods->addLayout(chipsRow, 1);
    rows->addLayout(methods);
    bv->addLayout(rows);
    v->addWidget(box);
    v->addStretch(1);

    QScrollArea* area = scrollColumn(column, 400, 40);
    area->setObjectName(QStringLiteral("display_success"));
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget{background:%1;}")
                            .arg(AppColors::surface().name()));
    return area;
}

QWidget* ExternalDisplayPage::costSummaryItem(const QString& name, const objectdb::Decimal128& amount,
                                              std::optional<QColor> color, bool boldName)
{
    const QColor c = color.value_or(AppColors::onSurface());
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("display_cost_summary_item"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(15);
    QLabel* left = label(name, 14, boldName ? QFont::Bold : QFont::Normal, c, Qt::AlignLeft | Qt::AlignVCenter);
    left->setObjectName(QStringLiteral("display_cost_name"));
    h->addWidget(left);
    // A negative amount is shown as its absolute value in parentheses: -5000 becomes "(" +
    // spell(5000) + ")".
    const double value = Formats::tryParseNumber(amount);
    QString text = Formats::spell(std::fabs(value));
    if (value < 0)
        text = QLatin1Char('(') + text + QLatin1Char(')');
    QLabel* right = label(text, 14, QFont::Bold, c, Qt::AlignRight | Qt::AlignVCenter);
    right->setObjectName(QStringLiteral("display_cost_amount"));
    h->addWidget(right, 1);
    return row;
}

QString ExternalDisplayPage::dateLine(const QString& orderNumber)
{
    // Formats the current clock time as d MMM 'yy HH:mm, then adds a bullet and the order number;
    // an empty number leaves the line ending in the bullet and a space.
    return Formats::spell(Jiffy(bloc::Clock::instance().now()).format(u"d MMM 'yy HH:mm")) + QStringLiteral(" \u2022 ")
        + orderNumber;
}
