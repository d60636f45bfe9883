#pragma once
// Entry of the six-digit one-time code on the screen's own keypad. The code goes to the server
// as soon as six characters are in; another code may be asked for once the app-wide 60-second
// countdown allows it. A right code leads to the password reset or the onboarding form.
//
// The code is a secret: every character but the last typed one is masked, and the code is
// emptied after every answer and when the screen closes.

#include "quorvel/module/account/widget/verification_route.h"

#include "platform/router/page.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class Timers;
class VerifyOtpBloc;

class VerifyOtpPage : public QWidget {
    Q_OBJECT
public:
    explicit VerifyOtpPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~VerifyOtpPage() override;

    const VerificationRoute& route() const { return m_route; }
    QString code() const { return m_code; }
    // Replaces the code; a change to exactly six characters sends it.
    void setCode(const QString& code);
    // What the keypad's keys do: a digit appends it, "C" empties, backspace drops the last one.
    void press(const QString& key);

    // What box i (0 to 5) shows for a code: "●" before the last typed character, that character
    // at its place, nothing after it.
    static QString boxText(const QString& code, int index);
    // The resend button's caption while a countdown runs: "resend_in", a blank and m:ss.
    static QString countdownText(int seconds);

private:
    QWidget* buildBody();
    void showCode();
    void showCountdown();
    void onState();

    VerifyOtpBloc& m_bloc;
    Timers& m_timers;
    VerificationRoute m_route;
    QString m_code;
    QList<QPointer<QLabel>> m_boxes;
    QPointer<QPushButton> m_resend;
};
