#pragma once
// The cash in/out form: records cash put into or taken out of the drawer during the open shift,
// or edits or deletes a recorded entry. It works on a detached copy: the type reaches the copy
// at once, the amount and note on a confirmed save; only saving or deleting writes the store.

#include "quorvel/realm/schemas_cash.h"

#include "base/src/page/page.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class BaseForm;
class CashInOutFormBloc;
class RequestView;
class SaveFlow;
class TextController;

class CashInOutFormPage : public Page {
    Q_OBJECT
public:
    // entryId: the stored entry's id in hexadecimal; none for a new entry.
    explicit CashInOutFormPage(std::optional<QString> entryId = std::nullopt, QWidget* parent = nullptr);
    ~CashInOutFormPage() override;

    // The form's copy; none when the id names no stored entry.
    const std::optional<CashInOut>& entry() const { return m_entry; }
    bool isNew() const { return !m_entryId; }

    // "save": checks the fields, asks for confirmation and stores the entry. A press while a
    // save is under way, or after the entry was saved, does nothing.
    void save();
    // The delete button of a stored entry: asks, then deletes and closes.
    void remove();

protected:
    QWidget* buildDesktop() override;

private:
    QWidget* buildForm();
    void onState();

    std::optional<QString> m_entryId;
    CashInOutFormBloc& m_bloc;
    RequestView* m_request;
    SaveFlow* m_save;
    std::optional<CashInOut> m_entry;
    TextController* m_amount;
    TextController* m_note;
    QPointer<BaseForm> m_form;
};
