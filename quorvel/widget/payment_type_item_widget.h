#pragma once
// A compact icon-and-name label for a payment type name wherever a payment is listed. The
// official names (compared exactly) have their own icon or logo and caption; any other name
// shows its initials and itself.

#include <QWidget>

class PaymentTypeItemWidget : public QWidget {
    Q_OBJECT

public:
    PaymentTypeItemWidget(const QString& name, int fontSize, int iconSize, int initialsFontSize,
                          QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    // The image file of an official type's logo ("image/gopay_50px.png"), empty otherwise.
    static QString logoAsset(const QString& name);

private:
    QString m_caption;
};
