#pragma once
// One tappable row of the outlet and device choices: a round 40 x 40 avatar (a picture, else
// the initials of the name on the secondary colour) and up to three one-line texts cut with an
// ellipsis, the first in bold.

#include <QPushButton>
#include <QStringList>

#include "base/src/widget/base_scaffold.h"

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

class ChoiceRow : public QPushButton {
    Q_OBJECT
public:
    // picture: Base64 text of an image; absent, empty or undecodable shows the initials.
    ChoiceRow(const QString& name, const std::optional<QString>& picture, const QStringList& lines,
              QWidget* parent = nullptr);

    bool showsPicture() const { return m_showsPicture; }
    QString initials() const { return m_initials; }
    QStringList lines() const;

    // The frame of both choice pages, set up on page: the page look, an app bar with the title and
    // the kit scaffold (loading, failure or the list from body), rebuilt when the theme changes.
    static BaseScaffold* frame(QWidget* page, const QString& title, std::function<BaseBodyStatus()> status,
                               std::function<QWidget*()> body);

    // The scrolling column both choice pages show their rows in, in the order given.
    static QScrollArea* list(const QList<ChoiceRow*>& rows);

    // The picture of a Base64 text, null when it cannot be decoded or shows nothing.
    static QPixmap decodePicture(const std::optional<QString>& base64);
    // Whether any pixel of the picture can be seen.
    static bool visible(const QImage& image);

    // A button sizes itself by its own text; this one by its avatar and lines.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    bool m_showsPicture = false;
    QString m_initials;
    QList<QPair<QLabel*, QString>> m_texts;
};

// The round avatar of a ChoiceRow.
class ChoiceAvatar : public QWidget {
    Q_OBJECT
public:
    ChoiceAvatar(QPixmap picture, QString initials, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QString m_initials;
};
