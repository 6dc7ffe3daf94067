#pragma once

// Every SQL statement of the engine; "%1" stands for the table prefix "as".
// (Listing statements of the views live in views/.)

namespace sql {

inline constexpr const char* kTablePrefix = "as";

} // namespace sql
