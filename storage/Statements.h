#pragma once

// The storage's own SQL statements, used exactly as written; "%1" stands for the table prefix.
// Every value from outside the program is bound with "?"; the only numbers formatted into a
// statement are the program's own ids and fixed status bounds. The INSERT statements are built
// from the records' column tables (records/Columns.h); listing statements are in views/.

#include <QtGlobal>

namespace sql {

inline constexpr const char* kTablePrefix = "as";

inline constexpr const char* kSelectTaskById = "SELECT * FROM `%1_tasks` WHERE `task_id`=?;";

// Stored count M and the newest stored row of an ASIN (the crawl's memory).
inline constexpr const char* kCountReviewsByAsin = "SELECT COUNT(*) FROM `%1_reviews` WHERE `asin`=?;";
// What a reviews crawl holds of a product: the ids on its storefront, and what the rows stored
// before ids were read hold.
inline constexpr const char* kHeldReviewIds =
    "SELECT `review_id` FROM `%1_reviews` WHERE `asin`=? AND `site`=? AND `review_id`<>'';";
inline constexpr const char* kHeldReviewsWithoutId =
    "SELECT `reviewer_name`, `publish_time`, `review_content` FROM `%1_reviews` WHERE `asin`=? AND "
    "(`site`=? OR `site`='') AND `review_id`='';";
// The reviews a task's crawl stored since its start page was last asked for (ids grow with time).
inline constexpr const char* kCrawlReviews =
    "SELECT `review_id`, `reviewer_name`, `publish_time`, `review_content`, `product_score`, `is_verified_purchase` "
    "FROM `%1_reviews` WHERE `task_id`=? "
    "AND `request_id`>=(SELECT MAX(`request_id`) FROM `%1_requests` WHERE `task_id`=? AND `url`=?);";
inline constexpr const char* kCrawlReviewRows =
    "SELECT `id`, `request_id`, `publish_time` FROM `%1_reviews` WHERE `task_id`=? "
    "AND `request_id`>=(SELECT MAX(`request_id`) FROM `%1_requests` WHERE `task_id`=? AND `url`=?) ORDER BY `id`;";
inline constexpr const char* kMoveReviewId = "UPDATE `%1_reviews` SET `id`=? WHERE `id`=?;";
inline constexpr const char* kGlobalReviewsByAsin = "SELECT `global_reviews` FROM `%1_reviews_count` WHERE `asin`=?;";
inline constexpr const char* kNewestReviewByAsin =
    "SELECT `reviewer_name`, `publish_time` FROM `%1_reviews` WHERE `asin`=? ORDER BY `id` DESC LIMIT 1;";
// The same of one storefront's reviews of the product (and of the rows stored before storefronts
// were: they count for every one, as they always did).
inline constexpr const char* kCountReviewsByAsinSite =
    "SELECT COUNT(*) FROM `%1_reviews` WHERE `asin`=? AND (`site`=? OR `site`='');";
inline constexpr const char* kNewestReviewByAsinSite =
    "SELECT `reviewer_name`, `publish_time` FROM `%1_reviews` WHERE `asin`=? AND (`site`=? OR `site`='') "
    "ORDER BY `id` DESC LIMIT 1;";
inline constexpr const char* kCountQuestionsByAsin = "SELECT COUNT(*) FROM `%1_questions` WHERE `asin`=?;";
inline constexpr const char* kNewestQuestionByAsin =
    "SELECT `question`, `answer`, `publish_time` FROM `%1_questions` WHERE `asin`=? ORDER BY `id` DESC LIMIT 1;";

// %2: the request id in decimal.
inline constexpr const char* kSelectRequestById = "SELECT * FROM `%1_requests` WHERE `request_id`=?;";
inline constexpr const char* kSelectRequestUrl = "SELECT url FROM `%1_requests` WHERE `request_id`='%2';";
inline constexpr const char* kSelectRequestStatus = "SELECT `status` FROM `%1_requests` WHERE `request_id`=?;";
inline constexpr const char* kSelectTaskStatus = "SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;";
// A request's row without its status, which changes only through the engine's status book.
inline constexpr const char* kUpdateRequestFigures =
    "UPDATE `%1_requests` SET `progress`=?, `status_code`=?, `size`=?, `speed`=?, `elapsed_time`=?, "
    "`retry_count`=?, `update_time`=? WHERE `request_id`=?;";

// Start-up resumption; %2 and %3 are the status bounds "0" and "1".
inline constexpr const char* kSelectPendingTasks = "SELECT * FROM `%1_tasks` WHERE `status`=0;";
inline constexpr const char* kSelectUnfinishedRequests =
    "SELECT * FROM `%1_requests` WHERE `progress`!=100 AND `status` BETWEEN %2 AND %3;";

// Pages downloaded whose parse had not ended; %2 and %3 are the status bounds "2" and "3".
inline constexpr const char* kSelectInterruptedRequests =
    "SELECT * FROM `%1_requests` WHERE `progress`=100 AND `status` BETWEEN %2 AND %3;";

// The counts a resumed task starts from (bound: task id, first request id of the run).
inline constexpr const char* kSelectRunStart =
    "SELECT COALESCE(MAX(`request_id`), 0) FROM `%1_requests` WHERE `task_id`=? AND `url`=?;";
// %2 and %3: the statuses Downloaded and Parsing, handled again after a restart.
inline constexpr const char* kCountCompletedDownloads =
    "SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=? AND `request_id`>=? AND `progress`=100 "
    "AND `status` NOT BETWEEN %2 AND %3;";
inline constexpr const char* kMaxSearchRank =
    "SELECT COALESCE(MAX(`rank`), 0) FROM `%1_search` WHERE `task_id`=? AND `request_id`>=?;";
// %2: the item table after the prefix.
inline constexpr const char* kCountTaskItems = "SELECT COUNT(*) FROM `%1_%2` WHERE `task_id`=? AND `request_id`>=?;";

// The task's requests that are Pending, Downloading, Downloaded or Parsing (bound: task id, 0, 3).
inline constexpr const char* kSelectTaskRequestIds =
    "SELECT `request_id` FROM `%1_requests` WHERE `task_id`=? and `status` between ? and ?;";

// ---- schema: created on every start when missing, in the order of kSchema ----

inline constexpr const char* kCreateSearch =
    "CREATE TABLE IF NOT EXISTS `%1_search` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL"
    ",`keywords` varchar(255) NOT NULL DEFAULT '',`rank` integer NOT NULL"
    ",`asin` varchar(15) NOT NULL DEFAULT '',`title` varchar(1023) NOT NULL DEFAULT ''"
    ",`currency` varchar(5) DEFAULT '$',`price` decimal(12,2) DEFAULT 0.00"
    ",`product_score` decimal(2,1) DEFAULT 0.0,`reviews_count` integer DEFAULT 0"
    ",`is_sponsor` integer DEFAULT 0,`is_amazon_choice` integer DEFAULT 0"
    ",`is_bestseller` integer DEFAULT 0,`page` integer NOT NULL DEFAULT 1,`rank_in_page` integer NOT NULL"
    ",`results_count` integer NOT NULL DEFAULT 0,`status` tinyint(1) NOT NULL DEFAULT 0"
    ",`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`delivery_place` varchar(255) NOT NULL DEFAULT '',`bought_past_month` integer DEFAULT 0);";

inline constexpr const char* kCreateBestseller =
    "CREATE TABLE IF NOT EXISTS `%1_bestseller` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL,`rank` integer NOT NULL"
    ",`asin` varchar(15) NOT NULL DEFAULT '',`title` varchar(1023) NOT NULL DEFAULT ''"
    ",`currency` varchar(5) DEFAULT '$',`price` decimal(12,2) DEFAULT 0.00"
    ",`product_score` decimal(2,1) DEFAULT 0.0,`reviews_count` integer DEFAULT 0"
    ",`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`delivery_place` varchar(255) NOT NULL DEFAULT '');";

inline constexpr const char* kCreateProduct =
    "CREATE TABLE IF NOT EXISTS `%1_product` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL"
    ",`asin` varchar(15) NOT NULL DEFAULT '',`title` varchar(1023) NOT NULL DEFAULT ''"
    ",`brand` varchar(127) NOT NULL DEFAULT '',`currency` varchar(5) DEFAULT '$'"
    ",`price` decimal(12,2) DEFAULT 0.00,`list_price` varchar(255) DEFAULT ''"
    ",`product_score` decimal(2,1) DEFAULT 0.0,`reviews_count` integer DEFAULT 0"
    ",`questions_count` integer DEFAULT 0,`colors` varchar(255) DEFAULT ''"
    ",`asin_group` varchar(1023) DEFAULT '',`feature_bullets` varchar(4095) NOT NULL DEFAULT ''"
    ",`aplus_description` varchar(4095) DEFAULT '',`product_description` varchar(4095) DEFAULT ''"
    ",`item_model_number` varchar(127) DEFAULT '',`color` varchar(127) DEFAULT ''"
    ",`material` varchar(127) DEFAULT '',`surface` varchar(127) DEFAULT ''"
    ",`product_dimensions` varchar(127) DEFAULT '',`item_weight` varchar(127) DEFAULT ''"
    ",`item_package_quantity` varchar(127) DEFAULT '',`shipping_weight` varchar(127) DEFAULT ''"
    ",`package_dimensions` DEFAULT '',`date_first_available` DEFAULT ''"
    ",`bestsellers_rank` varchar(1023) DEFAULT '',`other` varchar(4095) DEFAULT ''"
    ",`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00',`site` varchar(255) NOT NULL DEFAULT ''"
    ",`delivery_place` varchar(255) NOT NULL DEFAULT ''"
    ",`availability` varchar(255) NOT NULL DEFAULT '',`availability_state` varchar(15) NOT NULL DEFAULT ''"
    ",`few_left_count` integer DEFAULT 0"
    ",`sold_by` varchar(255) NOT NULL DEFAULT '',`ships_from` varchar(255) NOT NULL DEFAULT ''"
    ",`buybox_price` decimal(12,2) DEFAULT 0.00,`other_offers_count` integer DEFAULT 0"
    ",`other_offers_price` decimal(12,2) DEFAULT 0.00,`coupon_text` varchar(255) NOT NULL DEFAULT ''"
    ",`coupon_kind` varchar(15) NOT NULL DEFAULT '',`coupon_value` decimal(12,2) DEFAULT 0.00"
    ",`bought_past_month` integer DEFAULT 0,`star_5_pct` integer DEFAULT 0,`star_4_pct` integer DEFAULT 0"
    ",`star_3_pct` integer DEFAULT 0,`star_2_pct` integer DEFAULT 0,`star_1_pct` integer DEFAULT 0"
    ",`customers_say` varchar(4095) NOT NULL DEFAULT '',`variant_size` varchar(255) NOT NULL DEFAULT ''"
    ",`variant_color` varchar(255) NOT NULL DEFAULT '',`variant_style` varchar(255) NOT NULL DEFAULT '');";

// One product row per ASIN and storefront: the latest crawl's (INSERT OR REPLACE relies on it).
// Made after a file from before the storefront column has had its product table rebuilt.
inline constexpr const char* kCreateProductIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS `unique_product` on `%1_product`(`asin`, `site`);";

// Every product crawl also adds a dated snapshot here: what changes from crawl to crawl. The
// columns are records::productSnapshotColumns(), in its order.
inline constexpr const char* kCreateProductHistory =
    "CREATE TABLE IF NOT EXISTS `%1_product_history` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL,`asin` varchar(15) NOT NULL DEFAULT ''"
    ",`site` varchar(255) NOT NULL DEFAULT '',`currency` varchar(5) DEFAULT '$'"
    ",`price` decimal(12,2) DEFAULT 0.00,`list_price` decimal(12,2) DEFAULT 0.00"
    ",`product_score` decimal(2,1) DEFAULT 0.0,`reviews_count` integer DEFAULT 0"
    ",`bestsellers_rank` varchar(1023) DEFAULT '',`status` tinyint(1) NOT NULL DEFAULT 0"
    ",`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`delivery_place` varchar(255) NOT NULL DEFAULT ''"
    ",`availability` varchar(255) NOT NULL DEFAULT '',`availability_state` varchar(15) NOT NULL DEFAULT ''"
    ",`few_left_count` integer DEFAULT 0"
    ",`sold_by` varchar(255) NOT NULL DEFAULT '',`ships_from` varchar(255) NOT NULL DEFAULT ''"
    ",`buybox_price` decimal(12,2) DEFAULT 0.00,`other_offers_count` integer DEFAULT 0"
    ",`other_offers_price` decimal(12,2) DEFAULT 0.00,`coupon_text` varchar(255) NOT NULL DEFAULT ''"
    ",`coupon_kind` varchar(15) NOT NULL DEFAULT '',`coupon_value` decimal(12,2) DEFAULT 0.00"
    ",`bought_past_month` integer DEFAULT 0);";
inline constexpr const char* kCreateProductHistoryIndex =
    "CREATE INDEX IF NOT EXISTS `product_history_asin_time` on `%1_product_history`(`asin`, `create_time`);";

// A product table from before the storefront column keeps one row per ASIN by a UNIQUE that
// cannot be dropped: it is rebuilt in the new form (its rows and ids kept, each row's storefront
// the site of its task), and its rows become the first snapshots of the history.
inline constexpr const char* kProductColumns = "PRAGMA table_info(`%1_product`);";
inline constexpr const char* kRebuiltProduct = "`%1_product_rebuilt`";
// %2: the columns both forms have; %3: the same, read from the old rows.
inline constexpr const char* kCopyProductRows =
    "INSERT INTO `%1_product_rebuilt` (%2, `site`) SELECT %3, COALESCE((SELECT t.`site` FROM `%1_tasks` t "
    "WHERE t.`task_id`=p.`task_id` LIMIT 1), '') FROM `%1_product` p ORDER BY p.`id`;";
// %2: the snapshot columns.
inline constexpr const char* kFirstSnapshots =
    "INSERT INTO `%1_product_history` (%2) SELECT %2 FROM `%1_product` ORDER BY `id`;";
inline constexpr const char* kDropOldProduct = "DROP TABLE `%1_product`;";
inline constexpr const char* kRenameRebuiltProduct = "ALTER TABLE `%1_product_rebuilt` RENAME TO `%1_product`;";

inline constexpr const char* kCreateAdvertisement =
    "CREATE TABLE IF NOT EXISTS `%1_advertisement` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL,`ads_type` integer NOT NULL DEFAULT 0"
    ",`base_asin` varchar(15) NOT NULL DEFAULT '',`rank` integer NOT NULL"
    ",`asin` varchar(15) NOT NULL DEFAULT '',`title` varchar(1023) NOT NULL DEFAULT ''"
    ",`currency` varchar(5) DEFAULT '$',`price` decimal(12,2) DEFAULT 0.00"
    ",`product_score` decimal(2,1) DEFAULT 0.0,`reviews_count` integer DEFAULT 0"
    ",`is_prime` integer DEFAULT 0,`status` tinyint(1) NOT NULL DEFAULT 0"
    ",`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`carousel_id` varchar(255) NOT NULL DEFAULT ''"
    ",`delivery_place` varchar(255) NOT NULL DEFAULT '');";

inline constexpr const char* kCreateReviews =
    "CREATE TABLE IF NOT EXISTS `%1_reviews` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL,`asin` varchar(15) NOT NULL DEFAULT ''"
    ",`reviewer_name` varchar(95) NOT NULL DEFAULT '',`publish_time` varchar(47) NOT NULL DEFAULT ''"
    ",`size` varchar(95) DEFAULT '',`color` varchar(95) DEFAULT ''"
    ",`is_verified_purchase` integer DEFAULT 0,`review_content` varchar(1023) NOT NULL DEFAULT ''"
    ",`reviewer_url` varchar(255) NOT NULL DEFAULT '',`product_score` decimal(2,1) DEFAULT 0.0"
    ",`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`review_id` varchar(31) NOT NULL DEFAULT '',`title` varchar(1023) NOT NULL DEFAULT ''"
    ",`helpful_votes` integer DEFAULT 0,`country` varchar(95) NOT NULL DEFAULT ''"
    ",`is_vine` integer DEFAULT 0,`image_urls` varchar(4095) NOT NULL DEFAULT ''"
    ",`site` varchar(255) NOT NULL DEFAULT '');";

inline constexpr const char* kCreateQuestions =
    "CREATE TABLE IF NOT EXISTS `%1_questions` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL,`asin` varchar(15) NOT NULL DEFAULT ''"
    ",`question` varchar(255) NOT NULL DEFAULT '',`answer` varchar(1023) DEFAULT ''"
    ",`responder` varchar(95) DEFAULT '',`responder_url` varchar(255) DEFAULT ''"
    ",`publish_time` varchar(47) DEFAULT '',`status` tinyint(1) NOT NULL DEFAULT 0"
    ",`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00');";

inline constexpr const char* kCreateImages =
    "CREATE TABLE IF NOT EXISTS `%1_images` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL,`asin` varchar(15) NOT NULL DEFAULT ''"
    ",`image_url` varchar(255) NOT NULL DEFAULT '',`path` varchar(255) NOT NULL DEFAULT ''"
    ",`filename` varchar(255) NOT NULL DEFAULT '',`size` integer DEFAULT 0"
    ",`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00');";

inline constexpr const char* kCreateTasks =
    "CREATE TABLE IF NOT EXISTS `%1_tasks` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`site` varchar(255) NOT NULL DEFAULT 'US'"
    ",`entry` integer NOT NULL DEFAULT 0,`input_str` varchar(255) NOT NULL DEFAULT ''"
    ",`start_url` varchar(1023) NOT NULL DEFAULT '',`status` tinyint(1) NOT NULL DEFAULT 0"
    ",`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00');";

inline constexpr const char* kCreateRequests =
    "CREATE TABLE IF NOT EXISTS `%1_requests` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL,`entry` integer NOT NULL DEFAULT 0"
    ",`input_str` varchar(256) NOT NULL DEFAULT '',`url` varchar(1023) NOT NULL DEFAULT ''"
    ",`progress` integer NOT NULL DEFAULT 0,`status_code` integer DEFAULT 0,`size` integer DEFAULT 0"
    ",`speed` double DEFAULT 0,`elapsed_time` integer DEFAULT 0,`retry_count` integer DEFAULT 0"
    ",`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00');";

inline constexpr const char* kCreateReviewsCount =
    "CREATE TABLE IF NOT EXISTS `%1_reviews_count` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL"
    ",`asin` varchar(15) NOT NULL DEFAULT '' UNIQUE,`global_ratings` integer DEFAULT 0"
    ",`global_reviews` integer DEFAULT 0,`status` tinyint(1) NOT NULL DEFAULT 0"
    ",`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00');";

// The storefront sessions of the sign-in window: one row per storefront with its cookies (their
// full Set-Cookie form, one per line) and the account name the storefront greeted the user with.
inline constexpr const char* kCreateSessions =
    "CREATE TABLE IF NOT EXISTS `%1_sessions` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`site` varchar(255) NOT NULL UNIQUE,`account` varchar(255) NOT NULL DEFAULT ''"
    ",`cookies` blob NOT NULL DEFAULT '',`update_time` datetime DEFAULT '0000-00-00 00:00:00');";
// Values that must not sit in the settings file (the proxy's password).
inline constexpr const char* kCreateSecrets =
    "CREATE TABLE IF NOT EXISTS `%1_secrets` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`name` varchar(255) NOT NULL UNIQUE,`value` blob NOT NULL DEFAULT ''"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00');";

inline constexpr const char* kCreateReviewIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS `unique_review` on `%1_reviews`(`asin`, `reviewer_name`, `publish_time`, "
    "`review_content`);";
inline constexpr const char* kCreateQuestionIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS `unique_question` on `%1_questions`(`asin`, `question`, `answer`, "
    "`publish_time`);";

// The rows of one ASIN in time order, for its history; a file made before them gets them at its
// next start like every statement of kSchema.
inline constexpr const char* kCreateSearchAsinIndex =
    "CREATE INDEX IF NOT EXISTS `search_asin_time` on `%1_search`(`asin`, `create_time`);";
inline constexpr const char* kCreateBestsellerAsinIndex =
    "CREATE INDEX IF NOT EXISTS `bestseller_asin_time` on `%1_bestseller`(`asin`, `create_time`);";

struct SchemaStatement
{
    const char* statement;
    const char* failureMessage; // translated in the "Database" context
};

inline constexpr SchemaStatement kSchema[] = {
    {kCreateSearch, "Create Table Search failed!"},
    {kCreateBestseller, "Create Table Bestseller failed!"},
    {kCreateProduct, "Create Table Product failed!"},
    {kCreateAdvertisement, "Create Table Advertisement failed!"},
    {kCreateReviews, "Create Table Reviews failed!"},
    {kCreateReviewIndex, "Create Review Index failed!"},
    {kCreateQuestions, "Create Table Questions failed!"},
    {kCreateQuestionIndex, "Create Question Index failed!"},
    {kCreateImages, "Create Table Images failed!"},
    {kCreateTasks, "Create Table Tasks failed!"},
    {kCreateRequests, "Create Table Requests failed!"},
    {kCreateReviewsCount, "Create Table ReviewsCount failed!"},
    {kCreateSearchAsinIndex, QT_TRANSLATE_NOOP("Database", "Create Search Index failed!")},
    {kCreateBestsellerAsinIndex, QT_TRANSLATE_NOOP("Database", "Create Bestseller Index failed!")},
    {kCreateProductHistory, QT_TRANSLATE_NOOP("Database", "Create Table Product History failed!")},
    {kCreateProductHistoryIndex, QT_TRANSLATE_NOOP("Database", "Create Product History Index failed!")},
    {kCreateSessions, "Create Table Sessions failed!"},
    {kCreateSecrets, "Create Table Secrets failed!"},
};

// ---- task, request and image rows ----

inline constexpr const char* kUpdateImage =
    "update `%1_images` set `size`=?, `status`=?, `update_time`=? where `request_id`=?;";
inline constexpr const char* kUpdateRequest =
    "update `%1_requests` set `progress`=?, `status_code`=?, `size`=?, `speed`=?, `elapsed_time`=?, "
    "`retry_count`=?, `status`=?, `update_time`=? where request_id=?;";
inline constexpr const char* kUpdateRequestStatus =
    "update `%1_requests` set `status`=?, `update_time`=? where `request_id`=?;";
inline constexpr const char* kUpdateTaskStatus = "update `%1_tasks` set `status`=?, `update_time`=? where `task_id`=?;";

// The reason a request last failed, in a column later than the table: added at start-up to a
// file made before it (SQLite appends it, so every file has it last).
inline constexpr const char* kRequestColumns = "PRAGMA table_info(`%1_requests`);";
inline constexpr const char* kAddFailReason =
    "ALTER TABLE `%1_requests` ADD COLUMN `fail_reason` varchar(255) NOT NULL DEFAULT '';";
// The page's delivery line, the last column of the four tables of listed products; a file made
// before it gets it at start-up (%2: the table after the prefix).
inline constexpr const char* kTableColumns = "PRAGMA table_info(`%1_%2`);";
inline constexpr const char* kAddDeliveryPlace =
    "ALTER TABLE `%1_%2` ADD COLUMN `delivery_place` varchar(255) NOT NULL DEFAULT '';";
inline constexpr const char* kDeliveryPlaceTables[] = {"search", "bestseller", "product", "advertisement"};
inline constexpr const char* kUpdateFailReason = "update `%1_requests` set `fail_reason`=? where `request_id`=?;";
inline constexpr const char* kSelectFailReason = "select `fail_reason` from `%1_requests` where `request_id`=?;";

// The element id of the carousel an advertisement row was read from, after the table's own
// columns: a file made before it gets it at its next start, appended last as in a new file.
inline constexpr const char* kAdvertisementColumns = "PRAGMA table_info(`%1_advertisement`);";
inline constexpr const char* kAddCarouselId =
    "ALTER TABLE `%1_advertisement` ADD COLUMN `carousel_id` varchar(255) NOT NULL DEFAULT '';";

// Each review's own fields, after the table's first columns: a file made before them gets them
// at its next start, appended last in the order a new file has them.
inline constexpr const char* kReviewColumns = "PRAGMA table_info(`%1_reviews`);";
inline constexpr const char* kAddReviewId =
    "ALTER TABLE `%1_reviews` ADD COLUMN `review_id` varchar(31) NOT NULL DEFAULT '';";
inline constexpr const char* kAddReviewTitle =
    "ALTER TABLE `%1_reviews` ADD COLUMN `title` varchar(1023) NOT NULL DEFAULT '';";
inline constexpr const char* kAddHelpfulVotes =
    "ALTER TABLE `%1_reviews` ADD COLUMN `helpful_votes` integer DEFAULT 0;";
inline constexpr const char* kAddReviewCountry =
    "ALTER TABLE `%1_reviews` ADD COLUMN `country` varchar(95) NOT NULL DEFAULT '';";
inline constexpr const char* kAddReviewVine = "ALTER TABLE `%1_reviews` ADD COLUMN `is_vine` integer DEFAULT 0;";
inline constexpr const char* kAddReviewImages =
    "ALTER TABLE `%1_reviews` ADD COLUMN `image_urls` varchar(4095) NOT NULL DEFAULT '';";
inline constexpr const char* kAddReviewSite =
    "ALTER TABLE `%1_reviews` ADD COLUMN `site` varchar(255) NOT NULL DEFAULT '';";

// A review is one row per product, storefront and review id where the id is known; the rows
// stored before ids were read (their id empty) keep the older index on what they hold. A file
// whose older index covers every row has it made again for the rows without an id.
inline constexpr const char* kReviewIndexSql =
    "SELECT `sql` FROM sqlite_master WHERE `type`='index' AND `name`='unique_review';";
inline constexpr const char* kDropReviewIndex = "DROP INDEX IF EXISTS `unique_review`;";
inline constexpr const char* kCreateReviewIndexWithoutId =
    "CREATE UNIQUE INDEX IF NOT EXISTS `unique_review` on `%1_reviews`(`asin`, `reviewer_name`, `publish_time`, "
    "`review_content`) WHERE `review_id`='';";
inline constexpr const char* kCreateReviewIdIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS `unique_review_id` on `%1_reviews`(`asin`, `site`, `review_id`) "
    "WHERE `review_id`<>'';";

// Columns of what a product page and a search card show beyond the price, after each table's own,
// in the order a new file has them (%1_product, its history, %1_search); a file made before them
// gets them at its next start. Each definition is the one its table's CREATE statement writes.
struct LaterColumn
{
    const char* table; // after the prefix
    const char* name;
    const char* definition;
};
inline constexpr LaterColumn kProductFieldColumns[] = {
    {"product", "availability", "varchar(255) NOT NULL DEFAULT ''"},
    {"product", "availability_state", "varchar(15) NOT NULL DEFAULT ''"},
    {"product", "few_left_count", "integer DEFAULT 0"},
    {"product", "sold_by", "varchar(255) NOT NULL DEFAULT ''"},
    {"product", "ships_from", "varchar(255) NOT NULL DEFAULT ''"},
    {"product", "buybox_price", "decimal(12,2) DEFAULT 0.00"},
    {"product", "other_offers_count", "integer DEFAULT 0"},
    {"product", "other_offers_price", "decimal(12,2) DEFAULT 0.00"},
    {"product", "coupon_text", "varchar(255) NOT NULL DEFAULT ''"},
    {"product", "coupon_kind", "varchar(15) NOT NULL DEFAULT ''"},
    {"product", "coupon_value", "decimal(12,2) DEFAULT 0.00"},
    {"product", "bought_past_month", "integer DEFAULT 0"},
    {"product", "star_5_pct", "integer DEFAULT 0"},
    {"product", "star_4_pct", "integer DEFAULT 0"},
    {"product", "star_3_pct", "integer DEFAULT 0"},
    {"product", "star_2_pct", "integer DEFAULT 0"},
    {"product", "star_1_pct", "integer DEFAULT 0"},
    {"product", "customers_say", "varchar(4095) NOT NULL DEFAULT ''"},
    {"product", "variant_size", "varchar(255) NOT NULL DEFAULT ''"},
    {"product", "variant_color", "varchar(255) NOT NULL DEFAULT ''"},
    {"product", "variant_style", "varchar(255) NOT NULL DEFAULT ''"},
    {"product_history", "availability", "varchar(255) NOT NULL DEFAULT ''"},
    {"product_history", "availability_state", "varchar(15) NOT NULL DEFAULT ''"},
    {"product_history", "few_left_count", "integer DEFAULT 0"},
    {"product_history", "sold_by", "varchar(255) NOT NULL DEFAULT ''"},
    {"product_history", "ships_from", "varchar(255) NOT NULL DEFAULT ''"},
    {"product_history", "buybox_price", "decimal(12,2) DEFAULT 0.00"},
    {"product_history", "other_offers_count", "integer DEFAULT 0"},
    {"product_history", "other_offers_price", "decimal(12,2) DEFAULT 0.00"},
    {"product_history", "coupon_text", "varchar(255) NOT NULL DEFAULT ''"},
    {"product_history", "coupon_kind", "varchar(15) NOT NULL DEFAULT ''"},
    {"product_history", "coupon_value", "decimal(12,2) DEFAULT 0.00"},
    {"product_history", "bought_past_month", "integer DEFAULT 0"},
    {"search", "bought_past_month", "integer DEFAULT 0"},
};

// ---- key and its checks ----

inline constexpr const char* kKey = "PRAGMA key = '%1';";
inline constexpr const char* kCipherVersion = "PRAGMA cipher_version;";
inline constexpr const char* kReadSchema = "SELECT count(*) FROM sqlite_master;";

} // namespace sql
