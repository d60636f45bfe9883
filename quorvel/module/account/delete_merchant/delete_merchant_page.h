#pragma once
// Deletion of all the merchant's data on the server, for the owner: the button opens only once
// the current outlet's name has been typed exactly; a confirmation follows; after the deletion
// the user is told so and signed out.

#include "platform/router/page.h"

#include <QPointer>
#include <QWidget>

class BaseScaffold;
class DeleteMerchantBloc;
class QLineEdit;
class QPushButton;

class DeleteMerchantPage : public QWidget {
    Q_OBJECT
public:
    explicit DeleteMerchantPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~DeleteMerchantPage() override;

    // The outlet's name as the owner must type it; empty without an outlet or a name.
    static QString outletName();
    // Whether typed confirms the deletion: exactly the outlet's name (same case, no trimming),
    // and never when there is no name to type.
    static bool confirms(const QString& typed, const QString& name);

    QString typed() const;
    // What the button does: once more checks the typed name, asks, then deletes.
    void submit();

private:
    QWidget* buildBody();
    void onState();

    DeleteMerchantBloc& m_bloc;
    QString m_name;
    QString m_typed;
    QPointer<QLineEdit> m_input;
    QPointer<QPushButton> m_delete;
};
