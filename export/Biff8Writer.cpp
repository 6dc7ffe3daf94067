#include "export/Biff8Book.h"
#include "export/WorkbookCells.h"

#include <QCoreApplication>
#include <QHash>
#include <QVector>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <memory>

// An Excel 97-2003 workbook: one "Workbook" stream of BIFF8 records inside an OLE2 container.
namespace workbook {
namespace {

constexpr int kMaxRecordData = 8224; // longer record bodies continue in CONTINUE records

enum Record : quint16
{
    BOF = 0x0809,
    EndOfFile = 0x000A,
    CodePage = 0x0042,
    Window1 = 0x003D,
    Font = 0x0031,
    ExtendedFormat = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    SharedStrings = 0x00FC,
    Continue = 0x003C,
    Dimensions = 0x0200,
    Window2 = 0x023E,
    LabelSst = 0x00FD,
    Number = 0x0203,
};

class Stream
{
public:
    void u8(int v) { m_data.append(static_cast<char>(v & 0xFF)); }
    void u16(int v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    }
    void utf16(const QString& s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    // The length field is 16 bits wide and nothing is split here, so a body above kMaxRecordData
    // must be cut up by the caller, as writeSharedStrings() does.
    void record(quint16 type, const QByteArray& body)
    {
        u16(type);
        u16(body.size());
        m_data.append(body);
    }
    int size() const { return m_data.size(); }
    QByteArray& data() { return m_data; }

private:
    QByteArray m_data;
};

// A record states its length before its body, so the body is filled into a Stream of its own first
// and measured there.
QByteArray bytesOf(const std::function<void(Stream&)>& fill)
{
    Stream s;
    fill(s);
    return s.data();
}

QByteArray bof(int kind)
{
    return bytesOf([kind](Stream& s) {
        s.u16(0x0600); // BIFF8
        s.u16(kind);   // 0x0005 workbook globals, 0x0010 worksheet
        s.u16(0x0DBB);
        s.u16(0x07CC);
        s.u32(0);
        s.u32(0x00000006);
    });
}

QByteArray extendedFormat(bool style)
{
    return bytesOf([style](Stream& s) {
        s.u16(0);                       // font
        s.u16(0);                       // number format "General"
        s.u16(style ? 0xFFF5 : 0x0001); // locked; style XF with no parent, or cell XF of style 0
        s.u8(0x20);                     // bottom aligned
        s.u8(0);
        s.u8(0);
        s.u8(style ? 0 : 0xF8); // a cell XF uses its own attributes
        s.u32(0);
        s.u32(0);
        s.u16(0x20C0); // default pattern colours
    });
}

// The shared string table: strings in 16-bit form; a string that does not fit the rest of a
// record continues in the next CONTINUE record after a repeated option byte.
void writeSharedStrings(Stream& out, const QVector<QString>& strings, quint32 total)
{
    QVector<QByteArray> bodies;
    QByteArray body = bytesOf([&](Stream& s) {
        // Label cells first, table entries second: cells A, A, B give 3 and 2.
        s.u32(total);
        s.u32(static_cast<quint32>(strings.size()));
    });
    for (const QString& text : strings) {
        // The three header bytes of a string stay together with its first character. At 8219 bytes
        // they end exactly at 8224; from 8220 on the string opens a new record, without the
        // repeated option byte since no string is being continued.
        if (body.size() + 3 + 2 > kMaxRecordData) { // header and at least one character
            bodies << body;
            body.clear();
        }
        body.append(bytesOf([&](Stream& s) {
            s.u16(text.size());
            s.u8(0x01); // 16-bit characters
        }));
        int written = 0;
        while (written < text.size()) {
            // Characters are two bytes and stay whole, so an odd last byte is left unused. A first
            // string of 5000 characters has its text start at byte 11 (8 for the counts, 3 for its
            // header): 4106 characters fit, one byte stays free, and the other 894 follow the
            // option byte of the next record.
            const int room = (kMaxRecordData - body.size()) / 2;
            if (room <= 0) {
                bodies << body;
                body = bytesOf([](Stream& s) { s.u8(0x01); });
                continue;
            }
            const int n = qMin(room, text.size() - written);
            body.append(bytesOf([&](Stream& s) { s.utf16(text.mid(written, n)); }));
            written += n;
        }
    }
    bodies << body;
    for (int i = 0; i < bodies.size(); ++i)
        out.record(i == 0 ? SharedStrings : Continue, bodies.at(i));
}

} // namespace

void Biff8Book::addCell(int row, int column, const WorkbookCell& cell)
{
    // Zero stands for no row yet, which works because rows count from 1.
    m_minRow = m_minRow ? qMin(m_minRow, row) : row;
    m_maxRow = qMax(m_maxRow, row);
    m_maxColumn = qMax(m_maxColumn, column);
    auto u16 = [this](int v) {
        m_sheet.append(static_cast<char>(v & 0xFF));
        m_sheet.append(static_cast<char>((v >> 8) & 0xFF));
    };
    auto u32 = [&u16](quint32 v) {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    };
    if (cell.isNumber) {
        u16(Number);
        u16(14);
        // The file counts from 0. Only 16 bits are kept, so row 65537 would be stored as 0;
        // write() refuses such a book by its m_maxRow.
        u16(row - 1);
        u16(column - 1);
        // Index of the one cell format, which buildGlobals() places after fifteen style formats.
        u16(15);
        quint64 bits = 0;
        static_assert(sizeof(bits) == sizeof(double), "IEEE double");
        // The bits are copied unchanged and sent low half first: 1.0 ends in the bytes F0 3F.
        std::memcpy(&bits, &cell.number, sizeof(bits));
        u32(static_cast<quint32>(bits & 0xFFFFFFFFu));
        u32(static_cast<quint32>(bits >> 32));
        return;
    }
    const QString text = cleanCellText(cell.text);
    quint32 index = 0;
    // Short texts repeat (keywords, currencies, flags) and are shared; long ones rarely do, and
    // looking them up would keep a second index of every one.
    constexpr int kSharedUpTo = 64;
    // A text above 64 characters is treated as unknown, so each such cell adds its own table
    // entry, even for equal texts.
    const auto known = text.size() <= kSharedUpTo ? m_indexOf.constFind(text) : m_indexOf.constEnd();
    if (known != m_indexOf.constEnd()) {
        index = known.value();
    } else {
        index = static_cast<quint32>(m_strings.size());
        m_strings.append(text);
        if (text.size() <= kSharedUpTo)
            m_indexOf.insert(text, index);
    }
    // Counts cells, not distinct strings; it becomes the total in the string table.
    ++m_labels;
    u16(LabelSst);
    u16(10);
    u16(row - 1);
    u16(column - 1);
    u16(15);
    u32(index);
}

bool Biff8Book::buildGlobals(QByteArray* out) const
{
    Stream globals;
    globals.record(BOF, bof(0x0005));
    globals.record(CodePage, bytesOf([](Stream& s) { s.u16(1200); })); // UTF-16
    globals.record(Window1, bytesOf([](Stream& s) {
                       s.u16(0);
                       s.u16(0);
                       s.u16(0x3A5C);
                       s.u16(0x23BE);
                       s.u16(0x0038);
                       s.u16(0);
                       s.u16(0);
                       s.u16(1);
                       s.u16(0x0258);
                   }));
    const QByteArray font = bytesOf([](Stream& s) {
        s.u16(200); // 10 points
        s.u16(0);
        s.u16(0x7FFF);
        s.u16(400);
        s.u16(0);
        s.u8(0);
        s.u8(0);
        s.u8(0);
        s.u8(0);
        s.u8(5);
        s.u8(0x01);
        s.utf16(QStringLiteral("Arial"));
    });
    for (int i = 0; i < 4; ++i) // font 4 does not exist in BIFF; four fonts keep readers happy
        globals.record(Font, font);
    for (int i = 0; i < 15; ++i)
        globals.record(ExtendedFormat, extendedFormat(true));
    globals.record(ExtendedFormat, extendedFormat(false)); // XF 15: the cells' format
    globals.record(Style, bytesOf([](Stream& s) {
                       s.u16(0x8000); // built-in style of XF 0
                       s.u8(0);       // "Normal"
                       s.u8(0xFF);
                   }));
    const QString sheetName = QStringLiteral("Sheet1");
    const int boundSheetAt = globals.size();
    globals.record(BoundSheet, bytesOf([&](Stream& s) {
                       s.u32(0); // stream offset of the sheet's BOF, filled in below
                       s.u16(0);
                       s.u8(sheetName.size());
                       s.u8(0x01);
                       s.utf16(sheetName);
                   }));
    writeSharedStrings(globals, m_strings, m_labels);
    globals.record(EndOfFile, QByteArray());

    const quint32 sheetOffset = static_cast<quint32>(globals.size());
    QByteArray& g = globals.data();
    for (int i = 0; i < 4; ++i)
        g[boundSheetAt + 4 + i] = static_cast<char>((sheetOffset >> (8 * i)) & 0xFF);

    Stream sheet;
    sheet.record(BOF, bof(0x0010));
    sheet.record(Dimensions, bytesOf([&](Stream& s) {
                     s.u32(m_minRow ? static_cast<quint32>(m_minRow - 1) : 0);
                     s.u32(static_cast<quint32>(m_maxRow)); // one past the last row, counted from 0
                     s.u16(0);
                     s.u16(m_maxColumn);
                     s.u16(0);
                 }));
    sheet.record(Window2, bytesOf([](Stream& s) {
                     s.u16(0x06B6);
                     s.u16(0);
                     s.u16(0);
                     s.u16(64);
                     s.u16(0);
                     s.u16(0);
                     s.u16(0);
                     s.u32(0);
                 }));
    *out = globals.data() + sheet.data();
    return true;
}

namespace {

struct Unref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};

} // namespace

bool Biff8Book::write(const QString& path, QString* error) const
{
    if (m_maxRow > Biff8Book::kMaxRows) {
        *error = QCoreApplication::translate("ExcelExport", "an Excel 97-2003 sheet holds at most %1 rows")
                     .arg(Biff8Book::kMaxRows);
        return false;
    }
    if (m_maxColumn > Biff8Book::kMaxColumns) {
        *error = QCoreApplication::translate("ExcelExport", "an Excel 97-2003 sheet holds at most %1 columns")
                     .arg(Biff8Book::kMaxColumns);
        return false;
    }
    QByteArray head;
    buildGlobals(&head);
    static const QByteArray end = bytesOf([](Stream& s) { s.record(EndOfFile, QByteArray()); });

    gsf_init();
    GError* gerror = nullptr;
    std::unique_ptr<GsfOutput, Unref> file(gsf_output_stdio_new(path.toLocal8Bit().constData(), &gerror));
    if (!file) {
        *error = gerror ? QString::fromUtf8(gerror->message) : QString();
        g_clear_error(&gerror);
        return false;
    }
    // Declared after the file and before the stream, so on return the references go in the order
    // stream, container, file.
    std::unique_ptr<GsfOutfile, Unref> ole(gsf_outfile_msole_new(file.get()));
    std::unique_ptr<GsfOutput, Unref> book(gsf_outfile_new_child(ole.get(), "Workbook", FALSE));
    bool ok = book != nullptr;
    for (const QByteArray* part : std::initializer_list<const QByteArray*>{&head, &m_sheet, &end}) {
        ok = ok && gsf_output_write(book.get(), static_cast<size_t>(part->size()),
                                    reinterpret_cast<const guint8*>(part->constData()));
    }
    // The close comes before ok in the condition, so it runs even after a failed write. The stream
    // is closed before the container that holds it.
    ok = book && gsf_output_close(book.get()) && ok;
    ok = gsf_output_close(GSF_OUTPUT(ole.get())) && ok;
    // Closing the OLE2 container closes its file as well.
    if (!gsf_output_is_closed(file.get()))
        ok = gsf_output_close(file.get()) && ok;
    if (!ok)
        *error = QCoreApplication::translate("ExcelExport", "the file could not be written");
    return ok;
}

// An empty map yields a workbook with an empty sheet.
bool writeBiff8(const QString& path, const WorkbookCells& cells, QString* error)
{
    Biff8Book book;
    for (const auto& row : cells) {
        for (const auto& cell : row.second)
            book.addCell(row.first, cell.first, cell.second);
    }
    return book.write(path, error);
}

} // namespace workbook
