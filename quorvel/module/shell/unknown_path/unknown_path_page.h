#pragma once
// What a location that matches no route shows: the location that was asked for and one way
// back, to the home location.

#include "platform/router/page.h"

#include <QWidget>

class QLabel;
class QPushButton;

class UnknownPathPage : public QWidget {
    Q_OBJECT
public:
    explicit UnknownPathPage(const router::RouteState& state = {}, QWidget* parent = nullptr);

    QPushButton* homeButton() const { return m_home; }

private:
    QPushButton* m_home = nullptr;
};
