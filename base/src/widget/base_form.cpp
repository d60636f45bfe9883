/*
 * Runs validate, save and reset over every BaseFormField found anywhere under this widget, nested
 * fields included.
 */
#include "base/src/widget/base_form.h"

#include "base/src/widget/base_form_field.h"

BaseForm::BaseForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("form"));
}

QList<BaseFormField*> BaseForm::fields() const
{
    return findChildren<BaseFormField*>();
}

bool BaseForm::validate()
{
    bool valid = true;
    // validate() is called on the left of the && so that every field shows its message even after
    // an earlier one fails.
    for (BaseFormField* field : fields())
        valid = field->validate() && valid;
    return valid;
}

void BaseForm::save()
{
    for (BaseFormField* field : fields())
        field->save();
}

void BaseForm::reset()
{
    for (BaseFormField* field : fields())
        field->setErrorText(std::nullopt);
}
