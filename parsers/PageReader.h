#pragma once

// The product page's expressions, answered from one walk over the tree made up front.

#include "parsers/Toolkit.h"

#include <QHash>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <vector>

namespace parsers {

// Evaluates the page's expressions. A product page is large and most expressions scan the whole
// document, so two shapes are answered from one walk over the tree made up front:
//   "//TAG[@id='ID']REST" becomes "id('ID')[self::TAG]REST" when at most one element carries ID
//     (the document's own id table then finds the same element without a scan), and its first
//     node is REST's earliest from the elements carrying ID when there are several;
//   the first node of "//TAG[contains(text(),'L')]TAIL", "//li//*[contains(text(),'L')]TAIL" and
//     "//li/b[contains(text(),'L')]TAIL" is found among the elements whose first text child holds L.
// Both give the node set, or the first node, that the expression as written gives; literal mode
// evaluates every expression as written.
class PageReader
{
public:
    PageReader(const HtmlDocument& doc, bool literal) : m_doc(doc), m_literal(literal)
    {
        if (!m_literal)
            index();
    }

    XPathResult eval(const QString& expression) const
    {
        if (m_literal)
            return m_doc.eval(expression);
        QStringList parts = expression.split(QLatin1Char('|'));
        for (QString& part : parts)
            part = withIdShortcut(part);
        return m_doc.eval(parts.join(QLatin1Char('|')));
    }

    const HtmlDocument& document() const { return m_doc; }

    // firstNodeText of the expression.
    std::optional<QString> first(const QString& expression) const
    {
        if (m_literal)
            return firstNodeText(m_doc.eval(expression));
        xmlNodePtr best = nullptr;
        for (const QString& part : expression.split(QLatin1Char('|'))) {
            const xmlNodePtr node = firstOfPart(part);
            if (node && (!best || xmlXPathCmpNodes(node, best) == 1))
                best = node;
        }
        if (!best)
            return std::nullopt;
        return nodeText(best);
    }

    // allNodeTexts of the expression. "//TAG[contains(text(),'L')]TAIL" and its li shapes are
    // evaluated from the elements whose first text holds L, the nodes merged in document order:
    // a label no element holds costs no scan of the page.
    QStringList all(const QString& expression) const
    {
        const QRegularExpressionMatch m = matchByText(expression);
        if (m_literal || !m.hasMatch())
            return allNodeTexts(eval(expression));
        const std::vector<xmlNodePtr> starts = textStarts(m);
        constexpr size_t kMaxStarts = 64;
        if (starts.size() > kMaxStarts)
            return allNodeTexts(m_doc.eval(expression));
        std::vector<xmlNodePtr> nodes;
        for (const xmlNodePtr start : starts) {
            const XPathResult result = m_doc.eval(start, QLatin1Char('.') + m.captured(3));
            for (int i = 0; i < result.size(); ++i)
                nodes.push_back(result.node(i));
        }
        std::sort(nodes.begin(), nodes.end(), [](xmlNodePtr a, xmlNodePtr b) { return xmlXPathCmpNodes(a, b) == 1; });
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        QStringList texts;
        for (const xmlNodePtr node : nodes)
            texts << nodeText(node);
        return texts;
    }

private:
    struct TextOwner
    {
        xmlNodePtr element;
        const char* firstText; // content of the element's first text child
        bool belowLi;          // some ancestor is an li
        bool childOfLi;
    };

    static bool isLi(xmlNodePtr node)
    {
        return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST "li");
    }

    void visit(xmlNodePtr element, int liDepth)
    {
        for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
            // The id table also takes the name attribute of an anchor.
            const bool isId = xmlStrEqual(attr->name, BAD_CAST "id");
            const bool idLike =
                isId || (xmlStrEqual(attr->name, BAD_CAST "name") && xmlStrEqual(element->name, BAD_CAST "a"));
            if (!idLike)
                continue;
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
            if (value) {
                const QByteArray key(reinterpret_cast<const char*>(value));
                ++m_idCounts[key];
                if (isId)
                    m_idElements[key].append(element);
                xmlFree(value);
            }
        }
        for (xmlNodePtr child = element->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                const char* text = child->content ? reinterpret_cast<const char*>(child->content) : "";
                m_textOwners.push_back({element, text, liDepth > 0, isLi(element->parent)});
                break;
            }
        }
    }

    // One walk in document order, without recursion (pages may nest deeply).
    void index()
    {
        const xmlNodePtr root = m_doc.eval(QStringLiteral("/")).node(0);
        if (!root)
            return;
        int liDepth = 0;
        xmlNodePtr node = root->children;
        while (node) {
            if (node->type == XML_ELEMENT_NODE) {
                visit(node, liDepth);
                if (node->children) {
                    if (isLi(node))
                        ++liDepth;
                    node = node->children;
                    continue;
                }
            }
            while (node && node != root && !node->next) {
                node = node->parent;
                if (node != root && isLi(node))
                    --liDepth;
            }
            node = (node && node != root) ? node->next : nullptr;
        }
    }

    static QRegularExpressionMatch matchById(const QString& part)
    {
        static const QRegularExpression byId(QStringLiteral("^//([A-Za-z][A-Za-z0-9]*)\\[@id='([^']+)'\\](.*)$"));
        return byId.match(part);
    }

    // "//TAG[@id='ID']REST" of a match of matchById as "id('ID')[self::TAG]REST".
    static QString idExpression(const QRegularExpressionMatch& m)
    {
        return QStringLiteral("id('%1')[self::%2]%3").arg(m.captured(2), m.captured(1), m.captured(3));
    }

    QString withIdShortcut(const QString& part) const
    {
        const QRegularExpressionMatch m = matchById(part);
        if (!m.hasMatch() || m_idCounts.value(m.captured(2).toUtf8()) > 1)
            return part;
        return idExpression(m);
    }

    // The earliest first node of `tail` evaluated from each start; the expression as written when
    // there are so many starts that evaluating from each could cost more than one scan.
    xmlNodePtr earliest(const std::vector<xmlNodePtr>& starts, const QString& tail, const QString& part) const
    {
        constexpr size_t kMaxStarts = 64;
        if (starts.size() > kMaxStarts)
            return m_doc.eval(part).node(0);
        xmlNodePtr best = nullptr;
        for (const xmlNodePtr start : starts) {
            const xmlNodePtr node = m_doc.eval(start, tail).node(0);
            if (node && (!best || xmlXPathCmpNodes(node, best) == 1))
                best = node;
        }
        return best;
    }

    // First node of "//TAG[@id='ID']REST": one id-table lookup when ID is unique, else REST from
    // each element that carries ID.
    xmlNodePtr firstById(const QRegularExpressionMatch& m, const QString& part) const
    {
        const QByteArray id = m.captured(2).toUtf8();
        if (m_idCounts.value(id) <= 1)
            return m_doc.eval(idExpression(m)).node(0);
        const QByteArray tagName = m.captured(1).toUtf8();
        std::vector<xmlNodePtr> starts;
        for (const xmlNodePtr element : m_idElements.value(id)) {
            if (xmlStrEqual(element->name, reinterpret_cast<const xmlChar*>(tagName.constData())))
                starts.push_back(element);
        }
        return earliest(starts, QLatin1Char('.') + m.captured(3), part);
    }

    static QRegularExpressionMatch matchByText(const QString& part)
    {
        static const QRegularExpression byText(
            QStringLiteral("^//(li//\\*|li/b|[A-Za-z][A-Za-z0-9]*)\\[contains\\(text\\(\\), ?'([^']+)'\\)\\](/.*)$"));
        return byText.match(part);
    }

    xmlNodePtr firstOfPart(const QString& part) const
    {
        const QRegularExpressionMatch m = matchByText(part);
        if (!m.hasMatch()) {
            const QRegularExpressionMatch idMatch = matchById(part);
            return idMatch.hasMatch() ? firstById(idMatch, part) : m_doc.eval(part).node(0);
        }
        return earliest(textStarts(m), QLatin1Char('.') + m.captured(3), part);
    }

    // The elements of a matchByText match's step whose first text holds its label, in document order.
    std::vector<xmlNodePtr> textStarts(const QRegularExpressionMatch& m) const
    {
        const QString step = m.captured(1);
        const QByteArray label = m.captured(2).toUtf8();
        const QByteArray tagName = step.toUtf8();
        std::vector<xmlNodePtr> starts;
        for (const TextOwner& owner : m_textOwners) {
            bool shape;
            if (step == QLatin1String("li//*"))
                shape = owner.belowLi;
            else if (step == QLatin1String("li/b"))
                shape = owner.childOfLi && xmlStrEqual(owner.element->name, BAD_CAST "b");
            else
                shape = xmlStrEqual(owner.element->name, reinterpret_cast<const xmlChar*>(tagName.constData()));
            if (shape && std::strstr(owner.firstText, label.constData()))
                starts.push_back(owner.element);
        }
        return starts;
    }

    const HtmlDocument& m_doc;
    const bool m_literal;
    QHash<QByteArray, int> m_idCounts;                   // id attributes and anchor names
    QHash<QByteArray, QVector<xmlNodePtr>> m_idElements; // id attributes only, document order
    std::vector<TextOwner> m_textOwners;
};

} // namespace parsers
