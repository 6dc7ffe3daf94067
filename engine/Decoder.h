#pragma once

#include <QByteArray>

// Turns a response body into the page handed to the parsers, as its "Content-Encoding" says:
// gzip, deflate (zlib or raw) and br are inflated, anything else is taken as received. The output
// goes into a caller's buffer (the engine reuses one for every page) and never exceeds its
// capacity, so a buffer of limit + 1 bytes always stays NUL-terminated.
class Decoder
{
public:
    static constexpr qint64 kLimit = 10485759; // 10 MiB minus the terminating NUL

    // Writes at most `capacity` bytes to `out` and their number to *length. True when the body
    // was decoded to its end; false when it was corrupt or cut at the capacity (what was decoded
    // so far stays in `out`).
    static bool decode(const QByteArray& contentEncoding, const char* body, qint64 bodyLength, char* out,
                       qint64 capacity, qint64* length);

    // Convenience form that returns the decoded bytes (up to kLimit).
    static QByteArray decode(const QByteArray& contentEncoding, const QByteArray& body, bool* complete = nullptr);

private:
    static bool inflateZlib(const char* body, qint64 bodyLength, int windowBits, char* out, qint64 capacity,
                            qint64* length);
    static bool inflateBrotli(const char* body, qint64 bodyLength, char* out, qint64 capacity, qint64* length);
};
