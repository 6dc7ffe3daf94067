/*
 * Produces worksheet XML and streams it into a minimal one-sheet workbook. The append functions
 * encode texts, numbers and references onto a byte buffer; the writer wraps them in row and cell
 * elements, gathers these in m_xml and hands full buffers to the zip. The used range is known only
 * after the last cell, yet it stands at the top of the sheet, so open() reserves a head of blanks
 * and finish() overwrites it. Calls must run open, then beginRow before the cells of each row,
 * then finish; the first two thirds of the constants are parts that never change.
 */
#include "export/XlsxWriter.h"

#include "export/WorkbookCells.h"

#include <charconv>
#include <cmath>

namespace workbook {

namespace {

bool isHex(ushort u)
{
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// "_xHHHH_" starting at `i`: a spreadsheet would read it as one character.
bool looksEscaped(const QChar* s, int i, int n)
{
    // A match takes seven units, so i + 6 must still lie inside the text; this also bounds the
    // reads below.
    if (i + 6 >= n || (s[i + 1].unicode() != 'x' && s[i + 1].unicode() != 'X') || s[i + 6].unicode() != '_')
        return false;
    for (int k = 2; k < 6; ++k) {
        if (!isHex(s[i + k].unicode()))
            return false;
    }
    return true;
}

bool isBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r';
}

} // namespace

void appendInlineText(QByteArray& out, const QByteArray& prefix, const QString& text)
{
    const QChar* s = text.constData();
    const int n = text.size();
    // Blanks at either end are kept only when the element says so.
    const bool preserve = n > 0 && (isBlank(s[0]) || isBlank(s[n - 1]) || n > kMaxCellText);
    out.append('<').append(prefix).append("is><").append(prefix).append('t');
    // Text over the limit gets the attribute too, because the cut may leave a blank at the new
    // end, which the test of the original ends cannot see.
    if (preserve)
        out.append(" xml:space=\"preserve\"");
    out.append('>');
    int kept = 0; // UTF-16 units of the cell text, for the cell limit
    for (int i = 0; i < n && kept < kMaxCellText; ++i) {
        const ushort u = s[i].unicode();
        if (u < 0x80) {
            switch (u) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            case '\r':
                out.append("_x000D_");
                break;
            case '_':
                // Only the opening underscore is replaced: "_x0041_" becomes "_x005F_x0041_",
                // which reads back as the seven literal characters. The escape counts as one unit
                // in `kept`, as it stands for one character.
                if (looksEscaped(s, i, n))
                    out.append("_x005F_");
                else
                    out.append('_');
                break;
            default:
                // The continue acts on the for loop, so a dropped character skips ++kept and uses
                // up none of the limit.
                if (u < 0x20 && u != '\t' && u != '\n')
                    continue; // XML 1.0 cannot carry it
                out.append(static_cast<char>(u));
            }
            ++kept;
        } else if (u < 0x800) {
            out.append(static_cast<char>(0xC0 | (u >> 6)));
            out.append(static_cast<char>(0x80 | (u & 0x3F)));
            ++kept;
        } else if (s[i].isHighSurrogate()) {
            if (i + 1 >= n || !s[i + 1].isLowSurrogate())
                continue;
            // A pair counts as two units; with room for only one, the text ends here instead of in
            // half a character.
            if (kept + 2 > kMaxCellText)
                break;
            const uint code = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
            // Four UTF-8 bytes, six bits in each of the last three: U+1F600 becomes F0 9F 98 80.
            out.append(static_cast<char>(0xF0 | (code >> 18)));
            out.append(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.append(static_cast<char>(0x80 | (code & 0x3F)));
            kept += 2;
        } else if (s[i].isLowSurrogate() || u == 0xFFFE || u == 0xFFFF) {
            continue;
        } else {
            out.append(static_cast<char>(0xE0 | (u >> 12)));
            out.append(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.append(static_cast<char>(0x80 | (u & 0x3F)));
            ++kept;
        }
    }
    out.append("</").append(prefix).append("t></").append(prefix).append("is>");
}

void appendDecimal(QByteArray& out, qint64 value)
{
    // The longest qint64 takes 20 characters with its sign, so to_chars cannot run out of room.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
    out.append(buffer, static_cast<int>(end - buffer));
}

void appendNumber(QByteArray& out, double value)
{
    // Below 10^15 an integral double is exact, and its digits are shorter than any exponent form.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        // 3.0 is written as "3" and -0.0 as "0"; 1e15 and above take the shortest form below.
        appendDecimal(out, static_cast<qint64>(value));
        return;
    }
    // NaN fails the comparison above and arrives here, as infinity does. Both would be written as
    // words rather than digits, so callers have to keep them out, as numberOf does.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
    out.append(buffer, static_cast<int>(end - buffer));
}

void appendReference(QByteArray& out, int column, int row)
{
    char letters[8];
    int at = sizeof(letters);
    // Fills the buffer from its end because the last letter is found first: 28 puts B at index 7,
    // then A at index 6. Seven letters cover the whole range of int.
    for (int c = column; c > 0 && at > 0; c = (c - 1) / 26)
        letters[--at] = static_cast<char>('A' + (c - 1) % 26);
    out.append(letters + at, static_cast<int>(sizeof(letters)) - at);
    appendDecimal(out, row);
}

} // namespace workbook

namespace {

// Breaks off inside the dimension attribute; finish() supplies the value and the closing quote.
const char kSheetHeadStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"";
const char kSheetHeadEnd[] = "/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
                             "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
// "XFD1048576:XFD1048576" and its quote: the longest a dimension can be.
constexpr int kDimensionRoom = 22;

// The part names here must agree with the entry names open() uses, apart from the leading slash.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";
const char kPackageRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// The r:id must exist in kWorkbookRels, whose targets are relative to the xl folder.
const char kWorkbook[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                         "<bookViews><workbookView/></bookViews>"
                         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char kWorkbookRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";
// Cells are written without a style index and so use entry 0 of cellXfs, which itself refers to
// font, fill, border and cellStyleXfs number 0. Removing any of those would leave a dangling
// index.
const char kStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";
const char kSheetTail[] = "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
                          "footer=\"0.3\"/></worksheet>";

int headLength()
{
    // sizeof counts the terminating zero, hence the - 1. finish() must build a head of exactly
    // this length: patchHead refuses a longer one.
    return int(sizeof(kSheetHeadStart) - 1) + kDimensionRoom + int(sizeof(kSheetHeadEnd) - 1);
}

bool addPart(ZipWriter& zip, const char* name, const char* text)
{
    return zip.beginEntry(name) && zip.write(text, qstrlen(text)) && zip.endEntry();
}

} // namespace

bool XlsxStreamWriter::open(const QString& path)
{
    // flushIfFull waits for 1 MiB; the further 128 KiB lets a usual row cross that mark without
    // the buffer growing.
    m_xml.reserve((1 << 20) + (1 << 17));
    // The small parts first; the sheet is the last entry, so it can grow until finish().
    return m_zip.open(path) && addPart(m_zip, "[Content_Types].xml", kContentTypes) &&
           addPart(m_zip, "_rels/.rels", kPackageRels) && addPart(m_zip, "xl/workbook.xml", kWorkbook) &&
           addPart(m_zip, "xl/_rels/workbook.xml.rels", kWorkbookRels) && addPart(m_zip, "xl/styles.xml", kStyles) &&
           m_zip.beginEntry("xl/worksheets/sheet1.xml", QByteArray(headLength(), ' '));
}

void XlsxStreamWriter::beginRow(int row)
{
    // A row is closed only when the next one begins, or by finish() for the last.
    if (m_rowOpen)
        m_xml.append("</row>");
    m_row = row;
    m_rowText.clear();
    workbook::appendDecimal(m_rowText, row);
    m_xml.append("<row r=\"").append(m_rowText).append("\">");
    m_rowOpen = true;
}

void XlsxStreamWriter::cellStart(int column)
{
    // Column letters are built once and reused by later rows: a first cell in column 3 adds A, B
    // and C. Columns below 1 would index before the start of the list.
    while (m_columnNames.size() < column) {
        QByteArray name;
        workbook::appendReference(name, m_columnNames.size() + 1, 0);
        name.chop(1); // the row "0"
        m_columnNames.append(name);
    }
    m_xml.append("<c r=\"").append(m_columnNames.at(column - 1)).append(m_rowText).append('"');
    // Zero means that no cell has been seen, so the first one sets the minimum instead of losing
    // to 0.
    m_minRow = m_minRow ? qMin(m_minRow, m_row) : m_row;
    m_maxRow = qMax(m_maxRow, m_row);
    m_minColumn = m_minColumn ? qMin(m_minColumn, column) : column;
    m_maxColumn = qMax(m_maxColumn, column);
}

void XlsxStreamWriter::number(int column, double value)
{
    cellStart(column);
    m_xml.append("><v>");
    workbook::appendNumber(m_xml, value);
    m_xml.append("</v></c>");
}

void XlsxStreamWriter::text(int column, const QString& value)
{
    // Returns before cellStart, so a skipped cell does not widen the dimension.
    if (value.isEmpty())
        return;
    cellStart(column);
    m_xml.append(" t=\"inlineStr\">");
    workbook::appendInlineText(m_xml, QByteArray(), value);
    m_xml.append("</c>");
}

bool XlsxStreamWriter::flush()
{
    // ZipWriter::write copies the bytes, so m_xml can be refilled while the worker still
    // compresses them.
    const bool ok = m_zip.write(m_xml);
    m_xml.resize(0); // keeps the reserved room
    return ok;
}

bool XlsxStreamWriter::finish()
{
    if (m_rowOpen)
        m_xml.append("</row>");
    m_rowOpen = false;
    m_xml.append("</sheetData>").append(kSheetTail);
    if (!flush())
        return false;
    // An empty sheet still names its first cell, as spreadsheets write it.
    QByteArray dimension;
    workbook::appendReference(dimension, qMax(1, m_minColumn), qMax(1, m_minRow));
    // Cells from A2 to C5 give "A2:C5", while a single cell in B2 gives just "B2".
    if (m_maxRow > m_minRow || m_maxColumn > m_minColumn) {
        dimension.append(':');
        workbook::appendReference(dimension, m_maxColumn, m_maxRow);
    }
    dimension.append('"');
    QByteArray head(kSheetHeadStart);
    // The padding follows the closing quote, where XML allows spaces inside a tag: "A2:C5" and its
    // quote take 6 of the 22 places, leaving 16 blanks.
    head.append(dimension.leftJustified(kDimensionRoom, ' ')).append(kSheetHeadEnd);
    // The order is fixed: patchHead needs the entry still open, and endEntry computes the checksum
    // from the patched head.
    return m_zip.patchHead(0, head) && m_zip.endEntry() && m_zip.close();
}
