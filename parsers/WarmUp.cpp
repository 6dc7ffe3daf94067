/*
 * Builds a made-up search results page in memory, with the bulk and markup of a storefront page,
 * as input for a parse. The page is one byte array that goes by reference through helpers, each
 * appending its piece, so the order of calls is the order of the document. Some tags stay open
 * across calls: the head step opens html and body and the tail step closes them, while the cards
 * go inside a list element opened and closed between the two. Texts and numbers come from literals
 * and loop counters, with no clock, random source or input, so repeated calls give the same bytes.
 */
#include "parsers/WarmUp.h"

namespace parsers {

namespace {

// Returns a QByteArray rather than an int because the pages are built with "+" on string literals:
// a literal plus an int would move the pointer instead of appending digits.
QByteArray number(int value)
{
    return QByteArray::number(value);
}

// Pads the number to four digits, so result 7 gives "B0WARM0007", ten characters long.
// rightJustified does not cut longer numbers: 10000 would give eleven characters.
QByteArray asinOf(int result)
{
    return QByteArray("B0WARM") + QByteArray::number(result).rightJustified(4, '0');
}

// What a storefront page carries besides its results: styles and scripts, mostly one text node
// each, but a large share of the bytes.
void appendHead(QByteArray& page)
{
    // The title and the rest of the page hold none of the strings wallHints() looks for, and there
    // is no form element. HtmlDocument::wall() therefore answers Ok and a parser reads on to the
    // results; new text added here has to keep it that way.
    page += "<!DOCTYPE html>\n<html lang=\"en-us\"><head><meta charset=\"utf-8\"><title>Results: sneakers</title>\n";
    page += "<style type=\"text/css\">\n";
    // The remainders have different periods, so neighbouring rules differ while the text stays
    // reproducible. Rule 40 gets section 3, a margin of 1px and a padding of 5px.
    for (int i = 0; i < 900; ++i) {
        page += ".s-warm-rule-" + number(i) + " .a-section-" + number(i % 37) + " > .a-row { margin: 0 0 " +
                number(i % 13) + "px 0; padding: " + number(i % 7) + "px; line-height: 1.4em; color: #0F1111; }\n";
    }
    page += "</style>\n";
    // 36 blocks of 100 lines make 3600 assignments. The script text holds no "<", so
    // endOfRawText() gets from the start of a block to its closing tag in one search.
    for (int block = 0; block < 36; ++block) {
        page += "<script type=\"text/javascript\">\n";
        for (int i = 0; i < 100; ++i) {
            // With i below 100, block * 100 + i gives each line its own number, from 0 to 3599.
            page += "  window.warmSlot" + number(block) + "_" + number(i) +
                    " = { widget: 'search-results', index: " + number(i) + ", weblab: 'WARM_" +
                    number(block * 100 + i) + "', enabled: true };\n";
        }
        page += "</script>\n";
    }
    // The body stays open here; appendTail() closes it together with html.
    page += "<link rel=\"stylesheet\" href=\"/styles/search.css\"></head>\n<body class=\"a-m-us a-aui_72554-c\">\n";
}

// The navigation bar and the filters on the left: a few hundred links.
void appendNavigation(QByteArray& page)
{
    // The list opened at the end of this piece is closed after the loop, along with the nav-belt
    // div.
    page += "<div id=\"nav-belt\"><div class=\"nav-left\"><a href=\"/\" class=\"nav-logo-link\" aria-label=\"Home\">"
            "<span class=\"nav-sprite nav-logo-base\"></span></a></div><ul class=\"nav-main\">";
    for (int i = 0; i < 200; ++i) {
        // Ampersands in links are written as "&amp;" because this is HTML source. The parser turns
        // them back, so an expression reading href sees a plain "&". The node numbers run from
        // 2000000 to 2003383 in steps of 17.
        page += "<li class=\"nav-item nav-item-" + number(i) +
                "\"><a class=\"nav-a nav-a-2\" href=\"/b/?node=" + number(2000000 + i * 17) + "&amp;ref_=nav_cs_" +
                number(i) + "\" data-csa-c-type=\"link\" data-csa-c-slot-id=\"nav_cs_" + number(i) +
                "\"><span class=\"nav-a-content\">"
                "Department " +
                number(i) + "</span></a></li>";
    }
    page += "</ul></div>\n<div id=\"s-refinements\" class=\"a-section a-spacing-none\">";
    // 16 groups of 16 choices give 256 filter links, each with its own checkbox, label and nested
    // spans: many small nodes, where the head has few large ones.
    for (int group = 0; group < 16; ++group) {
        page +=
            "<div class=\"a-section a-spacing-none\"><span class=\"a-size-base a-color-base puis-bold-weight-text\">"
            "Filter " +
            number(group) + "</span></div><ul class=\"a-unordered-list a-nostyle a-vertical a-spacing-medium\">";
        for (int i = 0; i < 16; ++i) {
            // The same pair of numbers is written in two ways: group 3, choice 5 has the id
            // "p_3/5", but "p_3%3A5" in the link, where the colon is percent-encoded.
            page += "<li id=\"p_" + number(group) + "/" + number(i) +
                    "\" class=\"a-spacing-micro\"><span class=\"a-list-item\">"
                    "<a class=\"a-link-normal s-navigation-item\" tabindex=\"-1\" href=\"/s?k=sneakers&amp;rh=p_" +
                    number(group) + "%3A" + number(i) + "&amp;dc&amp;qid=1650000000&amp;ref=sr_nr_p_" + number(group) +
                    "_" + number(i) +
                    "\"><div class=\"a-checkbox a-checkbox-fancy s-navigation-checkbox aok-float-left\">"
                    "<label><input type=\"checkbox\" name=\"\" value=\"\"><i class=\"a-icon a-icon-checkbox\"></i>"
                    "<span class=\"a-label a-checkbox-label\"></span></label></div><span class=\"a-size-base "
                    "a-color-base\">"
                    "Choice " +
                    number(i) + "</span></a></span></li>";
        }
        page += "</ul>";
    }
    // Closes s-refinements, so that the toolbar and the results line are its siblings. The "1-48
    // of over 20,000" below is fixed text and does not follow the number of cards buildPage()
    // adds.
    page += "</div>\n";
    // Today's toolbar holds no text of its own; the results line is in the breadcrumb's h2.
    page += "<h1 class=\"a-size-base s-desktop-toolbar a-text-normal\"><span class=\"a-declarative\"> </span></h1>\n"
            "<div class=\"a-section a-spacing-none s-breadcrumb-header-text\"><h2 class=\"a-size-base a-text-normal\">"
            "<span>1-48 of over 20,000 results for</span><span> </span><span class=\"a-color-state a-text-bold\">"
            "\"sneakers\"</span></h2></div>\n";
}

// The image of a result, with the sizes a browser chooses from.
void appendImage(QByteArray& page, const QByteArray& asin, const QByteArray& link, int result)
{
    // The product is taken before the remainder, which leaves at most five digits without padding:
    // result 13 gives 102947, then 2947, so the stem is "/images/I/B0WARM0013L2947". The src and
    // the five srcset entries share this stem and differ only in the size suffix. The product fits
    // an int up to result 271181.
    const QByteArray image = "/images/I/" + asin + "L" + number(result * 7919 % 100000);
    // The link goes into the attribute as it comes, so the caller must pass it already escaped for
    // HTML.
    page += "<div class=\"s-product-image-container aok-relative s-text-center s-image-overlay-grey "
            "puis-image-overlay-grey "
            "s-padding-left-small s-padding-right-small puis-spacing-small s-height-equalized puis\">"
            "<span data-component-type=\"s-product-image\" class=\"rush-component\"><a class=\"a-link-normal "
            "s-no-outline\" "
            "href=\"" +
            link + "\"><div class=\"a-section aok-relative s-image-square-aspect\"><img class=\"s-image\" src=\"" +
            image + "._AC_UL320_.jpg\" srcset=\"" + image + "._AC_UL320_.jpg 1x, " + image +
            "._AC_UL480_FMwebp_QL65_.jpg 1.5x, " + image + "._AC_UL640_FMwebp_QL65_.jpg 2x, " + image +
            "._AC_UL800_FMwebp_QL65_.jpg 2.5x, " + image + "._AC_UL960_FMwebp_QL65_.jpg 3x\" alt=\"Running shoe " +
            number(result) + ", breathable mesh\" data-image-index=\"" + number(result) +
            "\" data-image-load=\"\" data-image-latency=\"s-product-image\" "
            "data-image-source-density=\"1\"></div></a></span></div>";
}

// The colours a result comes in, and its delivery lines.
void appendSwatchesAndDelivery(QByteArray& page, const QByteArray& asin, int result)
{
    page += "<div class=\"a-section a-spacing-none a-spacing-top-mini s-color-swatch-container\"><div class=\"a-row\">";
    // The colour is a number below 0xFFFFFF written in hex and padded to six digits. Result 1 with
    // i = 2 gives 131 + 1954 = 2085, hex 825, written "#000825"; without the padding "#825" would
    // be read as a short three-digit colour.
    for (int i = 0; i < 10; ++i) {
        page += "<div class=\"a-section a-spacing-none a-inline-block s-color-swatch-outer-circle\"><a "
                "class=\"a-link-normal "
                "s-color-swatch-link\" href=\"/dp/" +
                asin + "?th=1&amp;psc=1&amp;variant=" + number(i) + "\" aria-label=\"Colour " + number(i) +
                "\"><div class=\"s-color-swatch-inner-circle-fill\" style=\"background-color: #" +
                QByteArray::number((result * 131 + i * 977) % 0xFFFFFF, 16).rightJustified(6, '0') +
                "\"></div></a></div>";
    }
    // The figure runs from 3 to 11 and is independent of the ten swatches above. The two closing
    // divs end the row and the container opened before the loop.
    page += "<span class=\"a-size-mini a-color-secondary\">+" + number(result % 9 + 3) + " colours</span></div></div>";
    // The day stays within 1 to 28: result 27 gives 28 and result 28 starts again at 1.
    page +=
        "<div class=\"a-row a-size-base a-color-secondary s-align-children-center\"><span aria-label=\"FREE delivery\">"
        "<span class=\"a-color-base\">FREE delivery </span><span class=\"a-color-base a-text-bold\">Tue, May " +
        number(result % 28 + 1) +
        "</span></span></div><div class=\"a-row a-size-base a-color-secondary\"><span "
        "aria-label=\"Or fastest delivery tomorrow\"><span class=\"a-color-base\">Or fastest delivery </span><span "
        "class=\"a-color-base a-text-bold\">tomorrow</span></span></div><div class=\"a-row a-size-small\"><span "
        "class=\"a-size-base a-color-secondary\">Ages 8 years and up</span></div>";
}

// The sizes a result is sold in, each with the data a browser's script reads: most of a real
// card's attribute bytes.
void appendVariations(QByteArray& page, const QByteArray& asin, int result)
{
    // This JSON ends up inside a double-quoted attribute, so its own quotes are written as
    // "&quot;". A plain quote would end the attribute early and turn the rest into stray
    // attributes; the parser gives the value back with real quotes.
    QByteArray props = "{&quot;asin&quot;:&quot;" + asin + "&quot;,&quot;dimensions&quot;:[";
    for (int i = 0; i < 40; ++i) {
        // The comma goes before each entry but the first, which keeps the array valid JSON. The
        // choice is wrapped in a QByteArray because two plain literals cannot be added with "+".
        props += QByteArray(i ? "," : "") + "{&quot;name&quot;:&quot;size_name&quot;,&quot;value&quot;:&quot;" +
                 number(5 + i) + "&quot;,&quot;available&quot;:true,&quot;merchant&quot;:&quot;A1WARM" + number(i) +
                 "&quot;,&quot;offer&quot;:&quot;warm%2Boffer%2B" + asin + number(i) + "&quot;}";
    }
    props += "]}";
    // However long props is, it counts as one attribute. No element of the page comes near
    // kMaxAttributesPerElement, so capAttributes() returns a null array and HtmlDocument parses
    // the page's own bytes.
    page += "<div class=\"a-section a-spacing-none s-warm-variations\" data-csa-c-content-id=\"variations-" + asin +
            "\" data-props=\"" + props + "\"><ul class=\"a-unordered-list a-horizontal s-size-list\" role=\"listbox\">";
    // Only 18 options are drawn, sizes 5 to 22, while the JSON above lists 40, sizes 5 to 44.
    for (int i = 0; i < 18; ++i) {
        const QByteArray image = "/images/I/" + asin + "V" + number(i) + "_" + number(result * 31 + i);
        // An option has its own price, 20 + result + i with ".99": result 3 with i = 2 costs
        // 25.99, while the card's main price is 23.13. These prices sit in attributes only, apart
        // from the price spans of the card.
        page += "<li class=\"a-spacing-none s-size-option s-size-option-" + number(i) +
                "\" role=\"option\" data-dimension=\"" + "size_name\" data-value=\"" + number(5 + i) +
                "\" data-price=\"" + number(20 + result + i) +
                ".99\" "
                "data-offer-listing=\"warm%2Boffer%2Blisting%2B" +
                asin + "%2B" + number(i) + "%2Bsize%2B" + number(5 + i) + "\" data-csa-c-item-id=\"amzn1.asin.1." +
                asin + "." + number(i) + "\" aria-label=\"Size " + number(5 + i) + ", $" + number(20 + result + i) +
                ".99\"><span class=\"a-button a-button-toggle s-size-button\"><img "
                "class=\"s-size-image\" src=\"" +
                image + "._SS40_.jpg\" srcset=\"" + image + "._SS40_.jpg 1x, " + image + "._SS60_.jpg 1.5x, " + image +
                "._SS80_.jpg 2x, " + image + "._SS100_.jpg 2.5x, " + image + "._SS120_.jpg 3x\" alt=\"Size " +
                number(5 + i) + "\"></span></li>";
    }
    page += "</ul></div>";
}

// One result card: the older layout (title link inside the h2, small stars, counts in the link's
// text) on odd results, today's (title h2 inside the link, with its label; mini stars; the count in
// the link's label) on even ones, so that the parse goes through the fallbacks too.
void appendResult(QByteArray& page, int result)
{
    // Parity picks the layout, so two neighbouring results cover both.
    const bool today = result % 2 == 0;
    // The period of four crosses sponsorship with the layout: 1 is older and sponsored, 2 today's
    // and unsponsored, 3 older and unsponsored, 4 today's and sponsored. Tying sponsorship to
    // parity as well would leave two of these combinations out.
    const bool sponsored = result % 4 == 0 || result % 4 == 1;
    const QByteArray asin = asinOf(result);
    const QByteArray index = number(result);
    const QByteArray title = "Running Shoe " + index + " for Men and Women, Breathable Mesh Walking Sneaker";
    // A sponsored link carries its target percent-encoded in the url parameter, so the ASIN
    // follows "%2Fdp%2F" there and "/dp/" in a plain link. Both forms are already escaped for
    // HTML, as the helpers that insert them need.
    const QByteArray link = sponsored
                                ? "/sspa/click?ie=UTF8&amp;spc=MToxNjUwMDAwMDAw&amp;sp_csd=d2lkZ2V0&amp;url=%2Fdp%2F" +
                                      asin + "%2Fref%3Dsr_1_" + index + "_sspa&amp;sr=8-" + index
                                : "/Running-Shoe-Breathable/dp/" + asin + "/ref=sr_1_" + index +
                                      "?keywords=sneakers&amp;qid=1650000000&amp;sr=8-" + index;
    // Odd results score 4.x and even ones 3.x: result 7 gives "4.7" and result 10 gives "3.0".
    // Only the texts and labels follow this value; the star icon's class is the same on each card
    // of a layout.
    const QByteArray score = number(3 + result % 2) + "." + number(result % 10);
    // The group after the comma stays within 100 to 999, so it has three digits without padding.
    // Result 25 gives 26 and 100 + 925 % 900 = 125, hence "26,125", which countNumber() reads as
    // 26125.
    const QByteArray count = number(1 + result % 90) + "," + number(100 + result * 37 % 900);
    // The cents run from 10 to 99 and so have two digits: result 5 costs "25.15".
    const QByteArray price = number(20 + result) + "." + number(10 + result % 90);

    // Opens six nested divs that stay open for the rest of the card. Only today's sponsored cards
    // get the AdHolder class; on the older sponsored ones the label and the link are what mark the
    // ad.
    page +=
        "<div role=\"listitem\" data-asin=\"" + asin + "\" data-index=\"" + index + "\" data-uuid=\"" + asin.toLower() +
        "-0000-4000-8000-warm\" data-component-type=\"s-search-result\" class=\"sg-col-4-of-24 sg-col-4-of-12 "
        "s-result-item s-asin sg-col-4-of-16 sg-col s-widget-spacing-small sg-col-4-of-20" +
        QByteArray(today && sponsored ? " AdHolder" : "") + "\" data-component-id=\"" + number(result + 10) +
        "\" data-cel-widget=\"search_result_" + index +
        "\"><div class=\"sg-col-inner\"><div cel_widget_id=\"MAIN-"
        "SEARCH_RESULTS-" +
        index +
        "\" class=\"s-widget-container s-spacing-small s-widget-container-height-small "
        "celwidget slot=MAIN template=SEARCH_RESULTS widgetId=search-results_" +
        index + "\" data-csa-c-pos=\"" + index + "\" data-csa-c-item-id=\"amzn1.asin.1." + asin +
        "\" data-csa-op-log-render=\"\" data-csa-c-type=\"item\">"
        "<div data-component-type=\"s-impression-logger\" data-component-props=\"{&quot;percentageShownToFire&quot;:"
        "&quot;50&quot;,&quot;batchable&quot;:true,&quot;requiredElementSelector&quot;:&quot;.s-image:visible&quot;,"
        "&quot;url&quot;:&quot;/impression/" +
        asin +
        "&quot;}\" class=\"rush-component s-expand-height\">"
        "<div class=\"puis-card-container s-card-container s-overflow-hidden aok-relative puis-include-content-margin "
        "puis s-latency-cf-section puis-card-border\"><div class=\"a-section a-spacing-base\">";
    appendImage(page, asin, link, result);
    // Opens the seventh level, the column that holds the labels, title, rating, price and sizes.
    page += "<div class=\"a-section a-spacing-small puis-padding-left-small puis-padding-right-small\">";
    // The two sponsored labels differ in structure: the older one is a link with the word in a
    // bare span, today's has no link and puts it in a span with a colour class. At most one of
    // them is written for a card.
    if (sponsored && !today)
        page += "<div class=\"a-row a-spacing-micro\"><a aria-label=\"Sponsored ad\" class=\"puis-label-popover\" "
                "href=\"javascript:void(0)\" role=\"button\"><span "
                "class=\"a-declarative\"><span>Sponsored</span></span></a></div>";
    if (sponsored && today)
        page += "<div class=\"a-row a-spacing-micro\"><span class=\"puis-label-popover-default\"><span class=\"a-color-"
                "secondary\">Sponsored</span></span></div>";
    // The badges depend on the number alone, so they fall on both layouts. A multiple of 35 gets
    // this one and the best seller badge below, and a card with neither is the common case.
    if (result % 5 == 0)
        page += "<div class=\"a-row\"><span id=\"" + asin +
                "-amazons-choice-label\" class=\"a-badge\" "
                "aria-labelledby=\"" +
                asin +
                "-amazons-choice\" data-a-badge-type=\"status\"><span class=\"a-badge-label\">"
                "<span class=\"a-badge-text\">Overall Pick</span></span></span></div>";
    if (result % 7 == 0)
        page += "<div class=\"a-row\"><span id=\"" + asin +
                "-best-seller-label\" class=\"a-badge\" "
                "data-a-badge-type=\"status\"><span class=\"a-badge-text\">Best Seller</span></span></div>";
    if (today) {
        // The brand comes in an h2 of its own before the title's, so the first h2 of such a card
        // reads "WarmBrand" and not the title. On a sponsored card the title's aria-label starts
        // with an ad prefix, while the span inside holds the bare title.
        page += "<div class=\"a-section a-spacing-none\"><h2 class=\"a-size-mini s-line-clamp-1\"><span "
                "class=\"a-size-base-"
                "plus a-color-base\">WarmBrand</span></h2></div><a class=\"a-link-normal s-line-clamp-2 s-link-style "
                "a-text-normal\" href=\"" +
                link + "\"><h2 aria-label=\"" + QByteArray(sponsored ? "Sponsored Ad &#8211; " : "") + title +
                "\" class=\"a-size-base-plus a-spacing-none a-color-base a-text-normal\"><span>" + title +
                "</span></h2></a>";
        // The full count is only in the link's label. The visible text is a short form built
        // separately: result 25 has the label "26,125 ratings" but shows "(26.5K)", from which
        // countNumber() would return 0 because of the bracket and the letter.
        page +=
            "<div class=\"a-section a-spacing-none a-spacing-top-micro\"><div class=\"a-row a-size-small\"><a "
            "aria-label=\"" +
            score +
            " out of 5 stars, rating details\" href=\"javascript:void(0)\" role=\"button\" class=\"a-popover-"
            "trigger a-declarative\"><i class=\"a-icon a-icon-star-mini a-star-mini-4-5\"><span class=\"a-icon-alt\">" +
            score + " out of 5 stars</span></i><i class=\"a-icon a-icon-popover\"></i></a><a aria-label=\"" + count +
            " ratings\" class=\"a-link-normal s-underline-text\" href=\"/dp/" + asin +
            "#customerReviews\"><span "
            "aria-hidden=\"true\" class=\"a-size-small puis-normal-weight-text s-underline-text\">(" +
            number(1 + result % 90) + "." + number(result % 10) + "K)</span></a></div></div>";
    } else {
        // The brand heading is absent here, so the card's only h2 is the title's.
        page += "<div class=\"a-section a-spacing-none puis-padding-right-small s-title-instructions-style\"><h2 "
                "class=\"a-size-"
                "mini a-spacing-none a-color-base s-line-clamp-2\"><a class=\"a-link-normal s-underline-text "
                "s-underline-link-text s-link-style a-text-normal\" href=\"" +
                link +
                "\"><span class=\"a-size-base-plus "
                "a-color-base a-text-normal\">" +
                title + "</span></a></h2></div>";
        // Score and count each appear twice, in a span's aria-label and in the text beneath it.
        // The score's label comes first, so the order of the two spans tells them apart.
        page += "<div class=\"a-section a-spacing-none a-spacing-top-micro\"><div class=\"a-row a-size-small\"><span "
                "aria-label=\"" +
                score +
                " out of 5 stars\"><span class=\"a-declarative\"><a href=\"javascript:void(0)\" role=\"button\" "
                "class=\"a-popover-trigger a-declarative\"><i class=\"a-icon a-icon-star-small a-star-small-4-5 "
                "aok-align-bottom\"><span class=\"a-icon-alt\">" +
                score +
                " out of 5 stars</span></i><i class=\"a-icon "
                "a-icon-popover\"></i></a></span></span><span aria-label=\"" +
                count +
                "\"><a class=\"a-link-normal "
                "s-underline-text s-underline-link-text s-link-style\" href=\"/dp/" +
                asin +
                "#customerReviews\"><span "
                "class=\"a-size-base s-underline-text\">" +
                count + "</span></a></span></div></div>";
    }
    // The price is written whole in the hidden span and again in pieces for display. The pieces
    // repeat the formulas behind price, so a change to one has to be made in the other or the card
    // would show two prices.
    page += "<div class=\"a-section a-spacing-none a-spacing-top-small s-price-instructions-style\"><div class=\"a-row "
            "a-size-base "
            "a-color-base\"><a class=\"a-size-base a-link-normal s-underline-text s-underline-link-text s-link-style "
            "a-text-normal\" href=\"" +
            link +
            "\"><span class=\"a-price\" data-a-size=\"xl\" data-a-color=\"base\"><span "
            "class=\"a-offscreen\">$" +
            price +
            "</span><span aria-hidden=\"true\"><span class=\"a-price-symbol\">$</span><span "
            "class=\"a-price-whole\">" +
            number(20 + result) +
            "<span class=\"a-price-decimal\">.</span></span><span "
            "class=\"a-price-fraction\">" +
            number(10 + result % 90) + "</span></span></span></a></div></div>";
    appendSwatchesAndDelivery(page, asin, result);
    appendVariations(page, asin, result);
    // Closes the seven levels left open above: six from the card's opening and one from the text
    // column. The helpers and branches in between close what they open; one div too few here would
    // nest the next card inside this one.
    page += "</div></div></div></div></div></div></div>\n";
}

// Today's pagination (the older one's list is gone), the related searches and the footer.
void appendTail(QByteArray& page)
{
    // The current page and the disabled "Previous" are spans, not links.
    page +=
        "<div class=\"s-pagination-container\" role=\"navigation\"><span class=\"s-pagination-strip\"><span class=\""
        "s-pagination-item s-pagination-previous s-pagination-disabled\" aria-disabled=\"true\">Previous</span><span "
        "class=\"s-pagination-item s-pagination-selected\" aria-label=\"Current page, page 1\">1</span>";
    // Starts at 2 because page 1 is the current one, so the strip ends at page 7 whatever the
    // number of cards.
    for (int i = 2; i <= 7; ++i)
        page += "<a href=\"/s?k=sneakers&amp;page=" + number(i) + "&amp;qid=1650000000&amp;ref=sr_pg_" + number(i) +
                "\" aria-label=\"Go to page " + number(i) + "\" class=\"s-pagination-item s-pagination-button\">" +
                number(i) + "</a>";
    // The "Next" link leads to page 2 like the first numbered link, but with another ref value and
    // its own s-pagination-next class.
    page += "<a href=\"/s?k=sneakers&amp;page=2&amp;qid=1650000000&amp;ref=sr_pg_1\" aria-label=\"Go to next page, "
            "page 2\" "
            "class=\"s-pagination-item s-pagination-next s-pagination-button "
            "s-pagination-separator\">Next</a></span></div>\n";
    page += "<div id=\"navFooter\" class=\"navLeftFooter nav-sprite-v1\"><div class=\"navFooterVerticalColumn "
            "navAccessibility\">";
    // Eight columns of 30 make 240 links. The step of 100 per column is larger than the 30
    // entries, so no two share a nodeId; the last is 500729.
    for (int column = 0; column < 8; ++column) {
        page += "<div class=\"navFooterLinkCol navAccessibility\"><div class=\"navFooterColHead\">Column " +
                number(column) + "</div><ul>";
        for (int i = 0; i < 30; ++i)
            page += "<li class=\"nav_first\"><a href=\"/gp/help/customer/display.html?nodeId=" +
                    number(500000 + column * 100 + i) + "&amp;ref_=footer_" + number(column) + "_" + number(i) +
                    "\" class=\"nav_a\">Help topic " + number(i) + "</a></li>";
        page += "</ul></div>";
    }
    // Ends the two footer divs, then the body and html that appendHead() opened.
    page += "</div></div>\n</body></html>\n";
}

QByteArray buildPage()
{
    QByteArray page;
    // Reserving the expected size plus 64 KiB spares the many small appends from moving a growing
    // buffer again and again. It is no limit: a longer page still grows.
    page.reserve(kWarmUpPageBytes + 64 * 1024);
    appendHead(page);
    appendNavigation(page);
    page += "<div class=\"s-main-slot s-result-list s-search-results sg-row\">\n";
    // Counting from 1 makes the first card an older, sponsored one. At least two results are
    // needed to meet both layouts, and four for each layout with and without sponsorship.
    for (int result = 1; result <= kWarmUpResults; ++result)
        appendResult(page, result);
    page += "</div>\n";
    appendTail(page);
    return page;
}

} // namespace

// Each call builds a new page and keeps nothing, so the result belongs to the caller and calls
// share no state.
QByteArray warmUpSearchPage()
{
    return buildPage();
}

} // namespace parsers
