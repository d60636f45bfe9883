#include "quorvel/module/stock/serial_number_form/serial_number_form_page.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_widgets.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SerialNumberFormPage::SerialNumberFormPage(OnSave onSave, QWidget* parent)
    : QWidget(parent), m_onSave(std::move(onSave)), m_input(new TextController(this))
{
    setObjectName(QStringLiteral("SerialNumberFormPage"));
    BaseAppBar::Options bar;
    bar.title = i18n::tr("serial_number");
    auto* appBar = new BaseAppBar(std::move(bar));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(10);
    BaseTextField::Options field;
    field.controller = m_input;
    field.label = i18n::tr("serial_number");
    BaseTextField* input = BaseWidgets::text(std::move(field));
    input->setObjectName(QStringLiteral("serial_number"));
    if (auto* line = input->findChild<QLineEdit*>())
        connect(line, &QLineEdit::returnPressed, this, &SerialNumberFormPage::enter);
    column->addWidget(input);
    auto* add = new QPushButton(i18n::tr("add"));
    add->setObjectName(QStringLiteral("addSerialNumber"));
    add->setProperty("kit", QStringLiteral("outlined"));
    add->setIcon(BaseIcons::namedIcon(QStringLiteral("add"), AppColors::primary(), 18));
    connect(add, &QPushButton::clicked, this, &SerialNumberFormPage::enter);
    column->addWidget(add);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("serialNumbers"));
    column->addWidget(m_list, 1);

    auto* save = new QPushButton(i18n::tr("save").toUpper());
    save->setObjectName(QStringLiteral("saveSerialNumbers"));
    save->setProperty("kit", QStringLiteral("filled"));
    save->setIcon(BaseIcons::namedIcon(QStringLiteral("save"), AppColors::onPrimary(), 18));
    connect(save, &QPushButton::clicked, this, &SerialNumberFormPage::save);

    BaseScaffold::Options options;
    options.appBar = appBar;
    options.bodyBuilder = [body] { return body; };
    options.bottomNavigationBar = new BaseBottomBar({save}, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BaseScaffold(std::move(options)));
}

void SerialNumberFormPage::enter()
{
    const QString number = m_input->text().trimmed();
    if (number.isEmpty())
        return;
    m_numbers << number;
    m_input->setText(QString());
    showNumbers();
}

void SerialNumberFormPage::showNumbers()
{
    m_list->clear();
    m_list->addItems(m_numbers);
}

void SerialNumberFormPage::save()
{
    if (m_onSave && m_onSave(m_numbers))
        router::Router::popFrom(this, true);
}
