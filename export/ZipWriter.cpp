#include "export/ZipWriter.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

constexpr quint64 kMax32 = 0xFFFFFFFEu; // beyond this an archive needs zip64, which we do not write
constexpr int kOutBuffer = 1 << 18;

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

QByteArray localHeader(const QByteArray& name, quint16 time, quint16 date, quint32 crc, quint32 compressed,
                       quint32 size)
{
    QByteArray h;
    le32(h, 0x04034b50);
    le16(h, 20); // version needed: deflate
    le16(h, 0);  // flags
    le16(h, 8);  // deflate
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
    m_dosTime = static_cast<quint16>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    m_dosDate = static_cast<quint16>(((qMax(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
}

ZipWriter::~ZipWriter()
{
    if (m_deflating)
        deflateEnd(&m_z);
}

bool ZipWriter::fail(const QString& reason)
{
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

bool ZipWriter::beginEntry(const QByteArray& name, int headLength)
{
    if (!m_file.isOpen() || m_deflating || headLength < 0 || headLength > 0xFFFF)
        return fail(QStringLiteral("zip: entry out of order"));
    m_entry = Entry();
    m_entry.name = name;
    m_entry.offset = static_cast<quint64>(m_file.pos());
    if (m_entry.offset > kMax32)
        return fail(QCoreApplication::translate("ExcelExport", "the workbook would be larger than 4 GB"));
    // Sizes and checksum are filled in when the entry ends.
    if (!put(localHeader(name, m_dosTime, m_dosDate, 0, 0, 0)))
        return false;
    m_dataAt = m_file.pos();
    m_headLength = headLength;
    m_headCrc = crc32(0, nullptr, 0);
    m_bodyCrc = crc32(0, nullptr, 0);
    m_bodySize = 0;
    if (headLength > 0) {
        // A stored block that is not the last one: its bytes can be replaced in place later.
        QByteArray block;
        block.append('\0');
        le16(block, static_cast<quint32>(headLength));
        le16(block, static_cast<quint32>(~headLength & 0xFFFF));
        block.append(QByteArray(headLength, ' '));
        if (!put(block))
            return false;
    }
    // Raw deflate after the head: a fresh stream cannot refer back into it.
    if (deflateInit2(&m_z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return fail(QStringLiteral("zlib: deflateInit2"));
    m_deflating = true;
    return true;
}

bool ZipWriter::drain(int flush)
{
    for (;;) {
        m_z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        m_z.avail_out = static_cast<uInt>(m_out.size());
        const int rc = deflate(&m_z, flush);
        if (rc == Z_STREAM_ERROR)
            return fail(QStringLiteral("zlib: deflate"));
        const qint64 produced = m_out.size() - static_cast<qint64>(m_z.avail_out);
        if (produced > 0 && !put(m_out.constData(), produced))
            return false;
        if (flush == Z_FINISH ? rc == Z_STREAM_END : (m_z.avail_out != 0 && m_z.avail_in == 0))
            return true;
    }
}

bool ZipWriter::write(const char* data, qint64 size)
{
    if (!m_deflating)
        return fail(QStringLiteral("zip: no entry"));
    m_bodyCrc = static_cast<quint32>(crc32_z(m_bodyCrc, reinterpret_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
    m_bodySize += static_cast<quint64>(size);
    while (size > 0) {
        const uInt piece = static_cast<uInt>(qMin<qint64>(size, 1 << 30));
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_z.avail_in = piece;
        if (!drain(Z_NO_FLUSH))
            return false;
        data += piece;
        size -= piece;
    }
    return true;
}

bool ZipWriter::setHead(const QByteArray& head)
{
    if (!m_deflating || head.size() != m_headLength)
        return fail(QStringLiteral("zip: head of the wrong length"));
    const qint64 end = m_file.pos();
    if (!m_file.seek(m_dataAt + 5) || !put(head) || !m_file.seek(end))
        return fail(m_file.errorString());
    m_headCrc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(head.constData()), static_cast<uInt>(head.size())));
    return true;
}

bool ZipWriter::endEntry()
{
    if (!m_deflating)
        return fail(QStringLiteral("zip: no entry"));
    m_z.next_in = nullptr;
    m_z.avail_in = 0;
    const bool finished = drain(Z_FINISH);
    deflateEnd(&m_z);
    m_deflating = false;
    if (!finished)
        return false;
    const qint64 end = m_file.pos();
    m_entry.crc = m_headLength > 0 ? static_cast<quint32>(crc32_combine(m_headCrc, m_bodyCrc, static_cast<z_off_t>(m_bodySize)))
                                   : m_bodyCrc;
    m_entry.size = m_bodySize + static_cast<quint64>(m_headLength);
    m_entry.compressed = static_cast<quint64>(end - m_dataAt);
    if (m_entry.size > kMax32 || m_entry.compressed > kMax32)
        return fail(QCoreApplication::translate("ExcelExport", "the workbook would be larger than 4 GB"));
    const QByteArray header = localHeader(m_entry.name, m_dosTime, m_dosDate, m_entry.crc,
                                          static_cast<quint32>(m_entry.compressed), static_cast<quint32>(m_entry.size));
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
        le16(directory, 0);
        le16(directory, 8);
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
    for (int i = 0; i < 4; ++i)
        directory[directory.size() - 10 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    if (!put(directory))
        return false;
    if (!m_file.flush())
        return fail(m_file.errorString());
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    return true;
}
