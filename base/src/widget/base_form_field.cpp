/*
 * Builds the shared column of a form field: an optional caption, a fixed-height box the subclass
 * fills, and a hidden error line. validate passes the subclass's check result to setErrorText.
 * setErrorText shows or hides the error line, and updateBorder then sets the box's state property
 * for styling.
 */
#include "base/src/widget/base_form_field.h"

#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"

#include "base/src/theme/app_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QLabel* BaseFormField::labelWidget(const std::optional<QString>& label, bool mandatory)
{
    if (!label || label->isEmpty())
        return nullptr;
    // For example, the label "Amount" on a mandatory field becomes "Amount*".
    QLabel* caption = BaseTheme::label(*label + (mandatory ? QStringLiteral("*") : QString()), 12, 700);
    caption->setObjectName(QStringLiteral("caption"));
    return caption;
}

BaseFormField::BaseFormField(const std::optional<QString>& label, bool mandatory, bool readOnly, int boxHeight,
                             QWidget* parent)
    : QWidget(parent), m_mandatory(mandatory), m_readOnly(readOnly)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (QLabel* caption = labelWidget(label, mandatory)) {
        column->addWidget(caption);
        // The 5-pixel gap is added only when there is a caption, so a field without a label starts
        // directly with its box.
        column->addSpacing(5);
    }

    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("box"));
    m_box->setProperty("kit", QStringLiteral("fieldBox"));
    m_box->setFixedHeight(boxHeight);
    m_boxLayout = new QHBoxLayout(m_box);
    m_boxLayout->setContentsMargins(15, 0, 15, 0);
    m_boxLayout->setSpacing(8);
    column->addWidget(m_box);

    m_errorLine = new QWidget(this);
    m_errorLine->setObjectName(QStringLiteral("errorLine"));
    auto* errorRow = new QHBoxLayout(m_errorLine);
    errorRow->setContentsMargins(0, 5, 0, 0);
    errorRow->setSpacing(5);
    errorRow->addWidget(new IconView(
                            BaseIcon::error, [] { return AppColors::error(); }, 16),
                        0, Qt::AlignTop);
    m_errorLabel = BaseTheme::label(QString(), 12, 500, QStringLiteral("error"));
    m_errorLabel->setObjectName(QStringLiteral("errorText"));
    m_errorLabel->setWordWrap(true);
    errorRow->addWidget(m_errorLabel, 1);
    // The line stays hidden until a message is set, so it takes no room in the layout.
    m_errorLine->hide();
    column->addWidget(m_errorLine);
    // This sets the starting state: "readOnly" for a read-only field, otherwise empty, since no
    // error exists yet.
    updateBorder();
}

bool BaseFormField::validate()
{
    setErrorText(check());
    // Only the presence of a message counts, so even an empty string returned by check fails
    // validation.
    return !m_error.has_value();
}

void BaseFormField::setErrorText(const std::optional<QString>& message)
{
    m_error = message;
    m_errorLabel->setText(message.value_or(QString()));
    m_errorLine->setVisible(message.has_value());
    updateBorder();
}

void BaseFormField::updateBorder()
{
    QString state;
    // Read-only takes precedence over error, so a read-only field with a message still gets the
    // "readOnly" state; a field that is neither gets an empty state.
    if (m_readOnly)
        state = QStringLiteral("readOnly");
    else if (m_error)
        state = QStringLiteral("error");
    BaseTheme::setProperty(m_box, "state", state);
}
