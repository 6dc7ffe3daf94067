#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// The first column of every row a statement returns, as text; empty when the statement fails.
QStringList sqlColumn(Database& database, const QString& statement, const QVariantList& values = {});
