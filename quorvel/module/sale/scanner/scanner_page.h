#pragma once
// The scanner ("/scanner"): reads a code from the camera, from a picked image file, or as typed
// text, in the letter case the user chose, and hands it to the caller's callback. A keyboard-wedge
// barcode reader works in every input type: in camera input its bursts are caught by the page,
// in text input it types into the field like a person.
//
// Where the machine has no camera the camera view says so; everything else still works.

#include "quorvel/module/sale/scanner/scanner_route.h"
#include "quorvel/module/sale/scanner/wedge_detector.h"

#include "platform/router/page.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace camera {
class CameraFeed;
}

class ScannerPage : public QWidget {
    Q_OBJECT
public:
    ScannerPage(ScannerMode mode, ScannerCallback onSuccess, QWidget* parent = nullptr);
    explicit ScannerPage(const router::RouteState& state);
    ~ScannerPage() override;

    ScannerMode mode() const { return m_mode; }
    ScannerType inputType() const { return m_type; }
    ScannerCase letterCase() const { return m_case; }
    bool hasCamera() const { return m_cameraAvailable; }
    bool cameraRunning() const;

    void setInputType(ScannerType type);
    void setLetterCase(ScannerCase letterCase);
    // The one entry of every code: the case applied, handed to the callback, the answer shown;
    // then the text field is emptied and focused again.
    QCoro::Task<void> read(std::optional<QString> code);
    // Reads every code found in the image file, one after the other.
    QCoro::Task<void> readImageFile(QString path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void redraw();
    void startCamera();
    void stopCamera();
    void onFrame();
    QCoro::Task<void> readDetection(QStringList codes);
    QCoro::Task<void> pickImage();
    QString applyCase(const QString& code) const;

    ScannerMode m_mode;
    ScannerCallback m_onSuccess;
    ScannerType m_type = ScannerType::camera;
    ScannerCase m_case = ScannerCase::normal;
    bool m_cameraBusy = false;
    bool m_cameraAvailable = false;
    WedgeDetector m_wedge;
    QElapsedTimer m_clock;
    qint64 m_lastDecodeMs = -1;

    std::unique_ptr<camera::CameraFeed> m_camera;
    QWidget* m_video = nullptr;
    QStackedWidget* m_body = nullptr;
    QLineEdit* m_text = nullptr;
    QList<QPushButton*> m_caseButtons;
    QPushButton* m_cameraButton = nullptr;
    QPushButton* m_textButton = nullptr;
    QToolButton* m_torchButton = nullptr;
};
