#include "export/XlsxReplacedSheet.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstring>
#include <memory>
#include <string.h>

namespace workbook {

namespace {

struct FileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool nameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// The start of the "<sheetData" or "<p:sheetData" tag and its prefix ("" or "p:"), from `from` on.
int sheetDataTag(const QByteArray& bytes, int from, QByteArray* prefix)
{
    for (int at = bytes.indexOf("sheetData", from); at >= 0; at = bytes.indexOf("sheetData", at + 1)) {
        const char after = at + 9 < bytes.size() ? bytes.at(at + 9) : '\0';
        if (after != ' ' && after != '>' && after != '/' && after != '\t' && after != '\r' && after != '\n')
            continue;
        int start = at - 1;
        if (start >= 0 && bytes.at(start) == ':') {
            int p = start - 1;
            while (p >= 0 && nameChar(bytes.at(p)))
                --p;
            if (p < 0 || bytes.at(p) != '<' || p == start - 1)
                continue;
            *prefix = bytes.mid(p + 1, at - p - 1);
            return p;
        }
        if (start >= 0 && bytes.at(start) == '<') {
            *prefix = QByteArray();
            return start;
        }
    }
    return -1;
}

} // namespace

std::optional<QByteArray> replacedSheetKept(zip_t* archive, const QString& sheetPath)
{
    std::unique_ptr<zip_file_t, FileClose> file(zip_fopen(archive, sheetPath.toUtf8().constData(), 0));
    if (!file)
        return std::nullopt;
    constexpr int kChunk = 1 << 20;
    // Enough to hold the sheet's head and its first row; a sheet whose first row ends later is
    // read the long way.
    constexpr int kMaxKept = 64 << 20;
    QByteArray kept;   // the head and the first row
    QByteArray prefix; // of the sheet's elements
    QByteArray rowEnd;
    QByteArray dataEnd;
    int headEnd = -1; // in `kept`: just after the sheetData start tag
    bool firstRowDone = false;
    QByteArray tail;  // from the last end of the rows seen so far to what has been read
    QByteArray carry; // before the end is seen: the last bytes, where an end may begin
    QByteArray chunk(kChunk, Qt::Uninitialized);
    // Past the first row only the last end of the rows matters, and what follows it. The rows in
    // between are looked through, not kept: an end split between two reads is found in the last
    // bytes of one joined to the first bytes of the next.
    const auto lastEnd = [&dataEnd](const char* data, int size) {
        const char* found = nullptr;
        const char* from = data;
        const char* const end = data + size;
        while (const void* at = memmem(from, size_t(end - from), dataEnd.constData(), size_t(dataEnd.size()))) {
            found = static_cast<const char*>(at);
            from = found + 1;
        }
        return found ? int(found - data) : -1;
    };
    const auto passOver = [&](const QByteArray& bytes) {
        if (!tail.isEmpty()) {
            const int from = qMax(0, tail.size() - dataEnd.size() + 1);
            tail += bytes;
            const int later = lastEnd(tail.constData() + from, tail.size() - from);
            if (later >= 0)
                tail.remove(0, from + later);
            return;
        }
        const QByteArray seam = carry + bytes.left(dataEnd.size() - 1);
        const int inBytes = lastEnd(bytes.constData(), bytes.size());
        if (inBytes >= 0) {
            tail = bytes.mid(inBytes);
            return;
        }
        const int inSeam = lastEnd(seam.constData(), seam.size());
        if (inSeam >= 0) {
            tail = seam.mid(inSeam) + bytes.mid(dataEnd.size() - 1);
            return;
        }
        carry = bytes.size() >= dataEnd.size() - 1 ? bytes.right(dataEnd.size() - 1)
                                                   : (carry + bytes).right(dataEnd.size() - 1);
    };
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk.data(), kChunk);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        const QByteArray bytes = QByteArray::fromRawData(chunk.constData(), int(n));
        if (firstRowDone) {
            passOver(bytes);
            if (tail.size() > kMaxKept)
                return std::nullopt;
            continue;
        }
        kept += bytes;
        if (headEnd < 0) {
            const int tag = sheetDataTag(kept, 0, &prefix);
            const int close = tag < 0 ? -1 : kept.indexOf('>', tag);
            if (close < 0) {
                if (kept.size() > kMaxKept)
                    return std::nullopt;
                continue;
            }
            if (kept.at(close - 1) == '/')
                return std::nullopt; // no rows at all: nothing worth passing over
            headEnd = close + 1;
            rowEnd = "</" + prefix + "row>";
            dataEnd = "</" + prefix + "sheetData>";
        }
        const int end = kept.indexOf(rowEnd, headEnd);
        if (end < 0) {
            if (kept.size() > kMaxKept)
                return std::nullopt;
            continue;
        }
        const int rowsEnd = kept.indexOf(dataEnd, headEnd);
        if (rowsEnd >= 0 && rowsEnd < end)
            return std::nullopt; // an empty sheet data followed by markup of another kind
        firstRowDone = true;
        const int cut = end + rowEnd.size();
        const QByteArray rest = kept.mid(cut);
        kept.truncate(cut);
        passOver(rest);
    }
    if (!firstRowDone || tail.isEmpty())
        return std::nullopt;
    QByteArray sheet = kept + tail;
    // Cut where no markup is open: it must read as a sheet, else the sheet is read whole.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(sheet.constData(), sheet.size(), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOWARNING | XML_PARSE_NOERROR),
        xmlFreeDoc);
    if (!doc)
        return std::nullopt;
    return sheet;
}

} // namespace workbook
