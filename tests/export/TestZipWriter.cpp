/*
 * Writes archives with ZipWriter and reads them back with libzip, an independent implementation.
 * Entries are produced in two ways: written in pieces with an optional head that can be patched
 * later, or copied from another archive in their compressed form. The last case checks that calls
 * in the wrong order are refused. An entry runs from `beginEntry` through `write` and `patchHead`
 * to `endEntry`, one at a time, between `open` and `close`.
 */
#include "export/ZipWriter.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

// ZipWriter's archives read back by libzip, which checks each entry's checksum as it reads.
class TestZipWriter : public QObject
{
    Q_OBJECT

private slots:
    void entriesReadBack_data();
    void entriesReadBack();
    void copiedEntriesKeepTheirBytes();
    void entryOutOfOrderIsRefused();

private:
    QTemporaryDir m_dir;
};

namespace {

// Random bytes, which deflate can hardly shrink. The fixed seed yields the same bytes on every
// run, so a failure can be repeated.
QByteArray noise(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = static_cast<char>(random.bounded(256));
    return out;
}

// Repetitive markup that compresses well, such as <row r="2"><c><v>14</v></c></row> for i = 2. It
// is cut to exactly `size` bytes, possibly in the middle of a tag.
QByteArray text(int size)
{
    QByteArray out;
    for (int i = 0; out.size() < size; ++i)
        out += "<row r=\"" + QByteArray::number(i) + "\"><c><v>" + QByteArray::number(i * 7) + "</v></c></row>";
    out.truncate(size);
    return out;
}

// The whole entry through libzip; a checksum that does not match makes the read fail.
bool readChecked(const QString& path, const char* name, QByteArray* out)
{
    int code = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks on the archive's structure.
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        return false;
    zip_stat_t st;
    zip_stat_init(&st);
    bool ok = zip_stat(archive, name, 0, &st) == 0;
    zip_file_t* file = ok ? zip_fopen(archive, name, 0) : nullptr;
    if (file) {
        // One byte more than the entry holds, so that the read runs into the end of the data.
        out->resize(static_cast<int>(st.size) + 1);
        const zip_int64_t n = zip_fread(file, out->data(), st.size + 1); // reading past the end checks the CRC
        ok = n == static_cast<zip_int64_t>(st.size);
        // `zip_fread` returns -1 on an error, which is clamped to an empty result.
        out->resize(static_cast<int>(qMax<zip_int64_t>(n, 0)));
        // The close stands first in the expression so that it runs even when the read has already
        // failed.
        ok = zip_fclose(file) == 0 && ok;
    } else {
        ok = false;
    }
    zip_discard(archive);
    return ok;
}

} // namespace

void TestZipWriter::entriesReadBack_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("patchAt"); // -1: no patch
    QTest::addColumn<QByteArray>("patch");

    QTest::newRow("text, no head") << QByteArray() << text(5000) << -1 << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray() << -1 << QByteArray();
    // Offset 11 is the first of the six blanks inside the quotes, and the six bytes of the patch
    // fill them exactly.
    QTest::newRow("head only") << QByteArray("<head ref=\"      \"/>") << QByteArray() << 11 << QByteArray("A1:B2\"");
    // The patch of 29 bytes fits into the 40 blanks reserved in the head, while the body is 3 MiB
    // long.
    QTest::newRow("head and text") << QByteArray(40, ' ') << text(3 << 20) << 0
                                   << QByteArray("<dimension ref=\"A1:T100001\"/>");
    // Offset 9 is the last byte of a head of 10, so the patch ends where the body begins.
    QTest::newRow("incompressible body") << QByteArray(10, '-') << noise(2 << 20, 3) << 9 << QByteArray("!");
    // A head longer than one stored block, patched across the boundary between two of them.
    QTest::newRow("head over three blocks") << text(150000) << text(70000) << 65533 << QByteArray("_patched across_");
    // 69990 + 10 = 70000: the patch ends exactly at the end of the head, the last position
    // allowed.
    QTest::newRow("patch at the end of the head") << text(70000) << QByteArray("tail") << 69990 << QByteArray(10, 'z');
}

void TestZipWriter::entriesReadBack()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(int, patchAt);
    QFETCH(QByteArray, patch);
    const QString path = m_dir.filePath(QStringLiteral("%1.zip").arg(QTest::currentDataTag()));
    ZipWriter zip;
    QVERIFY(zip.open(path));
    // Small entries before and after the tested one show that its size and position do not disturb
    // its neighbours.
    QVERIFY(zip.beginEntry("first.txt"));
    QVERIFY(zip.write("first"));
    QVERIFY(zip.endEntry());
    QVERIFY(zip.beginEntry("xl/part.xml", head));
    // In pieces of uneven size, as the rows come.
    for (int at = 0; at < body.size();) {
        // The piece sizes start with 1, 7920 and 26400 bytes. The added 1 keeps a piece from being
        // empty, which would stop the loop from advancing, and the 64-bit product is needed
        // because 3 MiB times 7919 does not fit an int.
        const int n = qMin(body.size() - at, int(1 + (qint64(at) * 7919) % 300000));
        QVERIFY(zip.write(body.constData() + at, n));
        at += n;
    }
    // The head is patched after the whole body has been written but before the entry ends, so the
    // checksum has to cover the patched bytes.
    if (patchAt >= 0)
        QVERIFY2(zip.patchHead(patchAt, patch), qPrintable(zip.errorString()));
    QVERIFY(zip.endEntry());
    QVERIFY(zip.beginEntry("last/\xC3\xBC.txt")); // a UTF-8 name
    QVERIFY(zip.write("last"));
    QVERIFY(zip.endEntry());
    QVERIFY(zip.close());

    QByteArray expected = head;
    // The patch overwrites as many bytes as it brings, so the length of the head does not change.
    if (patchAt >= 0)
        expected.replace(patchAt, patch.size(), patch);
    expected += body;
    QByteArray read;
    QVERIFY(readChecked(path, "xl/part.xml", &read));
    QCOMPARE(read.size(), expected.size());
    QVERIFY(read == expected);
    QVERIFY(readChecked(path, "first.txt", &read));
    QCOMPARE(read, QByteArray("first"));
    QVERIFY(readChecked(path, "last/\xC3\xBC.txt", &read));
    QCOMPARE(read, QByteArray("last"));
}

void TestZipWriter::copiedEntriesKeepTheirBytes()
{
    // A source archive by libzip: one entry stored, one deflated.
    const QString source = m_dir.filePath(QStringLiteral("source.zip"));
    const QByteArray stored = noise(70000, 9);
    const QByteArray deflated = text(200000);
    {
        int code = 0;
        zip_t* archive = zip_open(source.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        QVERIFY(archive);
        const zip_int64_t a =
            zip_file_add(archive, "stored.bin", zip_source_buffer(archive, stored.constData(), stored.size(), 0), 0);
        // Forces this entry to be stored; the other keeps libzip's default method, so the copy
        // below meets both.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(a), ZIP_CM_STORE, 0);
        zip_file_add(archive, "deflated.xml", zip_source_buffer(archive, deflated.constData(), deflated.size(), 0), 0);
        // libzip reads the source buffers only here, and they still belong to the byte arrays,
        // which therefore have to outlive this call.
        QCOMPARE(zip_close(archive), 0);
    }
    const QString copy = m_dir.filePath(QStringLiteral("copy.zip"));
    int code = 0;
    zip_t* archive = zip_open(source.toLocal8Bit().constData(), ZIP_RDONLY, &code);
    QVERIFY(archive);
    ZipWriter zip;
    QVERIFY(zip.open(copy));
    for (zip_uint64_t i = 0; i < 2; ++i) {
        zip_stat_t st;
        QCOMPARE(zip_stat_index(archive, i, 0, &st), 0);
        // Delivers the raw compressed bytes. The copy cannot work out the method, checksum and
        // uncompressed size from them, so these are passed along from `zip_stat_index`.
        zip_file_t* file = zip_fopen_index(archive, i, ZIP_FL_COMPRESSED);
        QVERIFY(file);
        const bool ok = zip.copyEntry(st.name, st.comp_method, st.crc, st.comp_size, st.size,
                                      [file](char* buffer, qint64 max) { return zip_fread(file, buffer, max); });
        // Closed before the result is checked, because a failing QVERIFY leaves the function at
        // once.
        zip_fclose(file);
        QVERIFY(ok);
    }
    zip_discard(archive);
    QVERIFY(zip.close());

    QByteArray read;
    QVERIFY(readChecked(copy, "stored.bin", &read));
    QVERIFY(read == stored);
    QVERIFY(readChecked(copy, "deflated.xml", &read));
    QVERIFY(read == deflated);
}

void TestZipWriter::entryOutOfOrderIsRefused()
{
    ZipWriter zip;
    QVERIFY(!zip.beginEntry("not open"));
    // A call refused before `open` does not keep the writer from being opened afterwards.
    QVERIFY(zip.open(m_dir.filePath(QStringLiteral("order.zip"))));
    QVERIFY(!zip.write("no entry"));
    QVERIFY(zip.beginEntry("a", QByteArray(4, ' ')));
    QVERIFY(!zip.beginEntry("b"));                  // the first is still open
    // Four bytes from offset 2 would end at 6, past a head of 4.
    QVERIFY(!zip.patchHead(2, QByteArray("long"))); // beyond the head
    // Entry "a" was never ended, so the archive cannot be completed.
    QVERIFY(!zip.close());
    QVERIFY(!zip.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(TestZipWriter)
#include "TestZipWriter.moc"
