#pragma once
// One entry of the account and advanced-settings lists: a card-like row with an icon, a title,
// an optional subtitle in the primary colour and a trailing part (a chevron unless another is
// set). The error tone draws it on the error colour.

#include <QAbstractButton>
#include <QPointer>

class QHBoxLayout;
class QLabel;

class SettingTile : public QAbstractButton {
    Q_OBJECT
public:
    enum class Tone { normal, error };

    SettingTile(const QString& icon, const QString& title, Tone tone = Tone::normal, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const;
    void setSubtitle(const QString& subtitle);
    // Replaces the chevron (a switch, a value, a button); the tile keeps ownership.
    void setTrailing(QWidget* trailing);
    // Below the title, beside the subtitle (the synchronisation entry's "sync now").
    void addBesideSubtitle(QWidget* widget);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    Tone m_tone;
    QHBoxLayout* m_row;
    QHBoxLayout* m_subtitleRow;
    QLabel* m_subtitle;
    QPointer<QWidget> m_trailing;
};

// The on/off switch of a setting: a rounded track with a round thumb, the primary colour when on.
class SettingSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(44, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
