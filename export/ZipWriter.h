#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <vector>

// A zip archive written front to back in one pass: each entry is deflated as its bytes arrive
// and its sizes are filled into its header when it ends, so no entry is ever held whole in
// memory. An entry may start with a "head" of fixed length that is stored uncompressed and can
// be rewritten once the rest is known (a worksheet's dimension, which precedes its rows).
class ZipWriter
{
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool open(const QString& path);
    // `headLength` bytes (at most 65,535) are reserved at the start of the entry for setHead().
    bool beginEntry(const QByteArray& name, int headLength = 0);
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // The head of the current entry: exactly the reserved length.
    bool setHead(const QByteArray& head);
    bool endEntry();
    // Writes the central directory and closes the file.
    bool close();
    QString errorString() const { return m_error; }

private:
    struct Entry
    {
        QByteArray name;
        quint32 crc = 0;
        quint64 compressed = 0;
        quint64 size = 0;
        quint64 offset = 0;
    };
    bool put(const char* data, qint64 size);
    bool put(const QByteArray& bytes) { return put(bytes.constData(), bytes.size()); }
    bool drain(int flush);
    bool fail(const QString& reason);

    QFile m_file;
    z_stream m_z{};
    bool m_deflating = false;
    std::vector<Entry> m_entries;
    Entry m_entry;
    qint64 m_dataAt = 0; // file offset of the current entry's data
    int m_headLength = 0;
    quint32 m_headCrc = 0;
    quint32 m_bodyCrc = 0;
    quint64 m_bodySize = 0;
    QByteArray m_out;
    quint16 m_dosTime = 0;
    quint16 m_dosDate = 0;
    QString m_error;
};
