// libFuzzer entry: every page parser reads the same hostile bytes; none may crash, leak or hang.

#include "parsers/Parsers.h"

#include <cstddef>
#include <cstdint>

// Turns one input into a page and runs the parsers over it in turn with one fixed context,
// dropping their results.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char*>(data), static_cast<int>(size));
    parsers::ParseContext ctx;
    ctx.taskId = 1;
    ctx.requestId = 2;
    // The length's parity picks the site: 7 bytes parse as DE, 8 as US, so both reach the
    // site-dependent price and score reading.
    ctx.task.site = (size % 2) ? QStringLiteral("DE") : QStringLiteral("US");
    ctx.task.start_url = QStringLiteral("https://www.amazon.com/dp/B000000000");
    ctx.origin = QStringLiteral("https://www.amazon.com");
    ctx.currency = QStringLiteral("USD");
    // A constant time, not the clock, so an input replays the same way.
    ctx.now = QDateTime(QDate(2024, 1, 1), QTime(0, 0));

    parsers::parseSearch(page, ctx);
    parsers::parseBestseller(page, ctx);
    parsers::parseAdvertisement(page, ctx);
    parsers::parseProduct(page, ctx);
    parsers::IncrementalInput input;
    input.storedCount = 3;
    // Three entries to match storedCount, the middle one a null string.
    input.marker = QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    input.requestUrl = ctx.task.start_url;
    parsers::parseReviews(page, ctx, input);
    parsers::parseQuestions(page, ctx, input);
    // Called directly because parseImages() can return at its wall check before reading any links.
    parsers::parseImageLinks(page);
    return 0;
}
