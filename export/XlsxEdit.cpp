#include "export/WorkbookCells.h"

#include <QCoreApplication>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <list>
#include <memory>

// Editing an existing .xlsx in place: only the cells the export writes change; every other part
// of the package is copied by libzip untouched.
namespace workbook {
namespace {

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

struct ZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipDiscard>;

struct DocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocFree>;

const xmlChar* x(const char* s)
{
    return reinterpret_cast<const xmlChar*>(s);
}

bool named(const xmlNode* node, const char* localName)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, x(localName));
}

xmlNode* firstChild(xmlNode* parent, const char* localName)
{
    for (xmlNode* n = parent ? parent->children : nullptr; n; n = n->next) {
        if (named(n, localName))
            return n;
    }
    return nullptr;
}

QString attribute(xmlNode* node, const char* name, const xmlChar* ns = nullptr)
{
    xmlChar* value = ns ? xmlGetNsProp(node, x(name), ns) : xmlGetNoNsProp(node, x(name));
    if (!value)
        return QString();
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

void setAttribute(xmlNode* node, const char* name, const QString& value)
{
    xmlSetProp(node, x(name), x(value.toUtf8().constData()));
}

bool readEntry(zip_t* archive, const QString& name, QByteArray* out)
{
    zip_stat_t st;
    zip_stat_init(&st);
    const QByteArray entry = name.toUtf8();
    if (zip_stat(archive, entry.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return false;
    zip_file_t* file = zip_fopen(archive, entry.constData(), 0);
    if (!file)
        return false;
    out->resize(static_cast<int>(st.size));
    const zip_int64_t read = zip_fread(file, out->data(), st.size);
    zip_fclose(file);
    return read == static_cast<zip_int64_t>(st.size);
}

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
    const QByteArray out(reinterpret_cast<const char*>(buffer), size);
    xmlFree(buffer);
    return out;
}

QString folderOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target relative to the folder of its source part, as a package path.
QString resolve(const QString& folder, const QString& target)
{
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

QString relsPathOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Package
{
    QString workbookPath;
    QString workbookRelsPath;
    QString sheetPath;
    Document workbook;
    Document workbookRels;
};

bool locateFirstSheet(zip_t* archive, Package* pkg, QString* error)
{
    QByteArray bytes;
    pkg->workbookPath = QStringLiteral("xl/workbook.xml");
    if (readEntry(archive, QStringLiteral("_rels/.rels"), &bytes)) {
        Document rels = parse(bytes);
        xmlNode* root = rels ? xmlDocGetRootElement(rels.get()) : nullptr;
        for (xmlNode* n = root ? root->children : nullptr; n; n = n->next) {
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
        if (named(n, "Relationship") && attribute(n, "Id") == id)
            pkg->sheetPath = resolve(folderOf(pkg->workbookPath), attribute(n, "Target"));
    }
    if (pkg->sheetPath.isEmpty() || zip_name_locate(archive, pkg->sheetPath.toUtf8().constData(), 0) < 0) {
        *error = tr(kFirstSheetMissing);
        return false;
    }
    return true;
}

// "BC12" -> column 55, row 12; false when it is not a cell reference.
bool parseReference(const QString& ref, int* column, int* row)
{
    int i = 0;
    int col = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (col <= 0 || !ok)
        return false;
    *column = col;
    *row = r;
    return true;
}

void removeChildren(xmlNode* node)
{
    while (node->children) {
        xmlNode* child = node->children;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
}

void writeCell(xmlNode* cell, xmlNs* ns, const WorkbookCell& value)
{
    removeChildren(cell); // value, formula or old inline string
    if (value.isNumber) {
        xmlUnsetProp(cell, x("t")); // a plain number
        xmlNewTextChild(cell, ns, x("v"), x(numberText(value.number).toUtf8().constData()));
        return;
    }
    const QString& text = value.text;
    setAttribute(cell, "t", QStringLiteral("inlineStr"));
    xmlNode* is = xmlNewChild(cell, ns, x("is"), nullptr);
    const QByteArray utf8 = cleanCellText(text).toUtf8();
    xmlNode* t = xmlNewTextChild(is, ns, x("t"), x(utf8.constData()));
    if (!utf8.isEmpty() && (utf8.startsWith(' ') || utf8.endsWith(' ') || utf8.contains('\n') || utf8.contains('\t')))
        xmlNodeSetSpacePreserve(t, 1);
}

// Inserts `node` before the entry of `index` that follows `key`, or at the end of `parent`.
void insertOrdered(std::map<int, xmlNode*>& index, int key, xmlNode* parent, xmlNode* node)
{
    const auto next = index.upper_bound(key);
    if (next != index.end())
        xmlAddPrevSibling(next->second, node);
    else
        xmlAddChild(parent, node);
    index[key] = node;
}

// Removes every cell the export does not write: rows below `lastRow`, cells right of `lastColumn`.
void clearBeyond(std::map<int, xmlNode*>& rows, int lastRow, int lastColumn)
{
    for (auto it = rows.begin(); it != rows.end();) {
        xmlNode* row = it->second;
        if (it->first > lastRow) {
            xmlUnlinkNode(row);
            xmlFreeNode(row);
            it = rows.erase(it);
            continue;
        }
        for (xmlNode* n = row->children; n;) {
            xmlNode* next = n->next;
            int col = 0, refRow = 0;
            if (named(n, "c") && parseReference(attribute(n, "r"), &col, &refRow) && col > lastColumn) {
                xmlUnlinkNode(n);
                xmlFreeNode(n);
            }
            n = next;
        }
        ++it;
    }
}

bool editSheet(xmlDoc* doc, const WorkbookCells& cells, QString* error, bool clearRest)
{
    xmlNode* root = xmlDocGetRootElement(doc);
    xmlNode* sheetData = firstChild(root, "sheetData");
    if (!sheetData) {
        *error = tr(kNoCellData);
        return false;
    }
    xmlNs* ns = sheetData->ns;

    std::map<int, xmlNode*> rows;
    int lastRow = 0;
    for (xmlNode* n = sheetData->children; n; n = n->next) {
        if (!named(n, "row"))
            continue;
        bool ok = false;
        int r = attribute(n, "r").toInt(&ok);
        if (!ok || r <= 0) {
            r = lastRow + 1;
            setAttribute(n, "r", QString::number(r));
        }
        rows[r] = n;
        lastRow = r;
    }

    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    for (const auto& rowCells : cells) {
        const int r = rowCells.first;
        auto found = rows.find(r);
        xmlNode* row = nullptr;
        if (found != rows.end()) {
            row = found->second;
        } else {
            row = xmlNewDocNode(doc, ns, x("row"), nullptr);
            setAttribute(row, "r", QString::number(r));
            insertOrdered(rows, r, sheetData, row);
        }
        xmlUnsetProp(row, x("spans")); // an optional hint that our cells may invalidate

        std::map<int, xmlNode*> columns;
        int lastCol = 0;
        for (xmlNode* n = row->children; n; n = n->next) {
            if (!named(n, "c"))
                continue;
            int col = 0, refRow = 0;
            if (!parseReference(attribute(n, "r"), &col, &refRow)) {
                col = lastCol + 1;
                setAttribute(n, "r", columnName(col) + QString::number(r));
            }
            columns[col] = n;
            lastCol = col;
        }
        for (const auto& cell : rowCells.second) {
            const int c = cell.first;
            auto existing = columns.find(c);
            xmlNode* node = nullptr;
            if (existing != columns.end()) {
                node = existing->second; // keeps its style ("s")
            } else {
                node = xmlNewDocNode(doc, ns, x("c"), nullptr);
                setAttribute(node, "r", columnName(c) + QString::number(r));
                insertOrdered(columns, c, row, node);
            }
            writeCell(node, ns, cell.second);
            minCol = minCol ? qMin(minCol, c) : c;
            maxCol = qMax(maxCol, c);
        }
        minRow = minRow ? qMin(minRow, r) : r;
        maxRow = qMax(maxRow, r);
    }
    if (clearRest) {
        clearBeyond(rows, maxRow, maxCol);
        for (auto& kept : rows)
            xmlUnsetProp(kept.second, x("spans"));
    }
    if (cells.empty())
        return true;

    xmlNode* dimension = firstChild(root, "dimension");
    if (dimension && !clearRest) {
        const QStringList ends = attribute(dimension, "ref").split(QLatin1Char(':'));
        int c = 0, r = 0;
        if (!ends.isEmpty() && parseReference(ends.first(), &c, &r)) {
            minCol = qMin(minCol, c);
            minRow = qMin(minRow, r);
            if (ends.size() > 1 && parseReference(ends.last(), &c, &r)) {
                maxCol = qMax(maxCol, c);
                maxRow = qMax(maxRow, r);
            } else {
                maxCol = qMax(maxCol, c);
                maxRow = qMax(maxRow, r);
            }
        }
    } else if (!dimension) {
        dimension = xmlNewDocNode(doc, ns, x("dimension"), nullptr);
        xmlNode* sheetPr = firstChild(root, "sheetPr");
        if (sheetPr)
            xmlAddNextSibling(sheetPr, dimension);
        else if (root->children)
            xmlAddPrevSibling(root->children, dimension);
        else
            xmlAddChild(root, dimension);
    }
    setAttribute(dimension, "ref",
                 columnName(minCol) + QString::number(minRow) + QLatin1Char(':') + columnName(maxCol)
                     + QString::number(maxRow));
    return true;
}

// Excel recalculates on load; the cached results of formulas that read our cells are stale.
void requestRecalculation(xmlDoc* workbook)
{
    xmlNode* root = xmlDocGetRootElement(workbook);
    xmlNode* calcPr = firstChild(root, "calcPr");
    if (!calcPr) {
        calcPr = xmlNewDocNode(workbook, root->ns, x("calcPr"), nullptr);
        xmlNode* after = nullptr;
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

class Replacer
{
public:
    explicit Replacer(zip_t* archive) : m_archive(archive) {}
    bool replace(const QString& name, const QByteArray& bytes)
    {
        m_buffers.push_back(bytes); // libzip reads the buffer only when the archive is closed
        const QByteArray& kept = m_buffers.back();
        const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), 0);
        zip_source_t* source = zip_source_buffer(m_archive, kept.constData(), kept.size(), 0);
        if (index < 0 || !source)
            return false;
        if (zip_file_replace(m_archive, index, source, 0) != 0) {
            zip_source_free(source);
            return false;
        }
        // Fast deflate: a large sheet compresses several times quicker at a few percent more size.
        zip_set_file_compression(m_archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        return true;
    }

private:
    zip_t* m_archive;
    std::list<QByteArray> m_buffers;
};

} // namespace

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

bool editXlsx(const QString& path, const WorkbookCells& cells, QString* error, bool clearRest)
{
    int code = 0;
    Archive archive(zip_open(path.toLocal8Bit().constData(), 0, &code));
    if (!archive) {
        *error = tr(kNotXlsx);
        return false;
    }
    Package pkg;
    if (!locateFirstSheet(archive.get(), &pkg, error))
        return false;
    QByteArray bytes;
    Document sheet;
    if (!readEntry(archive.get(), pkg.sheetPath, &bytes) || !(sheet = parse(bytes))) {
        *error = tr(kFirstSheetUnreadable);
        return false;
    }
    if (!editSheet(sheet.get(), cells, error, clearRest))
        return false;
    requestRecalculation(pkg.workbook.get());

    Replacer replacer(archive.get());
    bool ok = replacer.replace(pkg.sheetPath, serialise(sheet.get()))
              && replacer.replace(pkg.workbookPath, serialise(pkg.workbook.get()));

    // The calculation chain lists formula cells; ours may no longer be formulas, so drop it.
    QString chainPath;
    xmlNode* relsRoot = xmlDocGetRootElement(pkg.workbookRels.get());
    for (xmlNode* n = relsRoot ? relsRoot->children : nullptr; n;) {
        xmlNode* next = n->next;
        if (named(n, "Relationship") && attribute(n, "Type").endsWith(QLatin1String("/calcChain"))) {
            chainPath = resolve(folderOf(pkg.workbookPath), attribute(n, "Target"));
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        }
        n = next;
    }
    if (ok && !chainPath.isEmpty()) {
        ok = replacer.replace(pkg.workbookRelsPath, serialise(pkg.workbookRels.get()));
        const zip_int64_t index = zip_name_locate(archive.get(), chainPath.toUtf8().constData(), 0);
        if (ok && index >= 0)
            ok = zip_delete(archive.get(), static_cast<zip_uint64_t>(index)) == 0;
        Document types;
        if (ok && readEntry(archive.get(), QStringLiteral("[Content_Types].xml"), &bytes) && (types = parse(bytes))) {
            xmlNode* typesRoot = xmlDocGetRootElement(types.get());
            for (xmlNode* n = typesRoot ? typesRoot->children : nullptr; n;) {
                xmlNode* next = n->next;
                if (named(n, "Override") && attribute(n, "PartName") == QLatin1Char('/') + chainPath) {
                    xmlUnlinkNode(n);
                    xmlFreeNode(n);
                }
                n = next;
            }
            ok = replacer.replace(QStringLiteral("[Content_Types].xml"), serialise(types.get()));
        }
    }
    if (!ok) {
        *error = QString::fromUtf8(zip_strerror(archive.get()));
        return false;
    }
    if (zip_close(archive.get()) != 0) {
        *error = QString::fromUtf8(zip_strerror(archive.get()));
        return false; // the Archive deleter discards it
    }
    archive.release();
    return true;
}

} // namespace workbook
