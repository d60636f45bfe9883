#pragma once
// Every kitchen display set up on this device, read live from the store: a display saved or
// deleted anywhere shows up or vanishes at once. Each row carries a dot: the success colour
// while the display link holds an authenticated connection to that display, the error colour
// otherwise. A tap opens the display in the form; "add" opens a new one.

#include "platform/objectdb/values.h"

#include "base/src/page/page.h"

#include <QPointer>

class LiveListModel;
class PersistentSocket;

class OrderFulfillmentDisplayListPage : public Page {
    Q_OBJECT
public:
    explicit OrderFulfillmentDisplayListPage(QWidget* parent = nullptr);
    ~OrderFulfillmentDisplayListPage() override;

    LiveListModel* model() const { return m_model; }
    bool showsEmptyState() const { return m_empty; }

    // Whether the first link of the display link for this display id is authenticated: what
    // the row's dot shows at its next paint.
    static bool linkAuthenticated(const objectdb::ObjectId& displayId);
    // The same for the display of a row.
    bool linkAuthenticatedAt(int row) const;

protected:
    QWidget* buildDesktop() override;

private:
    void follow(PersistentSocket* socket);
    void repaintDots();

    LiveListModel* m_model;
    QPointer<QWidget> m_list;
    bool m_empty = true;
};
