#pragma once
// Tells a keyboard-wedge barcode reader from a person at the keyboard. A reader "types" a whole
// code in a burst, a few milliseconds between keys, and ends it with Enter; a person types far
// slower. Keys are fed with the time they came (the caller's clock), so the rule is checked
// without waiting.
//
//     WedgeDetector wedge;
//     if (auto outcome = wedge.key(event->text(), isEnter, timer.elapsed()); outcome.kind == ...)

#include <QString>

class WedgeDetector {
public:
    struct Settings {
        qint64 maxGapMs = 50; // longest pause between two keys of one burst, Enter included
        int minLength = 3;    // shortest code a reader sends
    };
    struct Outcome {
        enum class Kind {
            none,    // nothing complete yet, or a person's typing ended with Enter
            code,    // a burst ended with Enter: `code` holds it
            refused, // a burst ended with Enter, but held a control character
        };
        Kind kind = Kind::none;
        QString code;
    };

    WedgeDetector() = default;
    explicit WedgeDetector(Settings settings) : m_settings(settings) {}

    // One key: its text (empty for keys that type nothing) and whether it is Enter (Return or
    // the keypad's Enter), at atMs.
    Outcome key(const QString& text, bool enter, qint64 atMs);
    void reset();
    // The burst gathered so far (for tests).
    const QString& pending() const { return m_buffer; }

private:
    Settings m_settings;
    QString m_buffer;
    bool m_tainted = false; // a control character came within the burst
    qint64 m_lastAt = 0;
    bool m_any = false; // a key of the current burst has been seen
};
