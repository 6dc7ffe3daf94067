#pragma once

// The libxml2 frame and the text rules shared by every page parser.

#include "parsers/Parsers.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <memory>
#include <optional>

namespace parsers {

// libxml2 is initialised once per process and never cleaned up while the program runs:
// The web engine's library loads the same libxml2 into this process.
void ensureLibxmlInitialised();

class XPathResult
{
public:
    XPathResult() = default;
    explicit XPathResult(xmlXPathObjectPtr object) : m_object(object) {}
    bool exists() const { return m_object != nullptr; }
    int size() const; // nodes in the node set, 0 without one
    xmlNodePtr node(int i) const;
    xmlXPathObjectPtr get() const { return m_object.get(); }

private:
    struct Free
    {
        void operator()(xmlXPathObjectPtr p) const { xmlXPathFreeObject(p); }
    };
    std::unique_ptr<xmlXPathObject, Free> m_object;
};

// What the bytes of a page say about the walls before any document is built. A hint is no verdict:
// only the document tells (HtmlDocument::wall), but without a hint the page is no wall of that kind.
struct WallHints
{
    bool captcha = false;  // "/errors/validateCaptcha" appears
    bool signIn = false;   // "/ap/signin" or "openid.return_to" inside a <form> or <input> tag
    bool notFound = false; // "ref=cs_404" or "Page Not Found" appears
    bool error = false;    // a mark of the storefront's error pages appears (see HtmlDocument::isError)
    bool any() const { return captcha || signIn || notFound || error; }
};
// The bytes before the first NUL are read, as the document reads them.
WallHints wallHints(const QByteArray& page);

// The attributes an element keeps when its page is parsed (storefront elements carry a few dozen).
constexpr int kMaxAttributesPerElement = 256;
// The page with every attribute after the first `maxAttributes` of an element dropped (the tag
// closed right after the last one kept); a null array when no element has more, so that such a
// page is parsed byte for byte as it came. Comments and the raw text of scripts and styles are
// left as they are.
QByteArray capAttributes(const QByteArray& page, int maxAttributes);

// The parsed page and its one XPath context; both freed on every path.
class HtmlDocument
{
public:
    // Parses the bytes before the first NUL as UTF-8, whatever the page declares, with
    // HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NOBLANKS | HTML_PARSE_NONET.
    explicit HtmlDocument(const QByteArray& page);
    bool hasDocument() const { return m_doc != nullptr; }
    bool hasContext() const { return m_ctx != nullptr; }

    XPathResult eval(const QString& expression) const;                  // whole document
    XPathResult eval(xmlNodePtr node, const QString& expression) const; // relative to node
    // The document node, whose children the whole document's expressions start from.
    xmlNodePtr documentNode() const { return reinterpret_cast<xmlNodePtr>(m_doc.get()); }

    // The storefront's robot check: a form whose action contains "/errors/validateCaptcha".
    bool isCaptcha() const;
    // The sign-in page: a form posting to "/ap/signin" or carrying "openid.return_to" in its action,
    // or an "openid.return_to" form field. The "Hello, sign in" link of every page is no wall.
    bool isSignIn() const;
    // The storefront's "page not found" page: its "ref=cs_404" links or its "Page Not Found" title.
    bool isNotFound() const;
    // The storefront's error pages: the robot 503 (its comment "To discuss automated access to
    // Amazon data please contact ..."), the 500/503 pages ("ref=cs_503" links, or a title that
    // says "Something went wrong"), and a product page that failed to load (its #dpSorryPage).
    bool isError() const;
    // Captcha, SignIn, NotFound or Error when the page is one of the storefront's walls, else Ok.
    // The robot check wins over the error marks it carries too.
    PageState wall() const;
    // What every parser checks first: DocumentFailed, ContextFailed, a wall, or Ok to read on.
    PageState state() const;

private:
    bool m_signInFieldHint = false;  // "openid.return_to" inside an <input> tag
    bool m_notFoundLinkHint = false; // "ref=cs_404" in the bytes
    bool m_errorHint = false;        // a mark of the error pages in the bytes
    struct FreeDoc
    {
        void operator()(xmlDocPtr p) const { xmlFreeDoc(p); }
    };
    struct FreeCtx
    {
        void operator()(xmlXPathContextPtr p) const { xmlXPathFreeContext(p); }
    };
    std::unique_ptr<xmlDoc, FreeDoc> m_doc;
    std::unique_ptr<xmlXPathContext, FreeCtx> m_ctx;
};

// An item list: ListMissing without a result object, NoResults without a node, else Ok.
PageState listState(const XPathResult& list);

// The time the rows of one parse carry: the context's when set, else the current time.
QDateTime parseTime(const ParseContext& ctx);

// A row read from a page: status 1, created and updated at `now`.
template <class Item> void stampRead(Item& item, const QDateTime& now)
{
    item.status = 1;
    item.create_time = now;
    item.update_time = now;
}

// Content of a node as UTF-8 text (attribute value, text, or concatenated descendant text).
QString nodeText(xmlNodePtr node);
// Text of the first node of a result, or nothing when the result has no node.
std::optional<QString> firstNodeText(const XPathResult& result);
// Texts of every node in document order.
QStringList allNodeTexts(const XPathResult& result);

// Fills the one "%s" of an expression template with a value taken from the page. The value is
// placed inside a quoted literal: the quote character of the template is swapped for the other
// kind when the value holds it; a value holding both kinds gives nothing (the expression is skipped).
std::optional<QString> fillTemplate(const QString& expressionTemplate, const QString& value);

// Text rules. Whitespace is Unicode whitespace, the no-break space included.
QString simplified(const QString& text);
QString trimmed(const QString& text);
QString commasRemoved(const QString& text);
QStringList split(const QString& text, const QString& separator, bool keepEmpty = false);
// Part `index` of a split, or "" when there are fewer parts (nothing reads past a list).
QString splitPart(const QString& text, const QString& separator, int index, bool keepEmpty = false);
QString lastSplitPart(const QString& text, const QString& separator, bool keepEmpty = false);
quint32 unsignedNumber(const QString& text);
quint64 unsignedNumber64(const QString& text);
double decimalNumber(const QString& text);
float decimalNumberF(const QString& text);

// Keeps "0"-"9" and "."; stores the number and returns true when what is left converts.
bool extractPrice(const QString& text, double& price);

// The storefronts that write decimal commas: BR, DE, ES, FR, IT, NL, PL, SE, TR.
bool usesDecimalComma(const QString& siteCode);
// On those sites a price text loses the white space between two digits; then, when a "," comes
// after the last ".", every "." is removed and every "," becomes "." ("1.234,56 €" -> "1234.56 €");
// without a "," a "." followed by exactly three digits groups thousands and is removed, while a
// text already written with a decimal point ("€2.95", the storefront shown in English) stays.
// On the other sites the text is returned unchanged.
QString normalizePriceText(const QString& text, const QString& siteCode);
// A score ("4,7" of "4,7 de 5 estrelas") is a decimal number: on those sites the one "," of its
// number is the decimal point and becomes "."; any other text is returned unchanged.
QString normalizeScoreText(const QString& number, const QString& siteCode);
// A count or rank as the storefront writes it: commas removed, and on the decimal-comma sites a
// "." or space followed by exactly three digits is a thousands mark ("92.284" -> 92284).
quint64 countNumber(const QString& text, const QString& siteCode);

} // namespace parsers
