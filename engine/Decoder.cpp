/*
 * Undoes a response's content codings into a fixed buffer, or into one that grows. The buffer form
 * picks a routine by the coding's name and, for gzip and deflate, the body's first bytes. It
 * passes a list of codings one by one to the growing form, which calls back with a single coding,
 * so the recursion ends there. The growing form starts over with more room while the output fills
 * its buffer. *length is set on failure too, so partial output can be used.
 */
#include "engine/Decoder.h"

#include <QList>

#include <brotli/decode.h>
#include <zlib.h>

#include <cstring>
#include <memory>

namespace {

// Owns an inflate stream for its whole life.
struct InflateStream
{
    z_stream stream{};
    bool ready = false;
    // inflateEnd() may only run on a stream that was set up, which is what ready records.
    explicit InflateStream(int windowBits) { ready = inflateInit2(&stream, windowBits) == Z_OK; }
    ~InflateStream()
    {
        if (ready)
            inflateEnd(&stream);
    }
    // A copy would end the same stream twice.
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
};

struct BrotliStateDeleter
{
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

bool looksLikeGzip(const char* body, qint64 length)
{
    return length >= 2 && quint8(body[0]) == 0x1f && quint8(body[1]) == 0x8b;
}

bool looksLikeZlib(const char* body, qint64 length)
{
    if (length < 2)
        return false;
    const unsigned cmf = quint8(body[0]);
    const unsigned flg = quint8(body[1]);
    // The low four bits name the method, 8 for deflate, the high four the window size, and both
    // bytes read as one number must divide by 31. 0x78 0x9c passes: method 8, window 7, and 30876
    // is 31 * 996.
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

bool copyAsReceived(const char* body, qint64 bodyLength, char* out, qint64 capacity, qint64* length)
{
    const qint64 n = qMin(bodyLength, capacity);
    if (n > 0)
        std::memcpy(out, body, size_t(n));
    *length = n;
    return n == bodyLength;
}

} // namespace

bool Decoder::inflateZlib(const char* body, qint64 bodyLength, int windowBits, char* out, qint64 capacity,
                          qint64* length)
{
    *length = 0;
    InflateStream z(windowBits);
    if (!z.ready)
        return false;
    z.stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body));
    z.stream.next_out = reinterpret_cast<Bytef*>(out);
    qint64 inLeft = bodyLength;
    qint64 outLeft = capacity;
    // Large steps; uInt limits one call to 4 GiB on either side.
    constexpr qint64 kStep = 1 << 30;
    int rc = Z_OK;
    while (rc == Z_OK) {
        const uInt inStep = uInt(qMin(inLeft, kStep));
        const uInt outStep = uInt(qMin(outLeft, kStep));
        // A full buffer ends the loop with rc still Z_OK, so the caller gets false with *length at
        // the capacity, which the growing form reads as a need for more room.
        if (outStep == 0)
            break;
        // inflate() moves the stream's pointers on by itself; only the two counts are refilled for
        // each step, from what is left.
        z.stream.avail_in = inStep;
        z.stream.avail_out = outStep;
        rc = inflate(&z.stream, Z_NO_FLUSH);
        inLeft -= inStep - z.stream.avail_in;
        outLeft -= outStep - z.stream.avail_out;
        if (rc == Z_BUF_ERROR && inLeft == 0)
            break; // truncated body: keep what came out
    }
    *length = capacity - outLeft;
    return rc == Z_STREAM_END;
}

bool Decoder::inflateBrotli(const char* body, qint64 bodyLength, char* out, qint64 capacity, qint64* length)
{
    *length = 0;
    std::unique_ptr<BrotliDecoderState, BrotliStateDeleter> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!state)
        return false;
    size_t availIn = size_t(bodyLength);
    const uint8_t* nextIn = reinterpret_cast<const uint8_t*>(body);
    size_t availOut = size_t(capacity);
    uint8_t* nextOut = reinterpret_cast<uint8_t*>(out);
    // One call is enough, since the whole body and the whole buffer are given at once. Missing
    // input, missing room and corrupt data all return false, with the bytes produced so far
    // counted.
    BrotliDecoderResult rc =
        BrotliDecoderDecompressStream(state.get(), &availIn, &nextIn, &availOut, &nextOut, nullptr);
    *length = capacity - qint64(availOut);
    return rc == BROTLI_DECODER_RESULT_SUCCESS;
}

bool Decoder::decode(const QByteArray& contentEncoding, const char* body, qint64 bodyLength, char* out, qint64 capacity,
                     qint64* length)
{
    *length = 0;
    // With no room at all, only an empty body counts as decoded.
    if (capacity <= 0)
        return bodyLength == 0;

    // Codings are listed in the order they were applied; undo them from the last one. Only a
    // single coding is decoded into the caller's buffer directly; a chain goes through copies.
    QList<QByteArray> codings;
    // Prepending reverses the list: "deflate, gzip" has gzip undone first, then deflate.
    for (const QByteArray& part : contentEncoding.split(','))
        if (!part.trimmed().isEmpty())
            codings.prepend(part.trimmed().toLower());
    if (codings.size() > 1) {
        QByteArray current(body, int(bodyLength));
        bool ok = true;
        for (const QByteArray& coding : codings) {
            bool complete = false;
            current = decode(coding, current, &complete);
            // A failed step does not stop the chain; the next one works on what came out, and ok
            // remembers the failure.
            ok = ok && complete;
        }
        copyAsReceived(current.constData(), current.size(), out, capacity, length);
        return ok && *length == current.size();
    }

    // With no coding named this is empty, and the body falls through to the plain copy at the end.
    const QByteArray coding = codings.value(0);
    // A body that does not start as its coding says (a server that labels a plain page) is
    // parsed as received rather than lost.
    if (coding.contains("gzip") && looksLikeGzip(body, bodyLength))
        return inflateZlib(body, bodyLength, 15 + 32, out, capacity, length);
    // Servers send two formats under this name: a window of 15 expects the zlib header, and -15
    // takes bare deflate data.
    if (coding == "deflate") {
        if (looksLikeZlib(body, bodyLength))
            return inflateZlib(body, bodyLength, 15, out, capacity, length);
        return inflateZlib(body, bodyLength, -15, out, capacity, length);
    }
    if (coding == "br")
        return inflateBrotli(body, bodyLength, out, capacity, length);
    return copyAsReceived(body, bodyLength, out, capacity, length);
}

QByteArray Decoder::decode(const QByteArray& contentEncoding, const QByteArray& body, bool* complete)
{
    // Grow the output as needed instead of reserving the whole limit for every small page.
    qint64 capacity = qMin<qint64>(kLimit, qMax<qint64>(4096, qint64(body.size()) * 12));
    // A body of 1000 bytes starts with room for 12000, then 48000, then 192000, up to kLimit.
    for (;;) {
        QByteArray out(int(capacity), Qt::Uninitialized);
        qint64 length = 0;
        const bool ok = decode(contentEncoding, body.constData(), body.size(), out.data(), capacity, &length);
        // Output that stayed below the capacity was not stopped by lack of room, so a failure
        // there means a corrupt or truncated body, and a larger buffer would not help.
        if (ok || length < capacity || capacity == kLimit) {
            out.truncate(int(length));
            if (complete)
                *complete = ok;
            return out;
        }
        capacity = qMin<qint64>(kLimit, capacity * 4);
    }
}
