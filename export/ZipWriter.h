#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A zip archive written front to back in one pass: each entry is deflated as its bytes arrive
// and its sizes are filled into its header when it ends, so no entry is ever held whole in
// memory. An entry may start with a "head" of fixed length that is stored uncompressed and can
// be rewritten once the rest is known (a worksheet's dimension, which precedes its rows).
// Compression runs on a thread of its own, one piece behind the writer, so building the next
// rows and deflating the last ones overlap; at most two pieces are held at a time.
class ZipWriter
{
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool open(const QString& path);
    // `head` starts the entry, stored as it is; patchHead() may rewrite its bytes until endEntry().
    bool beginEntry(const QByteArray& name, const QByteArray& head = QByteArray());
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Replaces head bytes from `offset` on; the head keeps its length.
    bool patchHead(int offset, const QByteArray& bytes);
    bool endEntry();
    // An entry copied as it is stored elsewhere: `method` 0 (stored) or 8 (deflated), with its
    // checksum and sizes; `read` gives the stored bytes and returns how many, or -1.
    using Reader = std::function<qint64(char* buffer, qint64 max)>;
    bool copyEntry(const QByteArray& name, quint16 method, quint32 crc, quint64 compressed, quint64 size,
                   const Reader& read);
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
        quint16 method = 8;
    };
    qint64 headFileOffset(int offset) const;
    void compressLoop();
    bool compress(const QByteArray& piece);
    bool waitIdle();
    void stopWorker();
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
    QByteArray m_head;
    quint32 m_bodyCrc = 0;
    quint64 m_bodySize = 0;
    QByteArray m_out;
    quint16 m_dosTime = 0;
    quint16 m_dosDate = 0;
    QString m_error;

    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QByteArray m_pending; // handed to the worker
    bool m_hasPending = false;
    bool m_busy = false;
    bool m_stop = false;
    bool m_failed = false;
};
