<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>About</name>
    <message>
        <source>A data crawler for ecommerce platform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Licence: %1. This program comes with no warranty; it is free software, and you may share and change it under the terms of the licence.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Built with</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Browser</name>
    <message>
        <source>Browser</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CipherDriver</name>
    <message>
        <source>Error opening database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database is not open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to begin transaction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to commit transaction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to roll back transaction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to prepare statement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty statement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to execute multiple statements at a time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to bind parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter count mismatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported value type %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to execute statement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No prepared statement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to fetch row</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DataExport</name>
    <message>
        <source>the folder cannot be written (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the finished workbook cannot replace the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows do not fit, this kind of workbook holds at most %2 rows</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>Update Table Requests failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to database failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error database password!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save task failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save request failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save image info failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update image failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update request failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update task failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Search Index failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Bestseller Index failed!</source>
        <translation></translation>
    </message>
    <message>
        <source>Save storefront session failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove storefront session failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save secret failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Table Tasks failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Table Product failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Product Index failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Table Product History failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Product History Index failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Table Delivery Place failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Table Advertisement failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Table Reviews failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Table Trash failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Table Product Fields failed!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeliveryPlace</name>
    <message>
        <source>the storefront&apos;s page has no location picker to ask with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply delivery place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storefront</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check delivery place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delivery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page does not show the place chosen for its storefront</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>Incorrect ASIN! An ASIN has 10 letters or digits.</source>
        <translation></translation>
    </message>
    <message>
        <source>the storefront no longer serves questions pages for this product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page could not be parsed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page loader got no page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no window to load the page in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create request failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>query task info failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create directory %1 failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open cache file failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RequestID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StatusCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Task failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load pendding tasks failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load unfinished requests failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query Task : %1 info failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parse Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parsing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parsed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bestseller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advertisement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reviews</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input keywords or type a search URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input bestseller URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input ASIN or product URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input ASIN or reviews URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input ASIN or questions URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect Search URL!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect Bestseller URL!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect Product URL!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect Reviews URL!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect Questions URL!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown storefront! The URL is on %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the URL is on %1: the task uses %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown storefront! The URL names no host.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set request status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set task status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page arrived cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown charset, the page is read as UTF-8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront answered an error page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront stopped sending the page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront took too long to answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page is larger than %1 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the program ended during its download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the download was interrupted twice; press Start to try it again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the proxy settings name no host or no port; nothing is downloaded until they do</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page&apos;s script did not finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page&apos;s render process ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the proxy refused the user and password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the web engine cannot send a user and password to a SOCKS5 proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page&apos;s address is not allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront&apos;s address was not found (DNS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront refused the connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront closed the connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the secure connection failed (TLS): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the proxy refused the connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the proxy closed the connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the proxy&apos;s address was not found (DNS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the proxy did not answer in time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront sent the page elsewhere (HTTP %1): %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExcelExport</name>
    <message>
        <source>an Excel 97-2003 sheet holds at most %1 rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an Excel 97-2003 sheet holds at most %1 columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an existing Excel 97-2003 workbook cannot be updated; choose a new file name or an .xlsx workbook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder cannot be written (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows do not fit, this kind of workbook holds at most %2 rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the finished workbook cannot replace the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not an Excel workbook (no workbook part)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its first sheet cannot be found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its first sheet has no cell data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not an Excel workbook (.xlsx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its first sheet cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the workbook would be larger than 4 GB</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>:/help/manual.html</source>
        <comment>resource of the manual in this language</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The manual is missing from this copy of the program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>History of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No price, rating or rank is stored for this ASIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 points from %2 stored rows</source>
        <translation>
            <numerusform>%1 points from %2 stored row</numerusform>
            <numerusform>%1 points from %2 stored rows</numerusform>
        </translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No point to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV(*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported %1 points to %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryMenu</name>
    <message>
        <source>Get history failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryPoints</name>
    <message>
        <source>Price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List Price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rating Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best Sellers Rank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bestseller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InputList</name>
    <message>
        <source>%1 of %2 inputs did not become tasks:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1, &quot;%2&quot;: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>... and %1 more, listed in the log.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Listing</name>
    <message>
        <source>counting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get results count failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get review rating count failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input keywords!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input page number!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page number fall outside of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listing…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Logger</name>
    <message>
        <source>DEBUG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INFO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WARNING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRITICAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FATAL</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageBoxNotifier</name>
    <message>
        <source>Messages while the crawl ran: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkSettingsPanel</name>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Host:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy User:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed In:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOCKS5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storefronts with a signed-in session (Options → Sign out of storefront removes one)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delivering To:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The delivery place each storefront with a session showed last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delivery Places:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One storefront a line, e.g. US: 10001 or GB: Germany</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A storefront code, a colon and a ZIP code, a postcode or a country; the place is set on the storefront before its pages are fetched</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ParseDispatcher</name>
    <message>
        <source>Parse page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>still parsing after %1 ms, given up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>query task info failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>query requests info failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create html doc from memory failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront asked for a captcha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no results on this page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RequestID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>create request failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parse search page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parse bestseller page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parse product page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parse advertisement page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>query question info failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>query review info failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parse reviews page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create reviews count failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 reviews updated!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parse questions page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 questions updated!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parse images page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>create image request failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no image found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this item is no longer available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save search item failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save search item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save bestseller item failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save bestseller item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save product item failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save product item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save advertisement item failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save advertisement item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save review item failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save reviews item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save question item failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save questions item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront asked to sign in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check delivery place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delivery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storefront</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront shows its prices for a place outside its country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped while it was parsed, discarded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront answered an error page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront served no further reviews pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront serves no reviews listing past ten pages; older reviews of it were not read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the storefront shows only a limited selection of reviews; sign in and start the task again to read them all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 row stored, %2 in all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows stored, %2 in all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Order reviews</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressTexts</name>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>next download in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 request left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 requests left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, about %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>page %1 of at most %2, %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>page %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 image left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 images left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creating tasks: %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting out a captcha until %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RankDialog</name>
    <message>
        <source>Ranks for &quot;%1&quot; on %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crawl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Organic rank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (ad)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cards</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share of the first page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No crawl of this keyword is stored yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 points of %2 ASINs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ASIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sponsored position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No point to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Ranks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV(*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported %1 points to %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RepeatDialog</name>
    <message>
        <source>Repeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RepeatTexts</name>
    <message>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Daily</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat At</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Run</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Scheduler</name>
    <message>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Daily</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set repeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reason</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the run before is still going</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Max Retry Count should not lower than</source>
        <translation>Max Retry Count (retries) must be at least</translation>
    </message>
    <message>
        <source>Max Crawl Depth should not lower than</source>
        <translation>Max Crawl Depth (pages) must be at least</translation>
    </message>
    <message>
        <source>Requests Interval should not lower than</source>
        <translation>Requests Interval (seconds) must be at least</translation>
    </message>
    <message>
        <source>Wall Cool-down should not lower than</source>
        <translation>Wall Cool-down (minutes) must be at least</translation>
    </message>
    <message>
        <source>Wall Cool-down should not higher than</source>
        <translation>Wall Cool-down (minutes) must be at most</translation>
    </message>
    <message>
        <source>Parse headers failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parse delivery places failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delivery place not understood: %1 (a line is a storefront code, a colon and a ZIP code, a postcode or a country)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Host should not be empty</source>
        <translation>Proxy Host must not be empty</translation>
    </message>
    <message>
        <source>Proxy Port should not lower than</source>
        <translation>Proxy Port must be at least</translation>
    </message>
    <message>
        <source>Proxy Port should not higher than</source>
        <translation>Proxy Port must be at most</translation>
    </message>
    <message>
        <source>%1 %2 !</source>
        <comment>a refused setting: its sentence and its bound</comment>
        <translation>%1 %2.</translation>
    </message>
    <message>
        <source>%1 !</source>
        <comment>a refused setting: its sentence</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>User agent not well formed: %1 (a browser writes it as Name/version tokens and comments in parentheses)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Shortcuts</name>
    <message>
        <source>%1, %2 refreshes the page</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignInWindow</name>
    <message>
        <source>%1 - %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in to storefront</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatchMonitor</name>
    <message>
        <source>no storefront %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no ASIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a keyword watch needs the keyword and the ASINs to track</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no start page for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the watch was not stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch %1 added: %2 on %3, task %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch %1 removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch %1: its state was not stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch %1: a change is read once more before it alerts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch %1: the second read was not queued</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch %1: the ranks were not stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1/5 stars: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch %1: the alert was not stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in stock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of stock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not on the first page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>price at or below the target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>price drop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>back in stock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>best sellers rank better</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>best sellers rank worse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>enters the first page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>leaves the first page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>moves on the first page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new low-star review</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 for &quot;%2&quot; on %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2, %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2, %3 → %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task %1 is back from the Trash, but its watch %2 (%3 on %4) was removed: the task no longer repeats or raises alerts. Add the watch again to watch it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatchPanel</name>
    <message>
        <source>off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product or keyword</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracked ASINs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ASIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ranks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product (ASIN)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an ASIN, or the keyword</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a keyword&apos;s ASINs to track, separated by commas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from the previous crawl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from the lowest of 30 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>back in stock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of stock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>enters or leaves the first page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at or below</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>or a drop of at least</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>better than</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>worse than</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a new review of at most (stars)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best sellers rank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>moves by at least (places)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Webhook (HTTPS): each alert is sent as JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a secret is kept; type to replace it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>secret (optional, signs the body)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save webhook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>price at or below %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>drop of %1% from the lowest of 30 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>drop of %1% from the previous crawl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rank better than %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rank worse than %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>review of %1 stars or fewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>moves by %1 places</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The watch %1 was not removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a keyword watch to see its ranks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The webhook takes an https:// address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Watches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The watches are not available: their tables could not be opened.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Webhook</name>
    <message>
        <source>Webhook alert sent to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Webhook alert to %1 failed (%2), trying once more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Webhook alert to %1 failed again (%2), not sent</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <source>The data folder %1 cannot be written: it is read-only or full. Nothing can be saved until it can be written; the rows already stored are shown as they are.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database file %1 cannot be opened with this machine&apos;s key: it was most likely written on another machine, or this machine&apos;s identity has changed. The file is left untouched; move it elsewhere to start with an empty database, or open it on the machine that wrote it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 is not a database this program can read: it is damaged, unencrypted or another kind of file. The file is left untouched; move it elsewhere to start with an empty database.</source>
        <translation></translation>
    </message>
    <message>
        <source>Failure Reason</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Australia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>China</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>France</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Germany</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>India</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Japan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mexico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Netherlands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Poland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saudi Arabia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sweden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turkey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>United Arab Emirates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>United Kingdom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>United States</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bestseller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advertisement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reviews</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Keywords or Type a URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Requests</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Keywords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goto Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Data Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Data to File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ASIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upwards</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downwards</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case Sensitive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Downloader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Website:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Startup:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autorun program when startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unfinished Tasks:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autorun unfinished tasks when startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Button:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize on system tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Retry Count:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Crawl Depth:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Requests Interval:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wall Cool-down:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes the queue waits after a captcha or sign-in page (1 to 120), doubled on each such page in a row, at most 2 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Headers:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Agents:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logs Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input search keywords!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>global ratings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>global reviews</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create directory %1 failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change language completed, take effect next time!</source>
        <translation>The language is changed. VORLENT restarts now to show it.</translation>
    </message>
    <message>
        <source> Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Restore Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Data to Excel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel Workbook(*.xlsx);;Excel 97-2003 Workbook(*.xls);;CSV(*.csv);;JSON Lines(*.jsonl)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>all rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to export under this filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting rows...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 rows</source>
        <translation>
            <numerusform>%1 of %2 row</numerusform>
            <numerusform>%1 of %2 rows</numerusform>
        </translation>
    </message>
    <message>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Exported %1 rows of %2 (%3)</source>
        <translation>
            <numerusform>Exported %1 row of %2 (%3)</numerusform>
            <numerusform>Exported %1 rows of %2 (%3)</numerusform>
        </translation>
    </message>
    <message>
        <source>Export data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export cancelled, nothing written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export data to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create cache directory failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create data directory failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task is pending in queue!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task is running already!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task is running in queue!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task is wating for parsing!</source>
        <translation>Task is waiting for parsing!</translation>
    </message>
    <message>
        <source>Task is parsing now!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Task is deleted! Do you confirm restart it?</source>
        <translation>Current Task is deleted! Do you want to restart it?</translation>
    </message>
    <message>
        <source>Current Task is pedding in queue! Do you confirm stop it?</source>
        <translation>Current Task is pending in queue! Do you want to stop it?</translation>
    </message>
    <message>
        <source>Current Task is still running! Do you confirm stop it?</source>
        <translation>Current Task is still running! Do you want to stop it?</translation>
    </message>
    <message>
        <source>Task has been finished already!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task has been stopped already!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task has been deleted already!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task has been failed already!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Task is pedding in queue! Do you confirm delete it?</source>
        <translation>Current Task is pending in queue! Do you want to delete it?</translation>
    </message>
    <message>
        <source>Current Task is still running! Do you confirm delete?</source>
        <translation>Current Task is still running! Do you want to delete it?</translation>
    </message>
    <message>
        <source>Task is pending in queue already!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task is waiting for parsing!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Task is pending in queue! Do you confirm delete it?</source>
        <translation>Current Task is pending in queue! Do you want to delete it?</translation>
    </message>
    <message>
        <source>Task has been deleted!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Task is still running! Do you confirm delete it?</source>
        <translation>Current Task is still running! Do you want to delete it?</translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RequestID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input String</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed (KB/s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Elapsed Time (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Currency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product Score</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reviews Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sponsor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amazon Choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best Seller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rank in Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Price List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Questions Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asin Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feature Bullets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aplus Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item Model Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Material</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Surface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product Dimensions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item Weight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item Package Quantity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shipping Weight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Package Dimensions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date First Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best Sellers Rank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advertisement Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base ASIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reviewer Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publish Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verified Purchase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review Content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reviewer URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Responder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Responder URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Task is pending in queue! Do you confirm delete it?</source>
        <comment>Stop on a pending request</comment>
        <translation>Current Task is pending in queue! Do you want to stop it?</translation>
    </message>
    <message>
        <source>Sign in to storefront…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign out of storefront</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forget all sessions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 asked to sign in: use Options → Sign in to storefront, then Start the task again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed out of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forget the sessions of every storefront?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every storefront session is forgotten</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat the selected tasks daily or weekly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Import list…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists (*.txt *.csv *.tsv);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file %1 failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The list has no inputs!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create %1 tasks?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The task was not stored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reason</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the tasks to repeat!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Global Ratings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Global Reviews</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A crawl is running. Quit anyway? It goes on at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this task? It moves to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this request? It moves to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delivery Place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Carousel ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending Requests</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded Requests</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocked by the storefront: resuming at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no page read yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no page read yet (chosen: %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A failed download is tried again: a count of N gives N + 2 attempts in all (10 gives 12). The first retry waits the Requests Interval, each later one twice as long as the one before, at most 10 minutes. A page that does not exist (404, 410) is not tried again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Helpful Votes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image URLs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the folder of the selected image, or the images folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>retries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put the selected tasks back as they were, with the requests deleted with them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put the selected requests back as they were</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Availability</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Availability State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Few Left Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bought Past Month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sold By</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ships From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buy Box Price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Offers Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Offers Price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coupon Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coupon Kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coupon Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5 Star %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4 Star %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3 Star %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 Star %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Star %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customers Say</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Variant Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Variant Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Variant Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indexing keywords: %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watches</source>
        <translation></translation>
    </message>
    <message>
        <source>Cancelled: %1 of %2 inputs became tasks, the others were left out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log Lines</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>vorlent is running already!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
