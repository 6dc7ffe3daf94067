#pragma once

#include "parsers/Toolkit.h"

#include <QString>
#include <QVector>

#include <initializer_list>
#include <optional>

namespace parsers {

// Which elements a whole-page expression starts from: "//tag[@attribute='text']" (exact) or
// "//tag[contains(@attribute,'text')]", or "//tag[@attribute]" without a text.
struct ElementTest
{
    const char* tag;
    const char* attribute;
    const char* text = nullptr;
    bool exact = false;
};

// The elements of a page that each of a few tests accepts, found in one walk of the document in
// document order. A page's expressions each evaluated from the root walk the whole page once
// apiece; read from the elements found here they only walk the elements' own subtrees.
class ElementIndex
{
public:
    ElementIndex(const HtmlDocument& doc, std::initializer_list<ElementTest> tests);

    // The elements test `which` accepted, in document order.
    const QVector<xmlNodePtr>& elements(int which) const { return m_found.at(which); }

    // The text of the first node, in document order, that `tail` (a path down from an element,
    // "./a/@href", ".//span/text()") selects from any element of test `which`: what
    // firstNodeText(doc.eval(whole)) gives, `whole` being the test's expression followed by the
    // tail. When one of the elements lies inside another, `whole` itself is evaluated.
    std::optional<QString> firstText(int which, const QString& tail, const QString& whole) const;

private:
    const HtmlDocument& m_doc;
    QVector<QVector<xmlNodePtr>> m_found;
    QVector<bool> m_nested;
};

} // namespace parsers
