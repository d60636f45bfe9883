/*
 * Builds the scanner screen and drives its three ways of reading a code. A stacked body shows
 * either the camera view (or a no-camera notice) or a text field, and setInputType switches
 * between them, starts or stops the camera and moves focus. Camera frames are decoded at most
 * every 200 ms, keys reaching the page go through m_wedge, and a picked image file is decoded
 * whole. Every path ends in read, which cleans the code, applies the letter case, awaits the
 * callback, shows its answer and then empties and refocuses the field. redraw reapplies the theme
 * colours to the controls.
 */
#include "quorvel/module/sale/scanner/scanner_page.h"

#include "quorvel/module/sale/scanner/barcode_decoder.h"
#include "quorvel/module/sale/scanner/scanned_code.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/css_color.h"
#include "platform/camera/camera_feed.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <qcoro/qcorotimer.h>

namespace {

// Frames are decoded at most this often: decoding every frame would load the event loop for
// nothing, a code held to the camera stays in view far longer.
constexpr qint64 kDecodeIntervalMs = 200;

// The chosen button of a group shows in inverted colours.
QString toggleStyle(bool chosen)
{
    // A chosen button swaps foreground and background, so it shows onSurface filled with
    // surface-coloured text; the border keeps the outline colour either way.
    const QColor fg = chosen ? AppColors::surface() : AppColors::onSurface();
    const QColor bg = chosen ? AppColors::onSurface() : AppColors::surface();
    return QStringLiteral("QPushButton, QToolButton { background: %1; color: %2; border: 1px solid %3; "
                          "border-radius: 10px; font-weight: 700; padding: 4px; }")
        .arg(hexColor(bg), hexColor(fg), hexColor(AppColors::outline()));
}

} // namespace

ScannerPage::ScannerPage(ScannerMode mode, ScannerCallback onSuccess, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_onSuccess(std::move(onSuccess))
{
    setObjectName(QStringLiteral("scannerPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    // The clock starts here because both the frame throttle and the wedge detector measure time in
    // its elapsed milliseconds.
    m_clock.start();
    m_cameraAvailable = camera::hasCamera();
    if (m_cameraAvailable)
        m_camera = camera::openDefaultCamera();
    // Set again from the opened feed, so a camera that is reported present but fails to open
    // counts as absent and build makes the no-camera page instead.
    m_cameraAvailable = m_camera != nullptr;
    build();
    // The stylesheets and icons hold colours fixed when they were made, so a theme change must
    // rebuild them through redraw.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { redraw(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Only camera input reacts to the app going to the background or coming back; in text
        // input the camera is already stopped and stays stopped.
        if (m_type != ScannerType::camera)
            return;
        if (state == Qt::ApplicationActive)
            startCamera();
        else if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden)
            stopCamera();
    });
    // Called after build, because it needs m_body and the toggle buttons; it starts the camera and
    // gives the page keyboard focus.
    setInputType(ScannerType::camera);
}

ScannerPage::ScannerPage(const router::RouteState& state)
    : ScannerPage(ScannerRoute::modeOf(state.extra), ScannerRoute::callbackOf(state.extra))
{
}

ScannerPage::~ScannerPage()
{
    // The camera is stopped while this page still exists, since the frame and error callbacks set
    // on the feed call back into this page.
    stopCamera();
}

bool ScannerPage::cameraRunning() const
{
    // False without a camera, and false while the feed is stopped.
    return m_camera && m_camera->isActive();
}

void ScannerPage::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    // Left: back, then the three letter cases.
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("scannerBack"));
    back->setAutoRaise(true);
    back->setIcon(BaseIcons::icon(BaseIcon::back, AppColors::onSurface(), 24));
    back->setIconSize(QSize(24, 24));
    back->setToolTip(i18n::tr(QStringLiteral("back")));
    connect(back, &QToolButton::clicked, this, [this] { router::Router::popFrom(this); });
    left->addWidget(back);
    const QList<QPair<QString, ScannerCase>> cases{{QStringLiteral("Aa"), ScannerCase::normal},
                                                   {QStringLiteral("AA"), ScannerCase::upper},
                                                   {QStringLiteral("aa"), ScannerCase::lower}};
    // redraw highlights button i when int(m_case) equals i, so this list must keep the same order
    // as the enum's values.
    for (const auto& [label, letterCase] : cases) {
        auto* button = new QPushButton(label);
        button->setObjectName(QStringLiteral("scannerCase") + label);
        button->setFixedSize(48, 36);
        // A lambda cannot capture a structured binding before C++20, hence the plain copy.
        const ScannerCase c = letterCase;
        connect(button, &QPushButton::clicked, this, [this, c] { setLetterCase(c); });
        left->addWidget(button);
        m_caseButtons.append(button);
    }
    top->addLayout(left);
    top->addStretch(1);
    // Centre: the input type.
    auto* types = new QHBoxLayout;
    m_cameraButton = new QPushButton;
    m_cameraButton->setObjectName(QStringLiteral("scannerCamera"));
    m_cameraButton->setToolTip(i18n::tr(QStringLiteral("camera")));
    m_textButton = new QPushButton;
    m_textButton->setObjectName(QStringLiteral("scannerKeyboard"));
    m_textButton->setToolTip(i18n::tr(QStringLiteral("keyboard")));
    for (QPushButton* b : {m_cameraButton, m_textButton}) {
        b->setFixedSize(56, 40);
        b->setIconSize(QSize(24, 24));
        types->addWidget(b);
    }
    connect(m_cameraButton, &QPushButton::clicked, this, [this] { setInputType(ScannerType::camera); });
    connect(m_textButton, &QPushButton::clicked, this, [this] { setInputType(ScannerType::text); });
    top->addLayout(types);
    top->setAlignment(types, Qt::AlignTop);
    top->addStretch(1);
    // Right: image search and torch.
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    auto* image = new QToolButton;
    image->setObjectName(QStringLiteral("scannerImage"));
    image->setAutoRaise(true);
    image->setIconSize(QSize(24, 24));
    image->setIcon(BaseIcons::namedIcon(QStringLiteral("image_search"), AppColors::onSurface(), 24));
    image->setToolTip(i18n::tr(QStringLiteral("pick_image")));
    connect(image, &QToolButton::clicked, this, [this] {
        auto task = pickImage();
        // The task is not awaited: the click handler returns and the dialog and reading go on in
        // the coroutine.
        Q_UNUSED(task);
    });
    right->addWidget(image);
    m_torchButton = new QToolButton;
    m_torchButton->setObjectName(QStringLiteral("scannerTorch"));
    m_torchButton->setAutoRaise(true);
    m_torchButton->setIconSize(QSize(24, 24));
    m_torchButton->setToolTip(i18n::tr(QStringLiteral("torch")));
    connect(m_torchButton, &QToolButton::clicked, this, [this] {
        // The torch toggles only while the camera runs and supports a torch; otherwise the click
        // does nothing.
        if (!m_camera || !m_camera->isActive() || !m_camera->torchSupported())
            return;
        m_camera->setTorchOn(!m_camera->torchOn());
        // redraw swaps the torch icon between flash_on and flash_off to match the new state.
        redraw();
    });
    right->addWidget(m_torchButton);
    right->addStretch(1);
    top->addLayout(right);
    column->addLayout(top);

    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("scannerBody"));
    // Page 0: the camera view, or the word that there is none.
    if (m_cameraAvailable) {
        // The feed hands over its view widget for page 0; m_video stays null without a camera, and
        // startCamera checks for that.
        m_video = m_camera->takeView();
        m_video->setObjectName(QStringLiteral("scannerVideo"));
        m_body->addWidget(m_video);
    } else {
        auto* none = new QWidget;
        auto* box = new QVBoxLayout(none);
        box->addStretch(1);
        box->addWidget(new NamedIconView(
                           QStringLiteral("no_photography"), [] { return AppColors::onSurfaceVariant(); }, 64),
                       0, Qt::AlignHCenter);
        auto* words = BaseTheme::label(i18n::tr(QStringLiteral("no_camera_found")), 16, 600, QStringLiteral("variant"));
        words->setObjectName(QStringLiteral("scannerNoCamera"));
        words->setWordWrap(true);
        words->setAlignment(Qt::AlignCenter);
        box->addWidget(words);
        box->addStretch(1);
        m_body->addWidget(none);
    }
    // Page 1: the text field a reader or a person types into.
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("scannerText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFont(BaseTheme::font(28, 700));
    // Caps what a runaway reader can type into the field.
    m_text->setMaxLength(4096);
    // A reader typing into the field usually ends its code with Enter, which reads the whole field
    // at once.
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        auto task = read(m_text->text());
        Q_UNUSED(task);
    });
    // The hint stands under the field in words that wrap: a placeholder of this size would be
    // cut off on a narrow window.
    auto* typed = new QWidget;
    auto* typedBox = new QVBoxLayout(typed);
    typedBox->addStretch(1);
    typedBox->addWidget(m_text);
    auto* hint = BaseTheme::label(i18n::tr(QStringLiteral("output_from_scanner_will_appear_here")), 18, 600,
                                  QStringLiteral("variant"));
    hint->setObjectName(QStringLiteral("scannerHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    typedBox->addWidget(hint);
    typedBox->addStretch(1);
    // The hint shows only while the field is empty.
    connect(m_text, &QLineEdit::textChanged, hint, [hint](const QString& text) { hint->setVisible(text.isEmpty()); });
    m_body->addWidget(typed);
    column->addWidget(m_body, 1);
    // The controls never take the keyboard: a reader's keys go on reaching the page (camera
    // input) or the field (text input) after a control was pressed.
    for (QAbstractButton* control : findChildren<QAbstractButton*>())
        control->setFocusPolicy(Qt::NoFocus);
    // First paint of the toggle colours; setInputType in the constructor repaints them again.
    redraw();
}

void ScannerPage::redraw()
{
    for (int i = 0; i < m_caseButtons.size(); ++i)
        m_caseButtons[i]->setStyleSheet(toggleStyle(int(m_case) == i));
    const bool camera = m_type == ScannerType::camera;
    m_cameraButton->setStyleSheet(toggleStyle(camera));
    m_textButton->setStyleSheet(toggleStyle(!camera));
    m_cameraButton->setIcon(BaseIcons::namedIcon(QStringLiteral("photo_camera"),
                                                 camera ? AppColors::surface() : AppColors::onSurface(), 24));
    m_textButton->setIcon(
        BaseIcons::namedIcon(QStringLiteral("keyboard"), camera ? AppColors::onSurface() : AppColors::surface(), 24));
    // With no camera the torch counts as off.
    const bool lit = m_camera && m_camera->torchOn();
    m_torchButton->setIcon(BaseIcons::namedIcon(lit ? QStringLiteral("flash_on") : QStringLiteral("flash_off"),
                                                AppColors::onSurface(), 24));
    // The torch button shows only in camera input.
    m_torchButton->setVisible(camera);
    // The field's text is onSurface at alpha 128 of 255, so about half transparent over the
    // surface background.
    m_text->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; color: %2; }")
                              .arg(hexColor(AppColors::surface()),
                                   QStringLiteral("rgba(%1,%2,%3,128)")
                                       .arg(AppColors::onSurface().red())
                                       .arg(AppColors::onSurface().green())
                                       .arg(AppColors::onSurface().blue())));
}

void ScannerPage::setInputType(ScannerType type)
{
    m_type = type;
    // Page 0 is the camera view or the no-camera notice; page 1 is the text field.
    m_body->setCurrentIndex(type == ScannerType::camera ? 0 : 1);
    if (type == ScannerType::camera) {
        startCamera();
        // The page itself takes focus so that keyPressEvent receives a wedge reader's keys.
        setFocus();
    } else {
        stopCamera();
        m_text->setFocus();
    }
    // Clears any half-collected key burst, so keys typed before the switch cannot join a code
    // typed after it.
    m_wedge.reset();
    redraw();
}

void ScannerPage::setLetterCase(ScannerCase letterCase)
{
    m_case = letterCase;
    redraw();
}

void ScannerPage::startCamera()
{
    if (!m_camera || !m_video)
        return;
    // The callbacks are set only once, on the first start; later starts, such as the app becoming
    // active again, reuse them.
    if (!m_camera->onFrame) {
        m_camera->onFrame = [this] { onFrame(); };
        // A camera that fails (taken by another program, unplugged) only stops reading.
        m_camera->onError = [this] { redraw(); };
    }
    m_camera->start();
}

void ScannerPage::stopCamera()
{
    if (m_camera)
        m_camera->stop();
}

void ScannerPage::onFrame()
{
    // Frames are skipped while a detection is being read and during the pause after it, and also
    // outside camera input.
    if (m_cameraBusy || m_type != ScannerType::camera)
        return;
    const qint64 now = m_clock.elapsed();
    // The first frame is always decoded because m_lastDecodeMs begins at -1. After a decode at
    // 1000 ms, a frame at 1150 ms is skipped (150 < 200) and one at 1200 ms is decoded.
    if (m_lastDecodeMs >= 0 && now - m_lastDecodeMs < kDecodeIntervalMs)
        return;
    m_lastDecodeMs = now;
    const QStringList codes = BarcodeDecoder::decode(m_camera->latestImage());
    if (codes.isEmpty())
        return;
    // Not awaited; m_cameraBusy, set inside readDetection before its first await, keeps later
    // frames out.
    auto task = readDetection(codes);
    Q_UNUSED(task);
}

QCoro::Task<void> ScannerPage::readDetection(QStringList codes)
{
    // The page can be destroyed while the coroutine waits, for example when single mode pops it,
    // so self is checked after each await before any member is touched.
    QPointer<ScannerPage> self(this);
    m_cameraBusy = true;
    for (const QString& code : codes) {
        QCoro::Task<void> reading = read(code);
        // Codes found in one frame are read one after another, each waiting for the previous
        // callback and overlay.
        co_await std::move(reading);
        if (!self)
            co_return;
    }
    // One held code is not read over and over.
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(1000);
    co_await pause;
    // Frames are accepted again only if the page outlived the one-second pause.
    if (self)
        m_cameraBusy = false;
}

QCoro::Task<void> ScannerPage::pickImage()
{
    const QString path = QFileDialog::getOpenFileName(this, i18n::tr(QStringLiteral("pick_image")), QString(),
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    // A cancelled dialog returns an empty path, and nothing is read.
    if (path.isEmpty())
        co_return;
    QCoro::Task<void> reading = readImageFile(path);
    co_await std::move(reading);
}

QCoro::Task<void> ScannerPage::readImageFile(QString path)
{
    QPointer<ScannerPage> self(this);
    // A file with no readable code gives an empty list, so nothing is read and no message appears.
    const QStringList codes = BarcodeDecoder::decodeFile(path);
    for (const QString& code : codes) {
        QCoro::Task<void> reading = read(code);
        co_await std::move(reading);
        if (!self)
            co_return;
    }
}

QString ScannerPage::applyCase(const QString& code) const
{
    // For example "Ab1x" becomes "AB1X" in upper, "ab1x" in lower, and stays unchanged in normal.
    switch (m_case) {
    case ScannerCase::upper:
        return code.toUpper();
    case ScannerCase::lower:
        return code.toLower();
    case ScannerCase::normal:
        break;
    }
    return code;
}

QCoro::Task<void> ScannerPage::read(std::optional<QString> code)
{
    QPointer<ScannerPage> self(this);
    // A null code skips straight to emptying and refocusing the field.
    if (code) {
        const std::optional<QString> cleaned = ScannedCode::clean(*code);
        // A code with control characters is refused with an error and never reaches the callback.
        if (!cleaned) {
            QCoro::Task<> shown = BaseOverlays::error(i18n::tr(QStringLiteral("scanned_code_is_invalid")));
            co_await std::move(shown);
        } else {
            const QString text = applyCase(*cleaned);
            // The callback is kept in this frame: the page may go while it runs.
            ScannerCallback callback = m_onSuccess;
            std::optional<QString> answer;
            // Without a callback, answer stays empty, which counts as success.
            if (callback) {
                QCoro::Task<std::optional<QString>> handing = callback(text);
                answer = co_await std::move(handing);
            }
            if (!self)
                co_return;
            // A non-empty answer from the callback is a message to show; none or an empty one says
            // nothing.
            const bool said = answer && !answer->isEmpty();
            // In single mode, silence means the code was taken and the page closes; a message is
            // shown as an error and the page stays for another try. In the other modes a message
            // is shown as success and scanning goes on.
            if (m_mode == ScannerMode::single) {
                if (!said) {
                    router::Router::popFrom(this);
                    co_return;
                }
                QCoro::Task<> shown = BaseOverlays::error(*answer);
                co_await std::move(shown);
            } else if (said) {
                const QStringList args{*answer};
                const QString message = i18n::tr(QStringLiteral("successfully_scanned"), args);
                QCoro::Task<> shown = BaseOverlays::success(message);
                co_await std::move(shown);
            }
        }
    }
    // Checked again, because an error overlay awaited above may have outlived the page.
    if (!self)
        co_return;
    // Focus goes back to whichever widget collects input for the current type, so the next code
    // can be read at once.
    m_text->clear();
    if (m_type == ScannerType::text)
        m_text->setFocus();
    else
        setFocus();
}

void ScannerPage::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the page itself come in camera input (the text field takes them in text
    // input): a reader's burst is a code, a person's typing is dropped.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The detector gets the key's text, whether it was Enter, and the time, so it can tell a
    // reader's fast burst from a person's slow typing.
    const WedgeDetector::Outcome outcome = m_wedge.key(event->text(), enter, m_clock.elapsed());
    if (outcome.kind == WedgeDetector::Outcome::Kind::code) {
        auto task = read(outcome.code);
        Q_UNUSED(task);
    } else if (outcome.kind == WedgeDetector::Outcome::Kind::refused) {
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr(QStringLiteral("scanned_code_is_invalid")));
    }
    // Every key is accepted, so none of them reaches the parent widgets.
    event->accept();
}

void ScannerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // On every show, focus goes to the field in text input or to the page in camera input, so
    // input works without a click.
    if (m_type == ScannerType::text)
        m_text->setFocus();
    else
        setFocus();
}
