#pragma once
// The facility (table) board. In selection mode the sale screen embeds it without a title bar:
// tapping a vacant facility assigns it to the open order.

#include <QWidget>

class FacilityPage : public QWidget {
    Q_OBJECT
public:
    explicit FacilityPage(bool selectionMode = false, QWidget* parent = nullptr);
    ~FacilityPage() override;

    bool selectionMode() const { return m_selectionMode; }

private:
    bool m_selectionMode;
};
