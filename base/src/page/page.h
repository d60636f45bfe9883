#pragma once
// The base of every screen: a desktop and a mobile layout chosen by the window's width (below
// 600 logical pixels: mobile), built again when the window crosses that width.

#include <QWidget>

class QVBoxLayout;

class Page : public QWidget {
    Q_OBJECT

public:
    explicit Page(QWidget* parent = nullptr);

    bool isMobileLayout() const { return m_mobile; }
    // The widget of the current layout (null before the page is first shown or built).
    QWidget* body() const { return m_body; }

    // Builds the layout for the current width now (also done when the page is first shown).
    void rebuild();

protected:
    virtual QWidget* buildDesktop() = 0;
    virtual QWidget* buildMobile() { return buildDesktop(); }

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildIfNeeded();

    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    bool m_mobile = false;
};
