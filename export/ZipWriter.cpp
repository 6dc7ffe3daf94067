/*
 * Writes a zip archive front to back, deflating on a worker thread or copying entries that are
 * already compressed. write() passes each piece through the one-place slot m_pending to
 * compressLoop, which deflates it and appends the result to the file. An entry may start with a
 * head kept uncompressed, so that patchHead can change its bytes later. The file, the zlib stream
 * and m_out have no lock of their own: the calling thread touches them only when the worker is
 * idle or stopped. Entries follow one another, each closed by endEntry before the next begins, and
 * close() adds the directory.
 */
#include "export/ZipWriter.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

constexpr quint64 kMax32 = 0xFFFFFFFEu; // beyond this an archive needs zip64, which we do not write
constexpr int kOutBuffer = 1 << 18;
constexpr int kStoredBlock = 0xFFFF; // the most a stored deflate block holds

void le16(QByteArray& out, quint32 v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void le32(QByteArray& out, quint32 v)
{
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

// Bit 11: the name is UTF-8.
quint32 nameFlags(const QByteArray& name)
{
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return 0x0800;
    }
    return 0;
}

// The length is 30 bytes plus the name, whatever the other values, which lets endEntry write the
// final header over the provisional one.
QByteArray localHeader(const QByteArray& name, quint16 method, quint16 time, quint16 date, quint32 crc,
                       quint32 compressed, quint32 size)
{
    QByteArray h;
    le32(h, 0x04034b50);
    le16(h, 20); // version needed: deflate
    le16(h, nameFlags(name));
    le16(h, method);
    le16(h, time);
    le16(h, date);
    le32(h, crc);
    le32(h, compressed);
    le32(h, size);
    le16(h, static_cast<quint32>(name.size()));
    le16(h, 0); // no extra field
    return h + name;
}

} // namespace

ZipWriter::ZipWriter()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Hours sit above 6 bits of minutes and 5 bits of seconds, counted in twos: 13:45:30 gives
    // 26624 + 1440 + 15 = 28079.
    m_dosTime = static_cast<quint16>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    m_dosDate = static_cast<quint16>(((qMax(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
}

ZipWriter::~ZipWriter()
{
    // The worker has to end first, as it may still be using m_z.
    stopWorker();
    if (m_deflating)
        deflateEnd(&m_z);
}

void ZipWriter::stopWorker()
{
    if (!m_worker.joinable())
        return;
    {
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void ZipWriter::compressLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_hasPending || m_stop; });
        // A stop request counts only once the slot is empty, so a piece already accepted is still
        // compressed before the thread ends.
        if (!m_hasPending)
            return;
        QByteArray piece;
        piece.swap(m_pending);
        m_hasPending = false;
        m_busy = true;
        // Compression runs without the lock, which lets write() fill the slot with the next piece
        // meanwhile. m_busy tells waitIdle that work goes on although the slot looks empty.
        lock.unlock();
        m_wake.notify_all(); // the slot is free for the next piece
        const bool ok = compress(piece);
        piece.resize(0);
        lock.lock();
        // The emptied buffer goes back, so its room is reused rather than allocated again.
        if (!m_hasPending && m_pending.capacity() < piece.capacity())
            m_pending.swap(piece);
        m_busy = false;
        m_failed = m_failed || !ok;
        m_wake.notify_all();
    }
}

bool ZipWriter::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A failure also ends the wait, so a true result means that every accepted piece has reached
    // the file.
    m_wake.wait(lock, [this] { return (!m_hasPending && !m_busy) || m_failed; });
    return !m_failed;
}

bool ZipWriter::compress(const QByteArray& piece)
{
    const char* data = piece.constData();
    qint64 size = piece.size();
    // Checksum and size cover the body only; endEntry joins in those of the head, which may still
    // change.
    m_bodyCrc =
        static_cast<quint32>(crc32_z(m_bodyCrc, reinterpret_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
    m_bodySize += static_cast<quint64>(size);
    while (size > 0) {
        // zlib counts its input in 32 bits, so a large piece is fed in slices of at most 1 GiB.
        const uInt n = static_cast<uInt>(qMin<qint64>(size, 1 << 30));
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_z.avail_in = n;
        if (!drain(Z_NO_FLUSH))
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool ZipWriter::fail(const QString& reason)
{
    // The first reason wins, so a caller can call fail() again after put() without hiding the real
    // cause.
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

bool ZipWriter::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(m_file.errorString());
    m_out.resize(kOutBuffer);
    return true;
}

bool ZipWriter::put(const char* data, qint64 size)
{
    if (m_file.write(data, size) != size)
        return fail(m_file.errorString());
    return true;
}

bool ZipWriter::beginEntry(const QByteArray& name, const QByteArray& head)
{
    if (!m_file.isOpen() || m_deflating)
        return fail(QStringLiteral("zip: entry out of order"));
    m_entry = Entry();
    m_entry.name = name;
    // Needed twice: by endEntry to return to this header, and by the directory to locate the
    // entry.
    m_entry.offset = static_cast<quint64>(m_file.pos());
    if (m_entry.offset > kMax32)
        return fail(QCoreApplication::translate("ExcelExport", "the workbook would be larger than 4 GB"));
    // Sizes and checksum are filled in when the entry ends.
    if (!put(localHeader(name, 8, m_dosTime, m_dosDate, 0, 0, 0)))
        return false;
    m_dataAt = m_file.pos();
    m_head = head;
    m_bodyCrc = crc32(0, nullptr, 0);
    m_bodySize = 0;
    // The head as stored blocks that are not the last ones: their bytes can be replaced in place.
    for (int at = 0; at < head.size(); at += kStoredBlock) {
        const int n = qMin(kStoredBlock, head.size() - at);
        QByteArray block;
        // A zero byte marks a stored block that is not the last. Then come the length and its
        // complement, 10 being followed by 0xFFF5, so each block costs 5 bytes beyond its data.
        block.append('\0');
        le16(block, static_cast<quint32>(n));
        le16(block, static_cast<quint32>(~n & 0xFFFF));
        block.append(head.constData() + at, n);
        if (!put(block))
            return false;
    }
    // Raw deflate after the head: a fresh stream cannot refer back into it.
    if (deflateInit2(&m_z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return fail(QStringLiteral("zlib: deflateInit2"));
    m_deflating = true;
    return true;
}

qint64 ZipWriter::headFileOffset(int offset) const
{
    // Skips the whole blocks before `offset`, then the 5 header bytes of its own block: offset
    // 65535 is the first byte of the second block, at m_dataAt + 65540 + 5.
    return m_dataAt + qint64(offset / kStoredBlock) * (5 + kStoredBlock) + 5 + offset % kStoredBlock;
}

bool ZipWriter::copyEntry(const QByteArray& name, quint16 method, quint32 crc, quint64 compressed, quint64 size,
                          const Reader& read)
{
    if (!m_file.isOpen() || m_deflating)
        return fail(QStringLiteral("zip: entry out of order"));
    Entry entry;
    entry.name = name;
    entry.offset = static_cast<quint64>(m_file.pos());
    entry.method = method;
    entry.crc = crc;
    entry.compressed = compressed;
    entry.size = size;
    if (entry.offset > kMax32 || compressed > kMax32 || size > kMax32)
        return fail(QCoreApplication::translate("ExcelExport", "the workbook would be larger than 4 GB"));
    // Checksum and sizes are written as the caller gives them, so they must describe the stored
    // bytes exactly; the header is not revisited.
    if (!put(localHeader(name, method, m_dosTime, m_dosDate, crc, static_cast<quint32>(compressed),
                         static_cast<quint32>(size))))
        return false;
    for (quint64 left = compressed; left > 0;) {
        // m_out is free to serve as the copy buffer, since no entry is being deflated here.
        const qint64 n = read(m_out.data(), qMin<qint64>(m_out.size(), static_cast<qint64>(left)));
        // The reader may deliver less than asked, but an end before `compressed` bytes is an
        // error.
        if (n <= 0)
            return fail(QStringLiteral("zip: the entry %1 cannot be read").arg(QString::fromUtf8(name)));
        if (!put(m_out.constData(), n))
            return false;
        left -= static_cast<quint64>(n);
    }
    // Listed only after all its bytes are written, so a failed copy does not appear in the
    // directory.
    m_entries.push_back(entry);
    return true;
}

bool ZipWriter::drain(int flush)
{
    for (;;) {
        m_z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        m_z.avail_out = static_cast<uInt>(m_out.size());
        const int rc = deflate(&m_z, flush);
        // Z_BUF_ERROR is let through: it only says that no progress was possible, as when the
        // previous round exactly filled m_out and nothing was left.
        if (rc == Z_STREAM_ERROR)
            return fail(QStringLiteral("zlib: deflate"));
        const qint64 produced = m_out.size() - static_cast<qint64>(m_z.avail_out);
        if (produced > 0 && !put(m_out.constData(), produced))
            return false;
        // Without Z_FINISH, a buffer that is not full and no input left mean zlib has no more to
        // give for now. With it, only Z_STREAM_END counts, because the closing bytes may need
        // several rounds.
        if (flush == Z_FINISH ? rc == Z_STREAM_END : (m_z.avail_out != 0 && m_z.avail_in == 0))
            return true;
    }
}

bool ZipWriter::write(const char* data, qint64 size)
{
    if (!m_deflating)
        return fail(QStringLiteral("zip: no entry"));
    if (size <= 0)
        return true;
    // The thread starts with the first data of an entry and is joined in endEntry, so an entry
    // without data needs none.
    if (!m_worker.joinable()) {
        m_stop = false;
        m_failed = false;
        m_worker = std::thread([this] { compressLoop(); });
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // One piece waits while the worker deflates the one before it.
    m_wake.wait(lock, [this] { return !m_hasPending || m_failed; });
    // True means only that a piece was accepted; a failure in compressing it shows in a later
    // write() or in endEntry().
    if (m_failed)
        return false;
    if (m_pending.capacity() < size)
        m_pending.reserve(static_cast<int>(size));
    m_pending.resize(0);
    m_pending.append(data, static_cast<int>(size));
    m_hasPending = true;
    lock.unlock();
    m_wake.notify_all();
    return true;
}

bool ZipWriter::patchHead(int offset, const QByteArray& bytes)
{
    if (!m_deflating || offset < 0 || offset + bytes.size() > m_head.size())
        return fail(QStringLiteral("zip: patch outside the head"));
    // The worker appends to the same file, so it must be idle before the position is moved.
    if (!waitIdle())
        return false;
    const qint64 end = m_file.pos();
    // Piece by piece, since the head may span stored blocks.
    for (int at = 0; at < bytes.size();) {
        // Ten bytes at offset 65530 are written as 5 up to the end of the first block and 5 at the
        // start of the second, stepping over the block header between them.
        const int in = (offset + at) % kStoredBlock;
        const int n = qMin(bytes.size() - at, kStoredBlock - in);
        if (!m_file.seek(headFileOffset(offset + at)) || !put(bytes.constData() + at, n))
            return fail(m_file.errorString());
        at += n;
    }
    if (!m_file.seek(end))
        return fail(m_file.errorString());
    // Keeps the copy equal to the file, because endEntry takes the head's checksum from it.
    m_head.replace(offset, bytes.size(), bytes);
    return true;
}

bool ZipWriter::endEntry()
{
    if (!m_deflating)
        return fail(QStringLiteral("zip: no entry"));
    const bool compressed = waitIdle();
    // Joined even after a failure, since drain() and deflateEnd() below use the stream from this
    // thread.
    stopWorker();
    m_z.next_in = nullptr;
    m_z.avail_in = 0;
    const bool finished = compressed && drain(Z_FINISH);
    // Released whatever the outcome; clearing m_deflating keeps the destructor from releasing it
    // again.
    deflateEnd(&m_z);
    m_deflating = false;
    if (!finished)
        return false;
    const qint64 end = m_file.pos();
    const auto headCrc = crc32(0, reinterpret_cast<const Bytef*>(m_head.constData()), static_cast<uInt>(m_head.size()));
    // Joins the two checksums as if head and body had been read in one run, so the body need not
    // be read again after a patch.
    m_entry.crc = static_cast<quint32>(crc32_combine(headCrc, m_bodyCrc, static_cast<z_off_t>(m_bodySize)));
    m_entry.size = m_bodySize + static_cast<quint64>(m_head.size());
    m_entry.compressed = static_cast<quint64>(end - m_dataAt);
    if (m_entry.size > kMax32 || m_entry.compressed > kMax32)
        return fail(QCoreApplication::translate("ExcelExport", "the workbook would be larger than 4 GB"));
    const QByteArray header = localHeader(m_entry.name, 8, m_dosTime, m_dosDate, m_entry.crc,
                                          static_cast<quint32>(m_entry.compressed), static_cast<quint32>(m_entry.size));
    // Returns to the end afterwards, where the next entry or the directory has to start.
    if (!m_file.seek(static_cast<qint64>(m_entry.offset)) || !put(header) || !m_file.seek(end))
        return fail(m_file.errorString());
    m_entries.push_back(m_entry);
    return true;
}

bool ZipWriter::close()
{
    if (m_deflating)
        return fail(QStringLiteral("zip: entry left open"));
    const quint64 directoryAt = static_cast<quint64>(m_file.pos());
    QByteArray directory;
    for (const Entry& e : m_entries) {
        le32(directory, 0x02014b50);
        le16(directory, 20); // made by: MS-DOS attributes, version 2.0
        le16(directory, 20);
        le16(directory, nameFlags(e.name));
        le16(directory, e.method);
        le16(directory, m_dosTime);
        le16(directory, m_dosDate);
        le32(directory, e.crc);
        le32(directory, static_cast<quint32>(e.compressed));
        le32(directory, static_cast<quint32>(e.size));
        le16(directory, static_cast<quint32>(e.name.size()));
        le16(directory, 0); // extra
        le16(directory, 0); // comment
        le16(directory, 0); // disk
        le16(directory, 0); // internal attributes
        le32(directory, 0); // external attributes
        le32(directory, static_cast<quint32>(e.offset));
        directory.append(e.name);
    }
    if (directoryAt + static_cast<quint64>(directory.size()) > kMax32)
        return fail(QCoreApplication::translate("ExcelExport", "the workbook would be larger than 4 GB"));
    le32(directory, 0x06054b50);
    le16(directory, 0);
    le16(directory, 0);
    le16(directory, static_cast<quint32>(m_entries.size()));
    le16(directory, static_cast<quint32>(m_entries.size()));
    le32(directory, static_cast<quint32>(directory.size() - 0)); // fixed below
    le32(directory, static_cast<quint32>(directoryAt));
    le16(directory, 0);
    // The size of the directory excludes its 22-byte end record.
    const quint32 size = static_cast<quint32>(directory.size() - 22);
    // The size field lies 12 bytes into the 22-byte end record, thus 10 before its end, and is
    // stored low byte first.
    for (int i = 0; i < 4; ++i)
        directory[directory.size() - 10 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    if (!put(directory))
        return false;
    if (!m_file.flush())
        return fail(m_file.errorString());
    m_file.close();
    // QFile::close() returns nothing, so a late write failure can be seen only through error().
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    return true;
}
