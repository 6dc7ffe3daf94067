#include "parsers/ElementIndex.h"

#include <cstring>

namespace parsers {

namespace {

bool accepts(const ElementTest& test, xmlNodePtr node)
{
    if (std::strcmp(reinterpret_cast<const char*>(node->name), test.tag) != 0)
        return false;
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(test.attribute));
    if (!value)
        return false;
    const char* text = reinterpret_cast<const char*>(value);
    const bool ok =
        !test.text || (test.exact ? std::strcmp(text, test.text) == 0 : std::strstr(text, test.text) != nullptr);
    xmlFree(value);
    return ok;
}

bool inside(xmlNodePtr node, xmlNodePtr outer)
{
    for (xmlNodePtr up = node->parent; up; up = up->parent) {
        if (up == outer)
            return true;
    }
    return false;
}

} // namespace

ElementIndex::ElementIndex(const HtmlDocument& doc, std::initializer_list<ElementTest> tests)
    : m_doc(doc), m_found(int(tests.size())), m_nested(int(tests.size()), false)
{
    xmlNodePtr top = doc.documentNode();
    if (!top)
        return;
    // Depth first, children before siblings: document order, without recursion.
    xmlNodePtr node = top->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            int i = 0;
            for (const ElementTest& test : tests) {
                if (accepts(test, node)) {
                    QVector<xmlNodePtr>& found = m_found[i];
                    // Found in document order, and apart so far: an element inside an earlier one
                    // can only be inside the last (any found between would be inside it too).
                    if (!found.isEmpty() && !m_nested[i])
                        m_nested[i] = inside(node, found.last());
                    found.append(node);
                }
                ++i;
            }
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node && !node->next && node != top)
            node = node->parent;
        if (!node || node == top)
            break;
        node = node->next;
    }
}

std::optional<QString> ElementIndex::firstText(int which, const QString& tail, const QString& whole) const
{
    if (m_nested.at(which))
        return firstNodeText(m_doc.eval(whole));
    // Elements apart from one another: every node below the first lies before every node below
    // the next, so the first element that selects a node selects the earliest.
    for (xmlNodePtr element : m_found.at(which)) {
        const XPathResult nodes = m_doc.eval(element, tail);
        if (nodes.size() > 0)
            return nodeText(nodes.node(0));
    }
    return std::nullopt;
}

} // namespace parsers
