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

    // Where a page's charset was read.
    enum class CharsetSource
    {
        None,
        Header,
        Bom,
        Meta
    };
    struct PageInfo
    {
        bool complete = false; // the body was decoded to its end (see decode)
        QByteArray charset;    // the label the text was read in ("" when none was given: UTF-8)
        CharsetSource source = CharsetSource::None;
        QByteArray unknownCharset; // a label no codec knows: the text was read as UTF-8
        bool converted = false;    // the text was turned into UTF-8 (or lost its byte order mark)
        int nulsDropped = 0;       // NUL bytes taken out, so that no parser stops at one
    };

    // The page's charset label: the "charset" of the Content-Type header, else the one a byte
    // order mark gives, else a <meta charset> or http-equiv Content-Type near the top; "" when none.
    static QByteArray charsetLabel(const QByteArray& contentType, const QByteArray& page, CharsetSource* source);
    // The page as the parsers read it: its coding undone, its text in UTF-8 and every NUL byte
    // dropped, at most kLimit bytes (cut at a character's start). An unknown charset is read as
    // UTF-8 and named in `info`.
    static QByteArray decodePage(const QByteArray& contentEncoding, const QByteArray& contentType,
                                 const QByteArray& body, PageInfo* info = nullptr);
    // The same for a page already undone of its coding.
    static QByteArray toUtf8Page(const QByteArray& contentType, const QByteArray& page, PageInfo* info = nullptr);

private:
    static bool inflateZlib(const char* body, qint64 bodyLength, int windowBits, char* out, qint64 capacity,
                            qint64* length);
    static bool inflateBrotli(const char* body, qint64 bodyLength, char* out, qint64 capacity, qint64* length);
};
