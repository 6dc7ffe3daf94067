#pragma once

#include "tests/support/LoopbackStorefront.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A reviews listing as the storefront serves it since late 2026: a plain GET of a page number
// answers page 1 again (the listing's page cap of 1), and the page's script fetches the further
// pages when its "Next page" control is pressed, from an endpoint of the storefront with a
// continuation token, and puts their list and pagination in place of its own.
namespace scriptpages {

// How the endpoint answers.
enum class Fault
{
    None,     // page n's list, its pagination and the token of page n + 1
    Error,    // 503 to every request
    Unchanged // page 1's list and pagination again, and the same token
};

// The endpoint the pages' script asks.
inline constexpr const char* kEndpoint = "/hz/reviews-render/ajax/reviews/get/";

// The token the storefront issues for page `page` of the listing at `listing`.
QString token(const QString& listing, int page);

// `html` (page 1 of the listing at `listing`) with the script that makes its "Next page" control
// fetch page 2 from the endpoint, and each answer's token the page after it.
QByteArray withScript(const QByteArray& html, const QString& listing);

// Serves the listing at `listing` (a path with its query, page 1) and its endpoint: every page
// number above 1 answers page 1, and the endpoint answers a token it issued for page n (2 to
// `pages`) with JSON: "list" and "pagination" (the review list and the pagination of `pageOf(n)`)
// and "token" (the one for page n + 1, "" after the last page). A token it did not issue gets 400.
// `fault` is read at every request.
void serve(LoopbackStorefront& store, const QString& listing, int pages, std::function<QByteArray(int page)> pageOf,
           const Fault* fault);

} // namespace scriptpages
