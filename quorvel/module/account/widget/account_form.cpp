/*
 * Builds the parts the account form screens share, as free functions that keep no state of their
 * own. frame puts a scaffold into the page, and the scaffold builds its body from the caller's
 * builder, wrapped in scrolling when asked. filledButton and sectionTitle make styled widgets.
 * passwordField ties an eye button to the field's echo mode through a flag the caller owns. wipe
 * empties text controllers.
 */
#include "quorvel/module/account/widget/account_form.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/text_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace account_form {

BaseScaffold* frame(QWidget* page, FrameOptions options)
{
    // A plain QWidget ignores a background set by a style sheet unless WA_StyledBackground is set,
    // so the kit page would show no background without it.
    page->setProperty("kit", QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(page);
    // With zero margins the scaffold fills the page from edge to edge.
    column->setContentsMargins(0, 0, 0, 0);
    BaseAppBar::Options bar;
    bar.title = options.title;
    BaseScaffold::Options scaffold;
    scaffold.appBar = new BaseAppBar(bar);
    scaffold.status = std::move(options.status);
    scaffold.onRefresh = std::move(options.onRefresh);
    const bool scroll = options.scroll;
    // The body and the scroll flag are captured by value because options is moved from. Each call
    // makes a new body, wrapped in a new scroll area when scroll is set.
    scaffold.bodyBuilder
        = [body = std::move(options.body), scroll]() -> QWidget* { return scroll ? scrolling(body()) : body(); };
    // Without an action there is no bottom bar, not an empty one.
    if (options.action)
        scaffold.bottomNavigationBar = new BaseBottomBar({options.action}, false);
    auto* built = new BaseScaffold(scaffold);
    column->addWidget(built);
    // The connection's context is the scaffold, so the connection ends when the scaffold is
    // destroyed. Until then, every theme change rebuilds it.
    QObject::connect(&BaseTheme::instance(), &BaseTheme::changed, built, [built] { built->rebuild(); });
    return built;
}

QPushButton* filledButton(const QString& label, const QString& icon, const QString& objectName)
{
    auto* button = new QPushButton(label);
    button->setObjectName(objectName);
    button->setProperty("kit", QStringLiteral("filled"));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    // An empty icon name leaves a text-only button. The icon is drawn in onPrimary at 20 pixels to
    // stand out on the filled background.
    if (!icon.isEmpty())
        button->setIcon(BaseIcons::namedIcon(icon, AppColors::onPrimary(), 20));
    return button;
}

QWidget* scrolling(QWidget* content, int margin)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the viewport's width. With the horizontal bar off, wide content
    // has to wrap instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setProperty("kit", QStringLiteral("scrollBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    // The stretch after the content keeps short content at the top instead of spreading it over
    // the height.
    layout->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

BaseTextField* passwordField(BaseTextField::Options options, bool* hidden, const QString& objectName)
{
    auto* eye = new QPushButton;
    eye->setObjectName(objectName + QStringLiteral("Eye"));
    eye->setProperty("kit", QStringLiteral("icon"));
    eye->setFixedSize(36, 36);
    eye->setCursor(Qt::PointingHandCursor);
    // Crossed out while the text is hidden, open while it shows.
    const auto showEye = [eye](bool isHidden) {
        eye->setIcon(BaseIcons::namedIcon(isHidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                          AppColors::onSurfaceVariant(), 20));
        eye->setProperty("hidden", isHidden);
    };
    // The icon and obscureText both start from *hidden, so the eye and the field agree when first
    // shown, including after a rebuild that kept the last choice.
    showEye(*hidden);
    options.obscureText = *hidden;
    options.suffixIcon = eye;
    auto* field = new BaseTextField(std::move(options));
    field->setObjectName(objectName);
    // qobject_cast yields null when the field's input is not a QLineEdit. The QPointer also turns
    // null if the input is destroyed first. In both cases a click only flips the flag and the
    // icon.
    QPointer<QLineEdit> input = qobject_cast<QLineEdit*>(field->input());
    // The lambda dereferences hidden on every click, so the flag must live as long as the field
    // does.
    QObject::connect(eye, &QPushButton::clicked, field, [hidden, input, showEye] {
        *hidden = !*hidden;
        if (input)
            input->setEchoMode(*hidden ? QLineEdit::Password : QLineEdit::Normal);
        showEye(*hidden);
    });
    if (input) {
        // Neither copied out nor dragged out of a hidden field; no input method keeps its text.
        input->setInputMethodHints(input->inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    return field;
}

void wipe(std::initializer_list<TextController*> controllers)
{
    // Null entries are skipped, so a caller can pass a controller that was never created.
    for (TextController* controller : controllers)
        if (controller)
            controller->clear();
}

QWidget* sectionTitle(const QString& text, int size, const QString& objectName)
{
    QLabel* label = BaseTheme::label(text, size, 700);
    label->setObjectName(objectName);
    // Plain text shows any markup in the title literally, and word wrap lets a long title take
    // several lines.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace account_form
