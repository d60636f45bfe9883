#pragma once
// Reads an HTTP/1.1 answer from the bytes as they arrive. Everything in it comes from the server,
// so every count is checked before it is used: a malformed head or chunk header, or an answer
// larger than the limit, ends the reading as a failure instead of waiting for more.

#include "quorvel/api/client/http_transport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace api {

class ResponseParser {
public:
    enum class State { NeedMore, Complete, Failed };

    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxChunkLineBytes = 1024;
    // Most address space set aside at once for an answer whose length is not announced.
    static constexpr qsizetype kMaxReservedBytes = 64 * 1024 * 1024;

    explicit ResponseParser(qint64 maxBodyBytes);

    // Takes the next bytes of the connection.
    State feed(QByteArrayView bytes);
    // The connection closed: an answer without a length ends here.
    State finish();

    State state() const { return m_state; }
    // Why the answer was refused (Failed only).
    const QString& error() const { return m_error; }
    // The connection closed before the answer was complete (a broken connection, not a bad answer).
    bool truncated() const { return m_truncated; }
    const RawResponse& response() const { return m_response; }
    RawResponse takeResponse() { return std::move(m_response); }

private:
    State parse(bool atEof);
    bool parseHead(QByteArrayView head);
    State parseChunks();
    State fail(QString message);
    State failTruncated();
    void makeRoom(QByteArray& bytes, qsizetype more) const;
    bool fits(qint64 more) const { return more <= m_maxBody - m_response.body.size(); }

    qint64 m_maxBody;
    State m_state = State::NeedMore;
    QString m_error;
    bool m_truncated = false;
    QByteArray m_buffer;
    qsizetype m_pos = 0; // bytes of m_buffer already consumed
    bool m_headDone = false;
    qsizetype m_headScanned = 0; // bytes of m_buffer searched for the head's end
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    qint64 m_chunkLeft = -1; // data bytes left in the current chunk; -1 while reading a chunk header
    RawResponse m_response;
};

} // namespace api
