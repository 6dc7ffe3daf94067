#include "storage/Database.h"

Database::Database(Warn warn) : m_warn(std::move(warn)) {}
Database::~Database() = default;
