#pragma once
// The page frame: the app bar, the body (or the standard loading, empty and failure bodies)
// and the bottom bar, with optional strips behind the system bars.

#include "base/src/widget/rounded_box.h"
#include "base/src/widget/status_body.h"

#include "base/src/constant/base_enums.h"
#include "base/src/theme/app_colors.h"

#include <QMargins>

#include <functional>
#include <optional>

class QVBoxLayout;

struct BaseInset {
    Brightness brightness = Brightness::light; // of the system bar icons over the strip
    ColorRole color;
};

class BaseScaffold : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // Every member has its default here, so a designated initializer may name only some.
        std::function<QWidget*()> bodyBuilder = {};  // required; called on every build while loaded
        std::function<BaseBodyStatus()> status = {}; // default: always loaded
        RefreshCallback onRefresh = {};
        std::optional<BaseInset> topInset = {};
        std::optional<BaseInset> bottomInset = {};
        QWidget* appBar = nullptr;
        QWidget* bottomNavigationBar = nullptr;
        ColorRole backgroundColor = {}; // default: surface
    };

    explicit BaseScaffold(Options options, QWidget* parent = nullptr);

    // Asks the status again and shows the matching body, built anew every time: a page redraws
    // by rebuilding, so a body kept because the status stayed the same would show stale data.
    void rebuild();
    // The flag once chose whether an unchanged status rebuilt; every rebuild does now.
    void rebuild(bool /*force*/) { rebuild(); }
    BaseBodyStatus currentStatus() const { return m_status; }
    QWidget* content() const { return m_content; }

    // The heights of the system's status bar and bottom area (none on a desktop window).
    static QMargins systemInsets();
    static void setSystemInsets(const QMargins& insets);

private:
    Options m_options;
    QVBoxLayout* m_column;
    RoundedBox* m_surface;
    QVBoxLayout* m_surfaceLayout;
    QWidget* m_content = nullptr;
    BaseBodyStatus m_status = BaseBodyStatus::loaded;
};
