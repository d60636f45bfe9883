#pragma once
// Every printer set up on this device, read live from the store: a printer saved or deleted
// anywhere shows up or vanishes at once. A tap opens the printer in the form; "add" opens a new
// one.

#include "base/src/page/page.h"

class BaseListView;
class BaseScaffold;
class LiveListModel;

class PrinterListPage : public Page {
    Q_OBJECT
public:
    explicit PrinterListPage(QWidget* parent = nullptr);
    ~PrinterListPage() override;

    LiveListModel* model() const { return m_model; }
    bool showsEmptyState() const;

    // The interface badge: a rounded square in the interface's colour with its icon; a null
    // pixmap for an interface this system does not know.
    static QPixmap badge(const QString& interface, int size);

protected:
    QWidget* buildDesktop() override;

private:
    LiveListModel* m_model;
    bool m_empty = true;
};
