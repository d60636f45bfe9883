#include "quorvel/module/sale/scanner/wedge_detector.h"

#include "quorvel/module/sale/scanner/scanned_code.h"

WedgeDetector::Outcome WedgeDetector::key(const QString& text, bool enter, qint64 atMs)
{
    const bool inTime = m_any && atMs - m_lastAt >= 0 && atMs - m_lastAt <= m_settings.maxGapMs;
    if (enter) {
        Outcome outcome;
        if (inTime && m_buffer.size() >= m_settings.minLength) {
            outcome.kind = m_tainted ? Outcome::Kind::refused : Outcome::Kind::code;
            if (!m_tainted)
                outcome.code = m_buffer;
        }
        reset();
        return outcome;
    }
    if (text.isEmpty()) // a modifier key (Shift for a capital) types nothing and breaks nothing
        return {};
    if (!inTime) {
        // A pause: what came before was typed by hand; a burst may start with this key.
        m_buffer.clear();
        m_tainted = false;
    }
    for (QChar c : text) {
        if (ScannedCode::isControl(c))
            m_tainted = true;
        else
            m_buffer.append(c);
    }
    m_lastAt = atMs;
    m_any = true;
    return {};
}

void WedgeDetector::reset()
{
    m_buffer.clear();
    m_tainted = false;
    m_any = false;
    m_lastAt = 0;
}
