#include "export/WorkbookCells.h"
#include "export/XlsxEditor.h"
#include "export/XlsxReplacedSheet.h"
#include "export/XlsxWriter.h"
#include "export/ZipWriter.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <list>
#include <memory>
#include <optional>

// Editing an existing .xlsx: only the cells the export writes change; every other part of the
// package is copied as it is stored.
namespace workbook {
namespace {

// The namespace of the `id` attribute that ties a sheet to its relationship. Looking it up by
// namespace works whatever prefix the workbook declares for it.
const xmlChar* kRelationshipsNs =
    reinterpret_cast<const xmlChar*>("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

QString tr(const char* text)
{
    return QCoreApplication::translate("ExcelExport", text);
}

// These tr() calls are not in a class, so the texts carry the context tr() looks them up in.
const char* const kNoWorkbookPart = QT_TRANSLATE_NOOP("ExcelExport", "it is not an Excel workbook (no workbook part)");
const char* const kFirstSheetMissing = QT_TRANSLATE_NOOP("ExcelExport", "its first sheet cannot be found");
const char* const kNoCellData = QT_TRANSLATE_NOOP("ExcelExport", "its first sheet has no cell data");
const char* const kNotXlsx = QT_TRANSLATE_NOOP("ExcelExport", "it is not an Excel workbook (.xlsx)");
const char* const kFirstSheetUnreadable = QT_TRANSLATE_NOOP("ExcelExport", "its first sheet cannot be read");

// zip_discard() closes an archive without writing anything back, which suits a source that is
// opened for reading.
struct ZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipDiscard>;

// Frees the whole tree, so an xmlNode taken from a Document must not outlive it.
struct DocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocFree>;

// A cast without a copy: the result lives as long as the argument, so a temporary passed in lasts
// to the end of the full expression.
const xmlChar* x(const char* s)
{
    return reinterpret_cast<const xmlChar*>(s);
}

// Compares the local name and ignores the prefix, so both `<row>` and `<x:row>` match "row". A
// null node is simply no match.
bool named(const xmlNode* node, const char* localName)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, x(localName));
}

// Looks at direct children, not deeper. A null parent gives null, so lookups can be chained and
// tested once at the end.
xmlNode* firstChild(xmlNode* parent, const char* localName)
{
    for (xmlNode* n = parent ? parent->children : nullptr; n; n = n->next) {
        if (named(n, localName))
            return n;
    }
    return nullptr;
}

// A missing attribute gives a null QString. Without `ns` the attribute has to be one in no
// namespace, so a plain "id" and a namespaced one are not mixed up.
QString attribute(xmlNode* node, const char* name, const xmlChar* ns = nullptr)
{
    xmlChar* value = ns ? xmlGetNsProp(node, x(name), ns) : xmlGetNoNsProp(node, x(name));
    if (!value)
        return QString();
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(value));
    // libxml2 hands out its own copy of the value, which the caller has to free.
    xmlFree(value);
    return out;
}

void setAttribute(xmlNode* node, const char* name, const QString& value)
{
    xmlSetProp(node, x(name), x(value.toUtf8().constData()));
}

// Loads a whole entry into memory, which suits the small parts that are parsed as documents. The
// sheet itself is streamed through readZip() instead.
bool readEntry(zip_t* archive, const QString& name, QByteArray* out)
{
    zip_stat_t st;
    zip_stat_init(&st);
    const QByteArray entry = name.toUtf8();
    // The buffer is sized before reading, so an entry whose uncompressed size is unknown counts as
    // unreadable.
    if (zip_stat(archive, entry.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return false;
    zip_file_t* file = zip_fopen(archive, entry.constData(), 0);
    if (!file)
        return false;
    out->resize(static_cast<int>(st.size));
    const zip_int64_t read = zip_fread(file, out->data(), st.size);
    zip_fclose(file);
    // A short read or an error (-1) differs from the expected size, so a half-read part is not
    // passed on as XML.
    return read == static_cast<zip_int64_t>(st.size);
}

// Gives null when the bytes are not well-formed XML, so callers test the result before using the
// tree.
Document parse(const QByteArray& bytes)
{
    // No network, no entity expansion: the workbook is outside input.
    return Document(xmlReadMemory(bytes.constData(), bytes.size(), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOWARNING | XML_PARSE_NOERROR));
}

QByteArray serialise(xmlDoc* doc)
{
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &buffer, &size, "UTF-8");
    // QByteArray copies the bytes, so libxml2's buffer can be freed right after.
    const QByteArray out(reinterpret_cast<const char*>(buffer), size);
    xmlFree(buffer);
    return out;
}

// Keeps the trailing slash so that a target can be appended directly: "xl/workbook.xml" gives
// "xl/", and a part at the package root gives an empty folder.
QString folderOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target relative to the folder of its source part, as a package path.
QString resolve(const QString& folder, const QString& target)
{
    // A target with a leading slash counts from the package root, and entry names in the zip carry
    // no such slash. So "/xl/a.xml" gives "xl/a.xml", while "../a.xml" in folder "xl/" is joined
    // to "xl/../a.xml" and ends as "a.xml".
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder + target;
    QStringList parts;
    for (const QString& p : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

// The relationships of a part lie in a `_rels` folder beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
QString relsPathOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// What locateFirstSheet() finds out about the package. The two documents stay parsed because
// copyParts() changes them and writes them out again.
struct Package
{
    QString workbookPath;
    QString workbookRelsPath;
    QString sheetPath;
    Document workbook;
    Document workbookRels;
};

// Follows the chain of references: the package relationships name the workbook part, its first
// `sheet` element gives a relationship id, and the workbook's own relationships turn that id into
// the sheet's path. "First" means first in the workbook's list, which need not be the part called
// sheet1.xml.
bool locateFirstSheet(zip_t* archive, Package* pkg, QString* error)
{
    QByteArray bytes;
    // The usual place, kept when the package relationships are absent or name no workbook.
    pkg->workbookPath = QStringLiteral("xl/workbook.xml");
    if (readEntry(archive, QStringLiteral("_rels/.rels"), &bytes)) {
        Document rels = parse(bytes);
        xmlNode* root = rels ? xmlDocGetRootElement(rels.get()) : nullptr;
        for (xmlNode* n = root ? root->children : nullptr; n; n = n->next) {
            // The type is a long URI of which the tail is compared; the target is resolved from
            // the package root, hence the empty folder.
            if (named(n, "Relationship") && attribute(n, "Type").endsWith(QLatin1String("/officeDocument")))
                pkg->workbookPath = resolve(QString(), attribute(n, "Target"));
        }
    }
    if (!readEntry(archive, pkg->workbookPath, &bytes) || !(pkg->workbook = parse(bytes))) {
        *error = tr(kNoWorkbookPart);
        return false;
    }
    xmlNode* sheets = firstChild(xmlDocGetRootElement(pkg->workbook.get()), "sheets");
    xmlNode* sheet = firstChild(sheets, "sheet");
    const QString id = sheet ? attribute(sheet, "id", kRelationshipsNs) : QString();
    pkg->workbookRelsPath = relsPathOf(pkg->workbookPath);
    if (id.isEmpty() || !readEntry(archive, pkg->workbookRelsPath, &bytes) || !(pkg->workbookRels = parse(bytes))) {
        *error = tr(kFirstSheetMissing);
        return false;
    }
    xmlNode* root = xmlDocGetRootElement(pkg->workbookRels.get());
    for (xmlNode* n = root ? root->children : nullptr; n; n = n->next) {
        // Targets here are relative to the workbook's folder: "worksheets/sheet2.xml" beside
        // "xl/workbook.xml" becomes "xl/worksheets/sheet2.xml".
        if (named(n, "Relationship") && attribute(n, "Id") == id)
            pkg->sheetPath = resolve(folderOf(pkg->workbookPath), attribute(n, "Target"));
    }
    // A relationship may point at a part that is not in the zip. Finding that out here lets
    // probeXlsx() refuse the file before any output is begun.
    if (pkg->sheetPath.isEmpty() || zip_name_locate(archive, pkg->sheetPath.toUtf8().constData(), 0) < 0) {
        *error = tr(kFirstSheetMissing);
        return false;
    }
    return true;
}

// The "r" attribute as stored, without a copy; null when there is none.
const xmlChar* referenceOf(xmlNode* node)
{
    for (xmlAttr* a = node->properties; a; a = a->next) {
        // A value spread over several nodes has no single stored string to point at, so it counts
        // as absent; writeRow() then places the cell by its neighbour.
        if (!a->ns && xmlStrEqual(a->name, x("r")))
            return a->children && a->children->type == XML_TEXT_NODE && !a->children->next ? a->children->content
                                                                                           : nullptr;
    }
    return nullptr;
}

// "BC12" -> column 55, row 12, read where it is stored (every cell of a merged row has one).
bool parseReference(const xmlChar* ref, int* column, int* row)
{
    if (!ref)
        return false;
    int col = 0;
    const xmlChar* p = ref;
    // Letters are digits in base 26 with A as 1, and clearing bit 0x20 turns lower case into
    // upper. "BC" is 2 * 26 + 3 = 55.
    for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p)
        col = col * 26 + ((*p & ~0x20) - 'A' + 1);
    int r = 0;
    const xmlChar* digits = p;
    // The bound ends the loop long before `r` could overflow. Digits left over then fail the `*p`
    // test below, so an overlong row number is rejected.
    for (; *p >= '0' && *p <= '9' && r < 10000000; ++p)
        r = r * 10 + (*p - '0');
    if (col <= 0 || p == digits || *p)
        return false;
    *column = col;
    *row = r;
    return true;
}

// "BC12" -> column 55, row 12; false when it is not a cell reference.
bool parseReference(const QString& ref, int* column, int* row)
{
    // The variant for the two ends of a dimension, which are QStrings already. Like the one above
    // it leaves the outputs untouched on failure, and save() relies on that.
    int i = 0;
    int col = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    // The remainder must be a whole number: a column without a row, as in "A", leaves an empty
    // string here and fails.
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (col <= 0 || !ok)
        return false;
    *column = col;
    *row = r;
    return true;
}

// For attribute values in double quotes. Line feed, carriage return and tab are written as
// character references because an XML parser turns the raw characters into spaces there. A null
// value adds nothing, and UTF-8 bytes pass through unchanged.
void appendEscaped(QByteArray& out, const xmlChar* value)
{
    for (const xmlChar* p = value; p && *p; ++p) {
        switch (*p) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        case '\n':
            out.append("&#10;");
            break;
        case '\r':
            out.append("&#13;");
            break;
        case '\t':
            out.append("&#9;");
            break;
        default:
            out.append(static_cast<char>(*p));
        }
    }
}

void appendQualified(QByteArray& out, const xmlNs* ns, const xmlChar* name)
{
    if (ns && ns->prefix)
        out.append(reinterpret_cast<const char*>(ns->prefix)).append(':');
    out.append(reinterpret_cast<const char*>(name));
}

// The attributes and namespace declarations of `node`, less the unprefixed ones named in `skip`.
void appendAttributes(QByteArray& out, xmlNode* node, std::initializer_list<const char*> skip)
{
    // nsDef holds the declarations made on this very element; those of its ancestors are already
    // in the output with the copied start tags.
    for (xmlNs* ns = node->nsDef; ns; ns = ns->next) {
        out.append(" xmlns");
        if (ns->prefix)
            out.append(':').append(reinterpret_cast<const char*>(ns->prefix));
        out.append("=\"");
        appendEscaped(out, ns->href);
        out.append('"');
    }
    for (xmlAttr* a = node->properties; a; a = a->next) {
        bool skipped = false;
        for (const char* name : skip)
            skipped = skipped || (!a->ns && xmlStrEqual(a->name, x(name)));
        if (skipped)
            continue;
        out.append(' ');
        appendQualified(out, a->ns, a->name);
        out.append("=\"");
        // Joins the pieces of the value and resolves entities into a new string that must be
        // freed. It can be null for an empty value, which appendEscaped() accepts.
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
        appendEscaped(out, value);
        xmlFree(value);
        out.append('"');
    }
}

// The node as it stands in its document: prefixes as written, no namespace declaration added,
// since the root element we copied declares them.
void appendNode(QByteArray& out, xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    // Level 0 and format 0 add no indentation, so no white space gets into cell texts.
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    out.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
}

// The start tag of the reader's current element, attributes and declarations included.
void appendStartTag(QByteArray& out, xmlTextReader* reader)
{
    // The reader lists namespace declarations among the attributes, so one loop copies both, with
    // their prefixes.
    out.append('<').append(reinterpret_cast<const char*>(xmlTextReaderConstName(reader)));
    if (xmlTextReaderMoveToFirstAttribute(reader) == 1) {
        do {
            out.append(' ').append(reinterpret_cast<const char*>(xmlTextReaderConstName(reader))).append("=\"");
            appendEscaped(out, xmlTextReaderConstValue(reader));
            out.append('"');
        } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
        // The reader now stands on an attribute. Without moving back, the callers' next question,
        // whether the element is empty, would be asked of that attribute.
        xmlTextReaderMoveToElement(reader);
    }
    // The tag is left open even where the source has `<sheetData/>`, because rows may follow;
    // save() writes the matching end tag.
    out.append('>');
}

// The read callback libxml2 expects: the number of bytes, 0 at the end of the entry, -1 on an
// error.
int readZip(void* context, char* buffer, int length)
{
    const zip_int64_t n = zip_fread(static_cast<zip_file_t*>(context), buffer, static_cast<zip_uint64_t>(length));
    return n < 0 ? -1 : static_cast<int>(n);
}

// Called by libxml2 when it is done with the input, so the reader owns the zip entry and freeing
// the reader closes it.
int closeZip(void* context)
{
    zip_fclose(static_cast<zip_file_t*>(context));
    return 0;
}

// "XFD1048576:XFD1048576" and its closing quote: the longest a dimension can be.
constexpr int kDimensionRoom = 22;
// 1 MiB: rows gather in State::out until it holds this much and then go to the zip in one write.
constexpr int kFlushAt = 1 << 20;

// Excel recalculates on load; the cached results of formulas that read our cells are stale.
void requestRecalculation(xmlDoc* workbook)
{
    xmlNode* root = xmlDocGetRootElement(workbook);
    xmlNode* calcPr = firstChild(root, "calcPr");
    if (!calcPr) {
        // The new element takes the root's namespace and with it the root's prefix, so it is read
        // as part of the workbook.
        calcPr = xmlNewDocNode(workbook, root->ns, x("calcPr"), nullptr);
        xmlNode* after = nullptr;
        // The schema fixes the order of the workbook's children, and calcPr comes after these.
        // They are listed in that order, so the last one present wins: with `sheets` and
        // `definedNames` the element goes behind `definedNames`.
        for (const char* name : {"sheets", "functionGroups", "externalReferences", "definedNames"}) {
            if (xmlNode* n = firstChild(root, name))
                after = n;
        }
        if (after)
            xmlAddNextSibling(after, calcPr);
        else
            xmlAddChild(root, calcPr);
    }
    setAttribute(calcPr, "fullCalcOnLoad", QStringLiteral("1"));
}

} // namespace

// Goes as far as finding the sheet and does not parse it. A sheet without cell data therefore
// passes here and is refused later by XlsxEditor::open().
bool probeXlsx(const QString& path, QString* error)
{
    int code = 0;
    Archive archive(zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &code));
    if (!archive) {
        *error = tr(kNotXlsx);
        return false;
    }
    Package pkg;
    return locateFirstSheet(archive.get(), &pkg, error);
}

bool editXlsx(const QString& source, const QString& output, const WorkbookCells& cells, QString* error, bool clearRest)
{
    // open() needs the export's last column before the first row is written, so it is found in a
    // pass of its own. The maps are sorted, so the last key of a row is its rightmost column, and
    // the loop below hands rows over in ascending order as addRow() requires.
    int lastColumn = 0;
    for (const auto& row : cells) {
        if (!row.second.empty())
            lastColumn = qMax(lastColumn, row.second.rbegin()->first);
    }
    XlsxEditor editor;
    if (!editor.open(source, output, clearRest, lastColumn, error))
        return false;
    for (const auto& row : cells) {
        if (!editor.addRow(row.first, row.second, error))
            return false;
    }
    return editor.save(error);
}

} // namespace workbook

using namespace workbook;

struct XlsxEditor::State
{
    // Declared first, so they are closed after the reader that reads from them.
    Archive archive;
    QByteArray keptSheet; // of a replaced sheet, what it keeps (replacedSheetKept)
    Package pkg;
    xmlTextReader* reader = nullptr;
    ZipWriter zip;     // the edited workbook
    QByteArray out;    // the next bytes of the new sheet
    QByteArray prefix; // of the sheet's elements: "" or "x:"
    QByteArray rootName;
    bool clearRest = false;
    int lastColumn = 0;
    qint64 dimensionAt = -1;
    QString oldDimension;
    xmlNode* oldRow = nullptr; // the next old row not yet written, valid until the reader moves on
    int oldRowNumber = 0;
    bool oldRowHasNumber = false;
    bool oldStarted = false;
    bool oldDone = true;
    bool anyCell = false;
    int minRow = 0, maxRow = 0, minColumn = 0, maxColumn = 0;

    ~State()
    {
        if (reader)
            xmlFreeTextReader(reader);
    }

    bool unreadable(QString* error)
    {
        *error = tr(kFirstSheetUnreadable);
        return false;
    }

    bool flush(QString* error)
    {
        if (!zip.write(out)) {
            *error = zip.errorString();
            return false;
        }
        // Together with the reserve() in open(), resizing to 0 keeps the allocated memory for the
        // next batch of rows.
        out.resize(0);
        return true;
    }

    bool zipFailed(QString* error)
    {
        *error = zip.errorString();
        return false;
    }

    // Every part but the first sheet into the new workbook: the workbook part asks for a
    // recalculation, a calculation chain is dropped, the rest is copied as it is stored.
    bool copyParts(QString* error);

    // The final range is known only after the last row, but the element stands before the rows. So
    // blanks of a fixed size are written here and save() overwrites them. The closing quote
    // belongs to the room, which lets a shorter range be followed by blanks before "/>".
    void placeDimension(const xmlChar* elementPrefix)
    {
        out.append('<');
        if (elementPrefix)
            out.append(reinterpret_cast<const char*>(elementPrefix)).append(':');
        out.append("dimension ref=\"");
        dimensionAt = out.size(); // the head is written whole, so this is its place in the head
        out.append(QByteArray(kDimensionRoom, ' ')).append("/>");
    }

    // Moves to the next old row of the sheet data, or to its end.
    bool advanceOld(QString* error)
    {
        // The node belongs to the reader and becomes invalid as soon as the reader moves, so the
        // pointer is dropped first.
        oldRow = nullptr;
        if (oldDone)
            return true;
        // The first step has to enter sheetData. Later steps jump over the row just handled, whose
        // children were already read when it was expanded.
        int ret = oldStarted ? xmlTextReaderNext(reader) : xmlTextReaderRead(reader);
        oldStarted = true;
        while (ret == 1) {
            const int type = xmlTextReaderNodeType(reader);
            const int depth = xmlTextReaderDepth(reader);
            // The root has depth 0, sheetData depth 1 and its rows depth 2, so an end tag at depth
            // 1 is the end of the sheet data.
            if (type == XML_READER_TYPE_END_ELEMENT && depth == 1) {
                oldDone = true;
                return true;
            }
            if (type == XML_READER_TYPE_ELEMENT && depth == 2) {
                // Builds the tree of this one row, so the old rows are held in memory one at a
                // time.
                xmlNode* node = xmlTextReaderExpand(reader);
                if (!node)
                    return unreadable(error);
                if (named(node, "row")) {
                    bool ok = false;
                    // A row without a valid number follows the one before it: after row 3 it is
                    // row 4, and at the start of the sheet it is row 1.
                    const int r = attribute(node, "r").toInt(&ok);
                    oldRowHasNumber = ok && r > 0;
                    oldRowNumber = oldRowHasNumber ? r : oldRowNumber + 1;
                    oldRow = node;
                    return true;
                }
                ret = xmlTextReaderNext(reader);
                continue;
            }
            ret = xmlTextReaderRead(reader);
        }
        // The input ended or broke before the end tag of sheetData, so the sheet is damaged or cut
        // short.
        return unreadable(error);
    }

    // Writes one cell: a new one (`old` null), an old one with a new value, or an old one moved to
    // its explicit position (`value` null). One of the two must be given. With a new value the old
    // children, a formula included, are not written.
    void cell(xmlNode* old, int row, int column, const WorkbookCell* value)
    {
        out.append('<').append(prefix).append("c r=\"");
        appendReference(out, column, row);
        out.append('"');
        // The old type has to go with the old value: a number left under t="s" would be read as an
        // index into the shared strings. Other attributes stay, the style `s` among them.
        if (old)
            appendAttributes(out, old,
                             value ? std::initializer_list<const char*>{"r", "t"}
                                   : std::initializer_list<const char*>{"r"});
        if (!value) {
            out.append('>');
            for (xmlNode* n = old->children; n; n = n->next)
                appendNode(out, n);
        } else if (value->isNumber) {
            out.append("><").append(prefix).append("v>");
            appendNumber(out, value->number);
            out.append("</").append(prefix).append("v>");
        } else if (value->text.isEmpty()) {
            out.append("/>"); // the old value goes, its style stays
            return;
        } else {
            // An inline string keeps the text within the cell, so the workbook's shared strings
            // part can be copied unchanged.
            out.append(" t=\"inlineStr\">");
            appendInlineText(out, prefix, value->text);
        }
        out.append("</").append(prefix).append("c>");
    }

    // An empty text with no old cell at this place has nothing to blank out, so no cell is
    // written.
    void newCell(int row, int column, const WorkbookCell& value)
    {
        if (value.isNumber || !value.text.isEmpty())
            cell(nullptr, row, column, &value);
    }

    // An old row, a new one, or both merged; the cells in column order.
    void writeRow(xmlNode* old, int row, const WorkbookRow* cells)
    {
        // Copying as is needs the row's own number. A row placed by counting would shift if a new
        // row were inserted before it, and with clearRest its cells must be looked at one by one.
        if (old && !cells && !clearRest && oldRowHasNumber) {
            appendNode(out, old); // untouched
            return;
        }
        out.append('<').append(prefix).append("row");
        if (old)
            appendAttributes(out, old, {"r", "spans"}); // spans: a hint our cells may invalidate
        out.append(" r=\"");
        appendDecimal(out, row);
        out.append("\">");
        // Gives both iterators a valid, empty range when there are no new cells, so the loops
        // below need no special case.
        const WorkbookRow empty;
        auto next = cells ? cells->begin() : empty.end();
        const auto end = cells ? cells->end() : empty.end();
        int lastColumnSeen = 0;
        for (xmlNode* n = old ? old->children : nullptr; n; n = n->next) {
            if (!named(n, "c")) {
                appendNode(out, n);
                continue;
            }
            int column = 0, refRow = 0;
            // A cell without a reference sits right after the one before it: following C (3) it is
            // column 4. Once new cells are inserted that would no longer hold, so cell() writes
            // its reference out.
            const bool hasReference = parseReference(referenceOf(n), &column, &refRow);
            if (!hasReference)
                column = lastColumnSeen + 1;
            lastColumnSeen = column;
            // New cells left of this old one go first, which keeps the columns ascending.
            for (; next != end && next->first < column; ++next)
                newCell(row, next->first, next->second);
            if (next != end && next->first == column) {
                cell(n, row, column, &next->second); // keeps its style ("s")
                ++next;
                continue;
            }
            // With lastColumn 5, an old cell in F (6) is left out of a replaced sheet.
            if (clearRest && column > lastColumn)
                continue;
            // A cell can be copied whole if its reference names the row being written; otherwise
            // cell() repeats its contents under the right reference.
            if (hasReference && refRow == row)
                appendNode(out, n);
            else
                cell(n, row, column, nullptr);
        }
        // What remains lies right of the last old cell, or is the whole row when there is no old
        // one.
        for (; next != end; ++next)
            newCell(row, next->first, next->second);
        out.append("</").append(prefix).append("row>");
    }
};

XlsxEditor::XlsxEditor() : d(std::make_unique<State>()) {}

XlsxEditor::~XlsxEditor() = default;

bool XlsxEditor::open(const QString& source, const QString& output, bool clearRest, int lastColumn, QString* error)
{
    d = std::make_unique<State>();
    d->clearRest = clearRest;
    d->lastColumn = lastColumn;
    int code = 0;
    d->archive.reset(zip_open(source.toLocal8Bit().constData(), ZIP_RDONLY, &code));
    if (!d->archive) {
        *error = tr(kNotXlsx);
        return false;
    }
    if (!locateFirstSheet(d->archive.get(), &d->pkg, error))
        return false;
    // No network, no entity expansion: the workbook is outside input.
    constexpr int kReaderOptions = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    // A replaced sheet keeps its head, its header row and its tail; its other rows are passed over
    // unread, and the export's rows written as a new workbook writes them.
    if (clearRest) {
        if (std::optional<QByteArray> kept = replacedSheetKept(d->archive.get(), d->pkg.sheetPath)) {
            d->keptSheet = std::move(*kept);
            d->reader =
                xmlReaderForMemory(d->keptSheet.constData(), d->keptSheet.size(), nullptr, nullptr, kReaderOptions);
            if (!d->reader)
                return d->unreadable(error);
        }
    }
    if (!d->reader) {
        zip_file_t* file = zip_fopen(d->archive.get(), d->pkg.sheetPath.toUtf8().constData(), 0);
        if (!file)
            return d->unreadable(error);
        d->reader = xmlReaderForIO(readZip, closeZip, file, nullptr, nullptr, kReaderOptions);
        if (!d->reader) {
            zip_fclose(file);
            return d->unreadable(error);
        }
    }
    if (!d->zip.open(output) || !d->copyParts(error))
        return d->zip.errorString().isEmpty() ? false : d->zipFailed(error);

    xmlTextReader* reader = d->reader;
    int ret = 0;
    while ((ret = xmlTextReaderRead(reader)) == 1 && xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) {
    }
    if (ret != 1)
        return d->unreadable(error);
    d->out.reserve(kFlushAt + (1 << 17));
    d->out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    d->rootName = reinterpret_cast<const char*>(xmlTextReaderConstName(reader));
    appendStartTag(d->out, reader);
    if (xmlTextReaderIsEmptyElement(reader)) {
        *error = tr(kNoCellData);
        return false;
    }
    bool dimensionPlaced = false;
    ret = xmlTextReaderRead(reader);
    while (ret == 1) {
        const int type = xmlTextReaderNodeType(reader);
        const int depth = xmlTextReaderDepth(reader);
        if (type == XML_READER_TYPE_END_ELEMENT && depth == 0)
            break;
        if (type != XML_READER_TYPE_ELEMENT || depth != 1) {
            ret = xmlTextReaderRead(reader);
            continue;
        }
        const xmlChar* local = xmlTextReaderConstLocalName(reader);
        const xmlChar* prefix = xmlTextReaderConstPrefix(reader);
        if (xmlStrEqual(local, x("sheetData"))) {
            if (prefix)
                d->prefix = QByteArray(reinterpret_cast<const char*>(prefix)) + ':';
            if (!dimensionPlaced)
                d->placeDimension(prefix);
            appendStartTag(d->out, reader);
            d->oldDone = xmlTextReaderIsEmptyElement(reader);
            // Everything before the rows is the entry's head: the dimension in it is set at save().
            if (!d->zip.beginEntry(d->pkg.sheetPath.toUtf8(), d->out))
                return d->zipFailed(error);
            d->out.resize(0);
            return d->advanceOld(error);
        }
        if (xmlStrEqual(local, x("dimension"))) {
            xmlChar* ref = xmlTextReaderGetAttribute(reader, x("ref"));
            d->oldDimension = ref ? QString::fromUtf8(reinterpret_cast<const char*>(ref)) : QString();
            xmlFree(ref);
            d->placeDimension(prefix);
            dimensionPlaced = true;
            ret = xmlTextReaderNext(reader);
            continue;
        }
        // The dimension follows the sheet properties, if any, and comes before the rest.
        if (!dimensionPlaced && !xmlStrEqual(local, x("sheetPr"))) {
            d->placeDimension(prefix);
            dimensionPlaced = true;
        }
        xmlNode* node = xmlTextReaderExpand(reader);
        if (!node)
            return d->unreadable(error);
        appendNode(d->out, node);
        ret = xmlTextReaderNext(reader);
    }
    if (ret < 0)
        return d->unreadable(error);
    *error = tr(kNoCellData);
    return false;
}

// Rows must come in ascending order and once each, because old rows passed on the way are already
// written. With old rows 1, 2 and 5, adding row 3 writes 1 and 2, then 3, and leaves 5 waiting for
// the next call or save().
bool XlsxEditor::addRow(int row, const WorkbookRow& cells, QString* error)
{
    if (!d->reader)
        return false;
    while (!d->oldDone && d->oldRow && d->oldRowNumber < row) {
        d->writeRow(d->oldRow, d->oldRowNumber, nullptr);
        if (!d->advanceOld(error))
            return false;
    }
    if (!d->oldDone && d->oldRow && d->oldRowNumber == row) {
        d->writeRow(d->oldRow, row, &cells);
        if (!d->advanceOld(error))
            return false;
    } else {
        d->writeRow(nullptr, row, &cells);
    }
    // Tracks the range the export covers, for the dimension; blank cells count too.
    if (!cells.empty()) {
        d->anyCell = true;
        d->minRow = d->minRow ? qMin(d->minRow, row) : row;
        d->maxRow = qMax(d->maxRow, row);
        d->minColumn = d->minColumn ? qMin(d->minColumn, cells.begin()->first) : cells.begin()->first;
        d->maxColumn = qMax(d->maxColumn, cells.rbegin()->first);
    }
    return d->out.size() < kFlushAt || d->flush(error);
}

bool XlsxEditor::save(QString* error)
{
    if (!d->reader)
        return false;
    // Old rows below the written ones stay, unless the export replaces the sheet.
    while (!d->oldDone && d->oldRow) {
        // With clearRest the remaining rows are still read, since the reader must get past them to
        // what follows the sheet data.
        if (!d->clearRest)
            d->writeRow(d->oldRow, d->oldRowNumber, nullptr);
        if (!d->advanceOld(error) || (d->out.size() >= kFlushAt && !d->flush(error)))
            return false;
    }
    d->out.append("</").append(d->prefix).append("sheetData>");
    // The reader stands at the end of sheetData. The elements behind it, such as merged cells or
    // page settings, are copied as they are.
    int ret = xmlTextReaderRead(d->reader);
    while (ret == 1) {
        const int type = xmlTextReaderNodeType(d->reader);
        const int depth = xmlTextReaderDepth(d->reader);
        if (type == XML_READER_TYPE_END_ELEMENT && depth == 0)
            break;
        if (type == XML_READER_TYPE_ELEMENT && depth == 1) {
            xmlNode* node = xmlTextReaderExpand(d->reader);
            if (!node)
                return d->unreadable(error);
            appendNode(d->out, node);
            ret = xmlTextReaderNext(d->reader);
            continue;
        }
        ret = xmlTextReaderRead(d->reader);
    }
    // The loop leaves with 1 only at the root's end tag; anything else means the sheet broke off
    // before it.
    if (ret != 1)
        return d->unreadable(error);
    d->out.append("</").append(d->rootName).append('>');
    if (!d->flush(error))
        return false;
    // The reader goes first because it closes an entry of the archive. After that the source file
    // is released, before the output is finished.
    xmlFreeTextReader(d->reader);
    d->reader = nullptr;
    d->archive.reset();

    QString dimension = d->oldDimension;
    if (d->anyCell) {
        int minColumn = d->minColumn, minRow = d->minRow, maxColumn = d->maxColumn, maxRow = d->maxRow;
        const QStringList ends = d->oldDimension.split(QLatin1Char(':'));
        int c = 0, r = 0;
        // An edited sheet covers the old range and the new cells together: old "A1:D20" with new
        // cells in B18 to F25 gives "A1:F25". With clearRest the old range no longer counts.
        if (!d->clearRest && !d->oldDimension.isEmpty() && parseReference(ends.first(), &c, &r)) {
            minColumn = qMin(minColumn, c);
            minRow = qMin(minRow, r);
            // A single cell such as "B2" is both corners, and if the second end cannot be read,
            // `c` and `r` still hold the first.
            if (ends.size() > 1)
                parseReference(ends.last(), &c, &r);
            maxColumn = qMax(maxColumn, c);
            maxRow = qMax(maxRow, r);
        }
        dimension = columnName(minColumn) + QString::number(minRow) + QLatin1Char(':') + columnName(maxColumn) +
                    QString::number(maxRow);
    }
    // One byte of the room belongs to the quote, so a range of 22 characters or more does not fit;
    // "A1" stands in for it and for a missing one.
    if (dimension.isEmpty() || dimension.size() >= kDimensionRoom)
        dimension = QStringLiteral("A1");
    // Fills the room exactly, since the bytes behind it are already laid out: "A1:F25" and its
    // quote take 7 bytes, and 15 blanks follow.
    const QByteArray ref = (dimension.toUtf8() + '"').leftJustified(kDimensionRoom, ' ');
    if (!d->zip.patchHead(static_cast<int>(d->dimensionAt), ref) || !d->zip.endEntry() || !d->zip.close())
        return d->zipFailed(error);
    return true;
}

bool XlsxEditor::State::copyParts(QString* error)
{
    zip_t* source = archive.get();
    // The parts that change, by their path in the package; the loop over the entries writes these
    // bytes in place of the stored ones.
    QMap<QString, QByteArray> replaced;
    requestRecalculation(pkg.workbook.get());
    replaced.insert(pkg.workbookPath, serialise(pkg.workbook.get()));

    // The calculation chain lists formula cells; ours may no longer be formulas, so drop it.
    QString chainPath;
    xmlNode* relsRoot = xmlDocGetRootElement(pkg.workbookRels.get());
    for (xmlNode* n = relsRoot ? relsRoot->children : nullptr; n;) {
        // Taken before the node may be freed, after which its `next` could not be read.
        xmlNode* next = n->next;
        if (named(n, "Relationship") && attribute(n, "Type").endsWith(QLatin1String("/calcChain"))) {
            chainPath = resolve(folderOf(pkg.workbookPath), attribute(n, "Target"));
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        }
        n = next;
    }
    QByteArray bytes;
    // Without a calculation chain the relationships and content types are unchanged and are copied
    // like any other part.
    if (!chainPath.isEmpty()) {
        replaced.insert(pkg.workbookRelsPath, serialise(pkg.workbookRels.get()));
        Document types;
        if (readEntry(source, QStringLiteral("[Content_Types].xml"), &bytes) && (types = parse(bytes))) {
            xmlNode* typesRoot = xmlDocGetRootElement(types.get());
            for (xmlNode* n = typesRoot ? typesRoot->children : nullptr; n;) {
                xmlNode* next = n->next;
                // Content types name parts with a leading slash, while the paths here have none.
                if (named(n, "Override") && attribute(n, "PartName") == QLatin1Char('/') + chainPath) {
                    xmlUnlinkNode(n);
                    xmlFreeNode(n);
                }
                n = next;
            }
            replaced.insert(QStringLiteral("[Content_Types].xml"), serialise(types.get()));
        }
    }

    const zip_int64_t count = zip_get_num_entries(source, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(source, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name)
            return unreadable(error);
        const QByteArray name(st.name);
        const QString part = QString::fromUtf8(name);
        if (part == pkg.sheetPath || part == chainPath)
            continue; // the sheet comes last, written as the rows arrive
        const auto replacement = replaced.constFind(part);
        if (replacement != replaced.constEnd()) {
            if (!zip.beginEntry(name) || !zip.write(replacement.value()) || !zip.endEntry())
                return false;
            continue;
        }
        // Deflated or stored data can be passed on without unpacking it, provided the checksum and
        // both sizes are known, since the new entry is given them. Encrypted entries do not
        // qualify.
        const bool raw = (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE) &&
                         (st.valid & ZIP_STAT_CRC) && (st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_SIZE) &&
                         !(st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE);
        zip_file_t* file = zip_fopen_index(source, static_cast<zip_uint64_t>(i), raw ? ZIP_FL_COMPRESSED : 0);
        if (!file)
            return unreadable(error);
        // Borrows `file`, so it must not be called after the zip_fclose() below.
        const ZipWriter::Reader read = [file](char* buffer, qint64 max) {
            return static_cast<qint64>(zip_fread(file, buffer, static_cast<zip_uint64_t>(max)));
        };
        bool ok = true;
        if (raw) {
            ok = zip.copyEntry(name, static_cast<quint16>(st.comp_method), st.crc, st.comp_size, st.size, read);
        } else {
            // Stored some other way: inflated by libzip, deflated again here.
            ok = zip.beginEntry(name);
            QByteArray buffer(1 << 16, Qt::Uninitialized);
            // Ends at 0, the end of the entry, at a negative result, or when a write fails.
            for (qint64 n = 0; ok && (n = read(buffer.data(), buffer.size())) > 0;)
                ok = zip.write(buffer.constData(), n);
            ok = ok && zip.endEntry();
        }
        // Closed before `ok` is looked at, so the failure path does not leave the entry open.
        zip_fclose(file);
        if (!ok)
            return false;
    }
    return true;
}
