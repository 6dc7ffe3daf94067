/*
 * Reads workbooks back into plain structures for the tests, without using the exporter's code. For
 * .xlsx it takes the XML parts out of the archive with libzip and follows the sheet's relationship
 * id from the workbook to the sheet part. For .xls it gets the Workbook stream through libgsf and
 * walks its binary records. Cells refer to shared strings by index, so they are resolved against
 * the string table. `ok` stays false when a needed part or stream cannot be read.
 */
#include "tests/export/WorkbookReaders.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <cstring>

namespace readers {
namespace {

const xmlChar* x(const char* s)
{
    return reinterpret_cast<const xmlChar*>(s);
}

// Matches elements by local name whatever their namespace prefix; null and text nodes give false.
bool is(xmlNode* n, const char* name)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, x(name));
}

// Returns a null string if the attribute is missing. Prefixed attributes are skipped unless
// `anyNs` is set, so a plain name does not pick up one such as r:id.
QString attr(xmlNode* n, const char* name, bool anyNs = false)
{
    for (xmlAttr* a = n->properties; a; a = a->next) {
        if (xmlStrEqual(a->name, x(name)) && (anyNs || !a->ns)) {
            xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
            const QString s = QString::fromUtf8(reinterpret_cast<char*>(v));
            xmlFree(v);
            return s;
        }
    }
    return QString();
}

QString content(xmlNode* n)
{
    // libxml2 returns a new string with the text of all descendants joined, so a cell string split
    // into runs comes back whole. The caller has to free it with `xmlFree`.
    xmlChar* v = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<char*>(v));
    xmlFree(v);
    return s;
}

// Cell text as a spreadsheet reads it: "_xHHHH_" stands for the character HHHH (how a carriage
// return survives XML, which turns a bare one into a line feed).
QString unescapeCellText(const QString& text)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    int at = 0;
    // `at` marks the end of the previous match, and the text between matches is copied as it is:
    // a_x000D_b becomes a, a carriage return, b.
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.midRef(at, m.capturedStart() - at);
        out += QChar(m.captured(1).toUShort(nullptr, 16));
        at = m.capturedEnd();
    }
    return out + text.midRef(at);
}

// Returns null for empty or malformed input, so a part missing from the archive shows up here as
// no document. The caller owns the result. The options forbid network access and lift the parser's
// size limits for large sheets.
xmlDoc* parse(const QByteArray& b)
{
    return xmlReadMemory(b.constData(), b.size(), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
}

// Visits direct child elements only and skips the whitespace between them. A null parent is
// visited as if it had no children.
template <typename F> void eachElement(xmlNode* parent, F f)
{
    for (xmlNode* n = parent ? parent->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            f(n);
}

} // namespace

// A missing archive, a missing entry and an entry of length zero all give an empty array;
// `zipHasEntry` tells whether the entry exists.
QByteArray readZipEntry(const QString& path, const QString& entry)
{
    int err = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z)
        return QByteArray();
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, entry.toUtf8().constData(), 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, entry.toUtf8().constData(), 0);
        if (f) {
            out.resize(static_cast<int>(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return out;
}

bool zipHasEntry(const QString& path, const QString& entry)
{
    int err = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z)
        return false;
    const bool has = zip_name_locate(z, entry.toUtf8().constData(), 0) >= 0;
    zip_discard(z);
    return has;
}

XlsxSheet readXlsxSheet(const QString& path, int index)
{
    XlsxSheet sheet;
    xmlDoc* wb = parse(readZipEntry(path, QStringLiteral("xl/workbook.xml")));
    xmlDoc* rels = parse(readZipEntry(path, QStringLiteral("xl/_rels/workbook.xml.rels")));
    if (!wb || !rels) {
        // One of the two may be null, which `xmlFreeDoc` accepts.
        xmlFreeDoc(wb);
        xmlFreeDoc(rels);
        return sheet;
    }
    QString id;
    int i = 0;
    eachElement(xmlDocGetRootElement(wb), [&](xmlNode* n) {
        if (is(n, "sheets"))
            eachElement(n, [&](xmlNode* s) {
                // `index` counts the sheets from 0 in workbook order. Past the last sheet, `id`
                // and the name stay empty.
                if (i++ == index) {
                    // The relationship id is a prefixed attribute (r:id), hence the search in any
                    // namespace.
                    id = attr(s, "id", true);
                    sheet.name = attr(s, "name");
                }
            });
    });
    QString target;
    eachElement(xmlDocGetRootElement(rels), [&](xmlNode* r) {
        if (attr(r, "Id") == id)
            target = attr(r, "Target");
    });
    xmlFreeDoc(wb);
    xmlFreeDoc(rels);
    // A target with a leading slash counts from the root of the archive, any other from the xl
    // folder: worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
    target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;

    // The part is optional: a workbook that keeps its strings inline may lack it, and the list
    // then stays empty.
    QStringList shared;
    if (xmlDoc* sst = parse(readZipEntry(path, QStringLiteral("xl/sharedStrings.xml")))) {
        eachElement(xmlDocGetRootElement(sst), [&](xmlNode* si) { shared << content(si); });
        xmlFreeDoc(sst);
    }
    xmlDoc* doc = parse(readZipEntry(path, target));
    if (!doc)
        return sheet;
    eachElement(xmlDocGetRootElement(doc), [&](xmlNode* part) {
        if (is(part, "dimension"))
            sheet.dimension = attr(part, "ref");
        if (is(part, "mergeCells"))
            eachElement(part, [&](xmlNode* m) { sheet.merged << attr(m, "ref"); });
        if (!is(part, "sheetData"))
            return;
        eachElement(part, [&](xmlNode* row) {
            eachElement(row, [&](xmlNode* c) {
                XlsxCell cell;
                cell.style = attr(c, "s");
                const QString t = attr(c, "t");
                cell.type = t;
                eachElement(c, [&](xmlNode* v) {
                    if (is(v, "f"))
                        cell.formula = content(v);
                    else if (is(v, "is"))
                        cell.text = unescapeCellText(content(v));
                    else if (is(v, "v"))
                        cell.text = t == QLatin1String("s") ? shared.value(content(v).toInt()) : content(v);
                });
                sheet.cells.insert(attr(c, "r"), cell);
            });
        });
    });
    xmlFreeDoc(doc);
    sheet.ok = true;
    return sheet;
}

XlsBook readXls(const QString& path)
{
    XlsBook book;
    gsf_init();
    GError* err = nullptr;
    GsfInput* input = gsf_input_stdio_new(path.toLocal8Bit().constData(), &err);
    if (!input) {
        g_clear_error(&err);
        return book;
    }
    GsfInfile* ole = gsf_infile_msole_new(input, &err);
    // The OLE container holds its own reference to the input, so this one can be released whether
    // or not opening succeeded.
    g_object_unref(input);
    if (!ole) {
        g_clear_error(&err);
        return book;
    }
    GsfInput* stream = gsf_infile_child_by_name(ole, "Workbook");
    QByteArray data;
    if (stream) {
        const gsf_off_t size = gsf_input_size(stream);
        data.resize(static_cast<int>(size));
        gsf_input_read(stream, static_cast<size_t>(size), reinterpret_cast<guint8*>(data.data()));
        g_object_unref(stream);
    }
    g_object_unref(ole);
    if (data.isEmpty())
        return book;

    // Values are little-endian. The casts to quint8 prevent sign extension: a byte FC in a signed
    // char would be -4 and spoil the high bits.
    auto u16 = [](const QByteArray& b, int at) {
        return static_cast<int>(static_cast<quint8>(b[at]) | (static_cast<quint8>(b[at + 1]) << 8));
    };
    auto u32 = [&](const QByteArray& b, int at) {
        return static_cast<quint32>(u16(b, at)) | (static_cast<quint32>(u16(b, at + 2)) << 16);
    };
    // Records, with the SST and its CONTINUE records collected as pieces.
    QVector<QByteArray> sstPieces;
    QVector<QPair<QPair<int, int>, quint32>> labels;
    int pos = 0;
    bool inSst = false;
    // Every record is a 2-byte type, a 2-byte body length and the body. The loop ends when fewer
    // than the 4 header bytes remain.
    while (pos + 4 <= data.size()) {
        const int type = u16(data, pos);
        const int len = u16(data, pos + 2);
        const QByteArray body = data.mid(pos + 4, len);
        pos += 4 + len;
        if (type == 0x00FC) {
            sstPieces << body;
            inSst = true;
        } else if (type == 0x003C && inSst) {
            sstPieces << body;
            ++book.continueRecords;
        } else {
            // A CONTINUE record belongs to whatever precedes it, so any other record ends the
            // string table, and later CONTINUE records are not collected.
            inSst = false;
        }
        // A string cell: row at offset 0, column at 2, both from 0 in the file and from 1 in the
        // result, and the string index at 6. It is kept aside because the table is decoded after
        // this loop.
        if (type == 0x00FD)
            labels.append({{u16(body, 0) + 1, u16(body, 2) + 1}, u32(body, 6)});
        // A number cell: its 8-byte double starts at offset 6, hence at least 14 bytes. The two
        // halves are joined low half first and copied bit by bit into the double.
        if (type == 0x0203 && body.size() >= 14) {
            const quint64 bits = u32(body, 6) | (static_cast<quint64>(u32(body, 10)) << 32);
            double value = 0;
            std::memcpy(&value, &bits, sizeof(value));
            book.numbers.insert({u16(body, 0) + 1, u16(body, 2) + 1}, value);
        }
    }
    QStringList strings;
    if (!sstPieces.isEmpty()) {
        int piece = 0;
        // The table starts with two 4-byte counts, all references and then unique strings, so the
        // first string begins at offset 8.
        int at = 8;
        const int unique = static_cast<int>(u32(sstPieces[0], 4));
        for (int s = 0; s < unique; ++s) {
            // A string that starts exactly at a new piece begins with its length, without the
            // extra option byte that a string split in the middle gets.
            if (at >= sstPieces[piece].size()) {
                ++piece;
                at = 0;
            }
            // Each string has a 2-byte character count and an option byte, whose lowest bit says
            // whether characters take two bytes or one.
            const int cch = u16(sstPieces[piece], at);
            bool wide = sstPieces[piece][at + 2] & 1;
            at += 3;
            QString text;
            while (text.size() < cch) {
                if (at >= sstPieces[piece].size()) { // continues: a fresh option byte
                    ++piece;
                    // The width can change at the break: the rest of a one-byte string may go on
                    // in two-byte characters, so the bit is read again and `at` starts behind it.
                    wide = sstPieces[piece][0] & 1;
                    at = 1;
                }
                if (wide) {
                    text += QChar(u16(sstPieces[piece], at));
                    at += 2;
                } else {
                    // One-byte characters are UTF-16 units with the high byte left out, so the
                    // value is the character code.
                    text += QChar(static_cast<quint8>(sstPieces[piece][at]));
                    at += 1;
                }
            }
            strings << text;
        }
    }
    book.sharedStrings = strings.size();
    // Joins the cells with the decoded table; an index beyond it gives an empty text.
    for (const auto& l : labels)
        book.cells.insert(l.first, strings.value(static_cast<int>(l.second)));
    // Numbers also go into `cells`, in the shortest form that reads back to the same double (9.5
    // gives "9.5"), so that `cells` covers strings and numbers alike.
    for (auto it = book.numbers.cbegin(); it != book.numbers.cend(); ++it)
        book.cells.insert(it.key(), QString::number(it.value(), 'g', QLocale::FloatingPointShortest));
    book.ok = true;
    return book;
}

} // namespace readers
