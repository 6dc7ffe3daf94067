#pragma once

// The engine's SQL statements, used exactly as written; "%1" stands for the table prefix.
// Every value from outside the program is bound with "?"; the only numbers formatted into a
// statement are the program's own ids and fixed status bounds. (Listing statements: views/.)

namespace sql {

inline constexpr const char* kTablePrefix = "as";

inline constexpr const char* kSelectTaskById = "SELECT * FROM `%1_tasks` WHERE `task_id`=?;";

inline constexpr const char* kInsertSearchItem =
    "INSERT INTO `%1_search` (`task_id`, `request_id`, `keywords`, `rank`, `asin`, `title`, `currency`, `price`, "
    "`product_score`, `reviews_count`, `is_sponsor`, `is_amazon_choice`, `is_bestseller`, `page`, `rank_in_page`, "
    "`results_count`, `status`, `create_time`, `update_time`) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?)";

inline constexpr const char* kInsertBestsellerItem =
    "INSERT INTO `%1_bestseller` (`task_id`, `request_id`, `rank`, `asin`, `title`, `currency`, `price`, "
    "`product_score`, `reviews_count`, `status`, `create_time`, `update_time`) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?);";

inline constexpr const char* kInsertProductItem =
    "INSERT OR REPLACE INTO `%1_product` (`task_id`, `request_id`, `asin`, `title`, `brand`, `currency`, `price`, "
    "`list_price`, `product_score`, `reviews_count`, `questions_count`, `colors`, `asin_group`, `feature_bullets`, "
    "`aplus_description`, `product_description`, `item_model_number`, `color`, `material`, `surface`, "
    "`product_dimensions`, `item_weight`, `item_package_quantity`, `shipping_weight`, `package_dimensions`, "
    "`date_first_available`, `bestsellers_rank`, `status`, `create_time`, `update_time`) VALUES(?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

inline constexpr const char* kInsertAdvertisementItem =
    "INSERT INTO `%1_advertisement` (`task_id`, `request_id`, `ads_type`, `base_asin`, `rank`, `asin`, `title`, "
    "`currency`, `price`, `product_score`, `reviews_count`, `is_prime`, `status`, `create_time`, `update_time`) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

inline constexpr const char* kInsertReviewItem =
    "INSERT INTO `%1_reviews` (`task_id`, `request_id`, `asin`, `reviewer_name`, `publish_time`, `size`, `color`, "
    "`is_verified_purchase`, `review_content`, `reviewer_url`, `product_score`, `status`, `create_time`, "
    "`update_time`) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

inline constexpr const char* kInsertQuestionItem =
    "INSERT OR REPLACE INTO `%1_questions` (`task_id`, `request_id`, `asin`, `question`, `answer`, `responder`, "
    "`responder_url`, `publish_time`, `status`, `create_time`, `update_time`) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?);";

inline constexpr const char* kInsertReviewsCount =
    "INSERT OR REPLACE INTO `%1_reviews_count` (`task_id`, `request_id`, `asin`, `global_ratings`, "
    "`global_reviews`, `status`, `create_time`, `update_time`) VALUES(?, ?, ?, ?, ?, ?, ?, ?);";

// Stored count M and the newest stored row of an ASIN (the crawl's memory).
inline constexpr const char* kCountReviewsByAsin = "SELECT COUNT(*) FROM `%1_reviews` WHERE `asin`=?;";
inline constexpr const char* kNewestReviewByAsin =
    "SELECT `reviewer_name`, `publish_time` FROM `%1_reviews` WHERE `asin`=? ORDER BY `id` DESC LIMIT 1;";
inline constexpr const char* kCountQuestionsByAsin = "SELECT COUNT(*) FROM `%1_questions` WHERE `asin`=?;";
inline constexpr const char* kNewestQuestionByAsin =
    "SELECT `question`, `answer`, `publish_time` FROM `%1_questions` WHERE `asin`=? ORDER BY `id` DESC LIMIT 1;";

// %2: the request id in decimal.
inline constexpr const char* kSelectRequestUrl = "SELECT url FROM `%1_requests` WHERE `request_id`='%2';";

// Start-up resumption; %2 and %3 are the status bounds "0" and "1".
inline constexpr const char* kSelectPendingTasks = "SELECT * FROM `%1_tasks` WHERE `status`=0;";
inline constexpr const char* kSelectUnfinishedRequests =
    "SELECT * FROM `%1_requests` WHERE `progress`!=100 AND `status` BETWEEN %2 AND %3;";

// The task's requests that are Pending, Downloading, Downloaded or Parsing (bound: task id, 0, 3).
inline constexpr const char* kSelectTaskRequestIds =
    "SELECT `request_id` FROM `%1_requests` WHERE `task_id`=? and `status` between ? and ?;";

} // namespace sql
