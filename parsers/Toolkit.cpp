#include "parsers/Toolkit.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <mutex>

namespace parsers {

namespace {

// RECOVER keeps libxml2 2.9 from closing a carousel's list before its items on pages with stray
// end tags; HUGE lifts the 256-level depth limit, past which a page would read as having no results
// (the body is bounded by the download buffer anyway).
constexpr int kHtmlOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NOBLANKS |
                             HTML_PARSE_NONET | XML_PARSE_HUGE;
static_assert(kHtmlOptions == (2400 | 1 | (1 << 19)), "parser options changed");

// XPath errors of our own context stay quiet; the global handlers are left to the other users of libxml2 in the process.
void ignoreXPathError(void*, xmlErrorPtr) {}

// Deeper than any storefront page nests. Beyond it the per-result relative expressions would cost
// the square of the depth on a hostile page, so the markup below that level is dropped.
constexpr int kMaxDepth = 1024;

void pruneDeeperThan(xmlNodePtr root, int maxDepth)
{
    xmlNodePtr node = root;
    int depth = 0;
    while (node) {
        if (node->children && node->type == XML_ELEMENT_NODE) {
            if (depth < maxDepth) {
                node = node->children;
                ++depth;
                continue;
            }
            xmlNodePtr dropped = node->children;
            node->children = node->last = nullptr;
            xmlFreeNodeList(dropped);
        }
        while (node != root && !node->next) {
            node = node->parent;
            --depth;
        }
        if (node == root)
            break;
        node = node->next;
    }
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWithNoCase(const char* data, int at, int length, const char* word)
{
    for (int i = 0; word[i]; ++i) {
        if (at + i >= length || (data[at + i] | 0x20) != word[i])
            return false;
    }
    return true;
}

// The position after the end of a quoted or bare attribute value starting at `at`.
int skipValue(const char* data, int at, int length)
{
    if (at < length && (data[at] == '"' || data[at] == '\'')) {
        const void* close = std::memchr(data + at + 1, data[at], size_t(length - at - 1));
        return close ? int(static_cast<const char*>(close) - data) + 1 : length;
    }
    while (at < length && !isSpace(data[at]) && data[at] != '>')
        ++at;
    return at;
}

// The position of the "</name" that ends the raw text of a script or style element, or `length`.
int endOfRawText(const char* data, int at, int length, const QByteArray& name)
{
    for (;;) {
        const void* lt = at < length ? std::memchr(data + at, '<', size_t(length - at)) : nullptr;
        if (!lt)
            return length;
        at = int(static_cast<const char*>(lt) - data);
        if (at + 1 < length && data[at + 1] == '/' && startsWithNoCase(data, at + 2, length, name.constData()))
            return at;
        ++at;
    }
}

} // namespace

QByteArray capAttributes(const QByteArray& page, int maxAttributes)
{
    const char* data = page.constData();
    const int length = page.size();
    QByteArray out;
    int copied = 0;
    int at = 0;
    while (at < length) {
        const void* lt = std::memchr(data + at, '<', size_t(length - at));
        if (!lt)
            break;
        at = int(static_cast<const char*>(lt) - data);
        if (at + 3 < length && data[at + 1] == '!' && data[at + 2] == '-' && data[at + 3] == '-') {
            const int close = page.indexOf("-->", at + 4);
            at = close < 0 ? length : close + 3;
            continue;
        }
        if (at + 1 >= length || !isAsciiLetter(data[at + 1])) {
            ++at; // an end tag, a declaration or a plain "<": no attributes are read from it
            continue;
        }
        int pos = at + 1;
        while (pos < length && !isSpace(data[pos]) && data[pos] != '>' && data[pos] != '/')
            ++pos;
        const QByteArray name = QByteArray(data + at + 1, pos - at - 1).toLower();

        int count = 0;
        int cut = -1;
        bool selfClosing = false;
        while (pos < length) {
            while (pos < length && isSpace(data[pos]))
                ++pos;
            if (pos >= length)
                break;
            if (data[pos] == '>') {
                ++pos;
                break;
            }
            if (data[pos] == '/') {
                if (pos + 1 < length && data[pos + 1] == '>') {
                    selfClosing = true;
                    pos += 2;
                    break;
                }
                ++pos;
                continue;
            }
            if (count++ == maxAttributes)
                cut = pos;
            if (data[pos] == '"' || data[pos] == '\'') {
                pos = skipValue(data, pos, length);
            } else {
                while (pos < length && !isSpace(data[pos]) && data[pos] != '=' && data[pos] != '>' && data[pos] != '/')
                    ++pos;
            }
            int next = pos;
            while (next < length && isSpace(data[next]))
                ++next;
            if (next < length && data[next] == '=') {
                ++next;
                while (next < length && isSpace(data[next]))
                    ++next;
                pos = skipValue(data, next, length);
            }
        }
        if (cut >= 0) {
            out.reserve(length);
            out.append(data + copied, cut - copied);
            out.append(selfClosing ? "/>" : ">");
            copied = pos;
        }
        at = pos;
        if (name == "script" || name == "style")
            at = endOfRawText(data, at, length, name);
    }
    if (copied == 0)
        return {};
    out.append(data + copied, length - copied);
    return out;
}

namespace {

// True when the text at `at` lies inside the open tag of one of the named elements: the nearest
// "<" before it opens one of them and no ">" closes that tag first. The sign-in link of the page
// header carries "openid.return_to" too, inside an <a> tag.
bool insideTag(const char* data, int at, std::initializer_list<const char*> names)
{
    int lt = at - 1;
    while (lt >= 0 && data[lt] != '<') {
        if (data[lt] == '>')
            return false;
        --lt;
    }
    if (lt < 0)
        return false;
    auto nameIs = [&](const char* name) {
        int i = lt + 1;
        for (const char* c = name; *c; ++c, ++i) {
            if (i >= at || (data[i] | 0x20) != *c)
                return false;
        }
        return i < at && (data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r' || data[i] == '/');
    };
    for (const char* name : names) {
        if (nameIs(name))
            return true;
    }
    return false;
}

bool anyInsideTag(const QByteArray& bytes, const char* needle, std::initializer_list<const char*> names)
{
    const int size = int(qstrlen(needle));
    for (int at = bytes.indexOf(needle); at >= 0; at = bytes.indexOf(needle, at + size)) {
        if (insideTag(bytes.constData(), at, names))
            return true;
    }
    return false;
}

QByteArray beforeNul(const QByteArray& page)
{
    const int nul = page.indexOf('\0');
    return QByteArray::fromRawData(page.constData(), nul < 0 ? page.size() : nul);
}

// The walls' marks. Captcha and sign-in forms are found in one pass over the forms of the page
// (which the robot check has always cost); the sign-in field and the 404 links only where the bytes
// carry them, so that an ordinary page costs no further pass over its nodes.
const char* const kCaptchaAction = "/errors/validateCaptcha";
const QString kWallForms = QStringLiteral("//form[contains(@action, '/errors/validateCaptcha') or "
                                          "contains(@action, '/ap/signin') or contains(@action, 'openid.return_to')]");
const QString kSignInField = QStringLiteral("//input[@name='openid.return_to']");
const QString kNotFoundLink = QStringLiteral("//a[contains(@href, 'ref=cs_404')]");
const QString kNotFoundTitle = QStringLiteral("/html/head/title[normalize-space() = 'Page Not Found']");
// The error pages' marks: the robot 503's comment, the 500/503 pages' own links, the product
// page's "sorry" block. Titles are read apart (see isErrorTitle).
const char* const kRobotComment = "To discuss automated access to Amazon data";
const QString kErrorMarks = QStringLiteral("//comment()[contains(., 'To discuss automated access to Amazon data')] | "
                                           "//a[contains(@href, 'ref=cs_503')] | //*[@id='dpSorryPage']");
const QString kTitle = QStringLiteral("/html/head/title");

bool hasErrorHint(const QByteArray& bytes)
{
    return bytes.contains(kRobotComment) || bytes.contains("ref=cs_503") || bytes.contains("dpSorryPage") ||
           bytes.contains("ent wrong") || bytes.contains("ent Wrong") || bytes.contains("ENT WRONG");
}

// "Something went wrong", "Sorry! Something went wrong!", "Sorry, something went wrong on our
// end." as a whole title; a product that only has the words in its name is no error page.
bool isErrorTitle(const QString& title)
{
    QString text = title.simplified().toLower();
    while (text.endsWith(QLatin1Char('!')) || text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.startsWith(QLatin1String("sorry"))) {
        text.remove(0, 5);
        while (!text.isEmpty() && (text.front() == QLatin1Char('!') || text.front() == QLatin1Char(',') ||
                                   text.front() == QLatin1Char(' ')))
            text.remove(0, 1);
    }
    return text == QLatin1String("something went wrong") || text == QLatin1String("something went wrong on our end");
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

void ensureLibxmlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

int XPathResult::size() const
{
    if (!m_object || !m_object->nodesetval || !m_object->nodesetval->nodeTab)
        return 0;
    return m_object->nodesetval->nodeNr;
}

xmlNodePtr XPathResult::node(int i) const
{
    if (i < 0 || i >= size())
        return nullptr;
    return m_object->nodesetval->nodeTab[i];
}

WallHints wallHints(const QByteArray& page)
{
    const QByteArray bytes = beforeNul(page);
    WallHints hints;
    hints.captcha = bytes.contains(kCaptchaAction);
    hints.signIn =
        anyInsideTag(bytes, "openid.return_to", {"form", "input"}) || anyInsideTag(bytes, "/ap/signin", {"form"});
    hints.notFound = bytes.contains("ref=cs_404") || bytes.contains("Page Not Found");
    hints.error = hasErrorHint(bytes);
    return hints;
}

HtmlDocument::HtmlDocument(const QByteArray& page)
{
    ensureLibxmlInitialised();
    // The page ends at its first NUL, wherever the byte array ends.
    const int nul = page.indexOf('\0');
    const int length = nul < 0 ? page.size() : nul;
    if (length <= 0)
        return;
    const QByteArray bytes = beforeNul(page);
    m_signInFieldHint = anyInsideTag(bytes, "openid.return_to", {"input"});
    m_notFoundLinkHint = bytes.contains("ref=cs_404");
    m_errorHint = hasErrorHint(bytes);
    // libxml2 checks each attribute against every earlier one of its element: one element with half
    // a million attributes keeps it busy for minutes. No storefront element comes near the cap.
    const QByteArray capped = capAttributes(bytes, kMaxAttributesPerElement);
    const QByteArray& parsed = capped.isNull() ? bytes : capped;
    m_doc.reset(htmlReadMemory(parsed.constData(), parsed.size(), "", "utf-8", kHtmlOptions));
    if (!m_doc)
        return;
    if (xmlNodePtr root = xmlDocGetRootElement(m_doc.get()))
        pruneDeeperThan(root, kMaxDepth);
    // Numbers every element in document order, once: without it each comparison of two nodes (the
    // sort of every node set an expression returns, the earliest of a result's texts) walks the
    // tree between them, so a page of many results costs far more than its size.
    xmlXPathOrderDocElems(m_doc.get());
    m_ctx.reset(xmlXPathNewContext(m_doc.get()));
    if (m_ctx)
        m_ctx->error = ignoreXPathError;
}

XPathResult HtmlDocument::eval(const QString& expression) const
{
    if (!m_ctx)
        return {};
    const QByteArray utf8 = expression.toUtf8();
    m_ctx->node = reinterpret_cast<xmlNodePtr>(m_doc.get());
    return XPathResult(xmlXPathEval(reinterpret_cast<const xmlChar*>(utf8.constData()), m_ctx.get()));
}

XPathResult HtmlDocument::eval(xmlNodePtr node, const QString& expression) const
{
    if (!m_ctx || !node)
        return {};
    const QByteArray utf8 = expression.toUtf8();
    return XPathResult(xmlXPathNodeEval(node, reinterpret_cast<const xmlChar*>(utf8.constData()), m_ctx.get()));
}

bool HtmlDocument::isCaptcha() const
{
    return eval(QStringLiteral("//form[contains(@action, '/errors/validateCaptcha')]")).size() > 0;
}

namespace {

QString actionOf(xmlNodePtr form)
{
    return nodeText(reinterpret_cast<xmlNodePtr>(xmlHasProp(form, BAD_CAST "action")));
}

} // namespace

bool HtmlDocument::isSignIn() const
{
    // Only forms and form fields count: every storefront page links to /ap/signin?openid.return_to=...
    const XPathResult forms = eval(kWallForms);
    for (int i = 0; i < forms.size(); ++i) {
        if (!actionOf(forms.node(i)).contains(QLatin1String(kCaptchaAction)))
            return true;
    }
    return m_signInFieldHint && eval(kSignInField).size() > 0;
}

bool HtmlDocument::isNotFound() const
{
    return eval(kNotFoundTitle).size() > 0 || (m_notFoundLinkHint && eval(kNotFoundLink).size() > 0);
}

PageState HtmlDocument::wall() const
{
    // One pass over the forms tells the robot check (which wins) from a sign-in form.
    const XPathResult forms = eval(kWallForms);
    bool signInForm = false;
    for (int i = 0; i < forms.size(); ++i) {
        if (actionOf(forms.node(i)).contains(QLatin1String(kCaptchaAction)))
            return PageState::Captcha;
        signInForm = true;
    }
    if (signInForm || (m_signInFieldHint && eval(kSignInField).size() > 0))
        return PageState::SignIn;
    if (isNotFound())
        return PageState::NotFound;
    if (isError())
        return PageState::Error;
    return PageState::Ok;
}

bool HtmlDocument::isError() const
{
    // An ordinary page carries none of the marks in its bytes and costs no further pass.
    if (!m_errorHint)
        return false;
    if (eval(kErrorMarks).size() > 0)
        return true;
    const std::optional<QString> title = firstNodeText(eval(kTitle));
    return title && isErrorTitle(*title);
}

PageState HtmlDocument::state() const
{
    if (!hasDocument())
        return PageState::DocumentFailed;
    if (!hasContext())
        return PageState::ContextFailed;
    return wall();
}

PageState listState(const XPathResult& list)
{
    if (!list.exists())
        return PageState::ListMissing;
    if (list.size() == 0)
        return PageState::NoResults;
    return PageState::Ok;
}

QDateTime parseTime(const ParseContext& ctx)
{
    return ctx.now.isValid() ? ctx.now : QDateTime::currentDateTime();
}

QString nodeText(xmlNodePtr node)
{
    if (!node)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

std::optional<QString> firstNodeText(const XPathResult& result)
{
    if (result.size() < 1)
        return std::nullopt;
    return nodeText(result.node(0));
}

QStringList allNodeTexts(const XPathResult& result)
{
    QStringList texts;
    const int n = result.size();
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts << nodeText(result.node(i));
    return texts;
}

std::optional<QString> fillTemplate(const QString& expressionTemplate, const QString& value)
{
    const QString placeholder = QStringLiteral("%s");
    const int at = expressionTemplate.indexOf(placeholder);
    if (at < 1 || expressionTemplate.indexOf(placeholder, at + 2) >= 0)
        return std::nullopt;
    const int closing = at + placeholder.size();
    if (closing >= expressionTemplate.size())
        return std::nullopt;
    const QChar open = expressionTemplate.at(at - 1);
    if ((open != QLatin1Char('\'') && open != QLatin1Char('"')) || expressionTemplate.at(closing) != open)
        return std::nullopt;
    const QChar other = open == QLatin1Char('\'') ? QLatin1Char('"') : QLatin1Char('\'');

    QChar quote = open;
    if (value.contains(open)) {
        if (value.contains(other))
            return std::nullopt; // an XPath 1.0 literal cannot hold both kinds
        quote = other;
    }
    QString filled = expressionTemplate.left(at - 1);
    filled += quote;
    filled += value;
    filled += quote;
    filled += expressionTemplate.midRef(closing + 1);
    return filled;
}

QString simplified(const QString& text)
{
    return text.simplified();
}

QString trimmed(const QString& text)
{
    return text.trimmed();
}

QString commasRemoved(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char(','));
    return out;
}

QStringList split(const QString& text, const QString& separator, bool keepEmpty)
{
    if (separator.isEmpty())
        return keepEmpty || !text.isEmpty() ? QStringList{text} : QStringList{};
    return text.split(separator, keepEmpty ? Qt::KeepEmptyParts : Qt::SkipEmptyParts, Qt::CaseSensitive);
}

QString splitPart(const QString& text, const QString& separator, int index, bool keepEmpty)
{
    const QStringList parts = split(text, separator, keepEmpty);
    if (index < 0 || index >= parts.size())
        return {};
    return parts.at(index);
}

QString lastSplitPart(const QString& text, const QString& separator, bool keepEmpty)
{
    const QStringList parts = split(text, separator, keepEmpty);
    return parts.isEmpty() ? QString() : parts.last();
}

quint64 unsignedNumber64(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return 0;
    quint64 value = 0;
    for (const QChar c : digits) {
        if (!isDigit(c))
            return 0;
        const quint64 d = static_cast<quint64>(c.unicode() - '0');
        if (value > (std::numeric_limits<quint64>::max() - d) / 10)
            return 0;
        value = value * 10 + d;
    }
    return value;
}

quint32 unsignedNumber(const QString& text)
{
    const quint64 value = unsignedNumber64(text);
    return value > std::numeric_limits<quint32>::max() ? 0 : static_cast<quint32>(value);
}

double decimalNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

float decimalNumberF(const QString& text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok && std::isfinite(value) ? value : 0.0f;
}

bool extractPrice(const QString& text, double& price)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (isDigit(c) || c == QLatin1Char('.'))
            kept += c;
    }
    if (kept.isEmpty())
        return false;
    bool ok = false;
    const double value = kept.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    price = value;
    return true;
}

bool usesDecimalComma(const QString& siteCode)
{
    static const QStringList sites = {QStringLiteral("BR"), QStringLiteral("DE"), QStringLiteral("ES"),
                                      QStringLiteral("FR"), QStringLiteral("IT"), QStringLiteral("NL"),
                                      QStringLiteral("PL"), QStringLiteral("SE"), QStringLiteral("TR")};
    return sites.contains(siteCode);
}

QString normalizeScoreText(const QString& number, const QString& siteCode)
{
    if (!usesDecimalComma(siteCode) || number.count(QLatin1Char(',')) != 1)
        return number;
    QString out = number;
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

QString normalizePriceText(const QString& text, const QString& siteCode)
{
    if (!usesDecimalComma(siteCode))
        return text;
    // The thousands gap of "1 234,56" (often a no-break space) goes on every such site.
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isSpace() && !out.isEmpty() && isDigit(out.back())) {
            int j = i;
            while (j < n && text.at(j).isSpace())
                ++j;
            if (j < n && isDigit(text.at(j))) {
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    const int lastComma = out.lastIndexOf(QLatin1Char(','));
    const int lastDot = out.lastIndexOf(QLatin1Char('.'));
    if (lastComma > lastDot) {
        // "1.234,56 €": dots group thousands, the comma is the decimal point
        out.remove(QLatin1Char('.'));
        out.replace(QLatin1Char(','), QLatin1Char('.'));
        return out;
    }
    if (lastComma < 0 && lastDot >= 0) {
        // "1.234 €" groups thousands; "€2.95" (the storefront in English) already has a decimal point
        int digitsAfter = 0;
        for (int i = lastDot + 1; i < out.size() && isDigit(out.at(i)); ++i)
            ++digitsAfter;
        if (digitsAfter == 3)
            out.remove(QLatin1Char('.'));
    }
    return out;
}

quint64 countNumber(const QString& text, const QString& siteCode)
{
    QString digits = commasRemoved(simplified(text));
    if (usesDecimalComma(siteCode)) {
        // "92.284" and "1 234" are counts in thousands there; a count never has a fraction.
        static const QRegularExpression thousands(QStringLiteral("(?<=\\d)[.\\s\\x{202F}](?=\\d{3}(?!\\d))"));
        digits.remove(thousands);
    }
    return unsignedNumber64(digits);
}

} // namespace parsers
