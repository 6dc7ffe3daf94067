/*
 * Opens scratch databases for tests and saves single tasks in them, setting the key before the
 * connection and the connection before the schema.
 */
#include "tests/support/TempDatabase.h"

#include "storage/Statements.h"

#include <QDateTime>

#include <atomic>

// m_warnings is declared before m_database, so the list the callback appends to outlives the
// database.
TempDatabase::TempDatabase(const QString& key, Database::Warn warn)
    : m_database([this, warn](const QString& text) {
          m_warnings << text;
          if (warn)
              warn(text);
      })
{
    // Without a folder nothing is opened and m_valid stays false.
    if (!m_dir.isValid())
        return;
    if (!key.isEmpty())
        m_database.setKey(key);
    m_filePath = Database::filePathIn(m_dir.path());
    const QString name = uniqueConnectionName();
    m_valid = m_database.connectDatabase(name, m_filePath) &&
              m_database.initDatabase(name, m_filePath, QString::fromLatin1(sql::kTablePrefix));
}

QString TempDatabase::uniqueConnectionName()
{
    // Atomic, so that databases made on several threads still get different names.
    static std::atomic<int> counter{0};
    return QStringLiteral("vorlent-test-%1").arg(++counter);
}

bool saveUsTask(Database& db, quint64 taskId, quint32 entry, const QString& input, const QString& startUrl)
{
    AS_TASK task;
    task.task_id = taskId;
    task.site = QStringLiteral("US");
    task.entry = entry;
    task.input_str = input;
    task.start_url = startUrl;
    task.create_time = task.update_time = QDateTime::currentDateTime();
    return db.saveTask(task);
}

bool openFile(Database& db, const QString& connectionName, const QString& path)
{
    db.setKey(QStringLiteral("older-key"));
    return db.connectDatabase(connectionName, path) && db.initDatabase(connectionName, path, QStringLiteral("as"));
}
