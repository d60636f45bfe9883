#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;

// Two groups side by side (equal widths, 20 apart, aligned to the top), or one below the other
// (10 apart) on a narrow window; decided again whenever the layout changes.
class RowColumn : public QWidget {
    Q_OBJECT

public:
    RowColumn(const QList<QWidget*>& first, const QList<QWidget*>& second, QWidget* parent = nullptr);

    bool isStacked() const { return m_stacked; }
    QWidget* firstGroup() const { return m_first; }
    QWidget* secondGroup() const { return m_second; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void arrange();

    QBoxLayout* m_layout;
    QWidget* m_first;
    QWidget* m_second;
    bool m_stacked = false;
    bool m_arranged = false;
};
