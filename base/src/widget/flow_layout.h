/*
 * A QLayout that packs its items in rows and wraps them. The height it needs depends on the width,
 * which Qt asks for through heightForWidth.
 */
#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right, wrapping over as many lines as needed.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    // QList::value returns null for an index out of range, which is what QLayout expects from
    // itemAt.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return doLayout(QRect(0, 0, width, 0), true); }
    void setGeometry(const QRect& rect) override;
    // The hint equals the minimum, the widest and tallest single item plus margins, so the layout
    // can shrink down to one item per line.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;

private:
    int doLayout(const QRect& rect, bool testOnly) const;

    QList<QLayoutItem*> m_items;
    int m_hSpacing;
    int m_vSpacing;
};
