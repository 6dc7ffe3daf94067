#pragma once

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariantList>
#include <QVector>

struct sqlite3_stmt;
class CipherDriver;

// One statement of a CipherDriver connection. SQLite only steps forward, so rows already
// stepped are kept (unless the query is forward-only) to give QSqlQueryModel random access.
class CipherResult : public QSqlResult
{
public:
    explicit CipherResult(const CipherDriver* driver);
    ~CipherResult() override;

    // Releases the statement; called by the driver before its connection closes.
    void finalize();

    // Declared column types act as affinities; maps them the way SQLite's affinity rules read them.
    static QVariant::Type typeForDeclared(const QString& declared);

protected:
    QVariant data(int field) override;
    bool isNull(int field) override;
    bool reset(const QString& query) override;
    bool prepare(const QString& query) override;
    bool exec() override;
    bool fetch(int index) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    bool fetchNext() override;
    bool fetchPrevious() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant lastInsertId() const override;
    void detachFromResultSet() override;

private:
    const CipherDriver* cipherDriver() const;
    bool bindValues();
    // Steps one row; false at the end or on error (then the error is set).
    bool stepRow();
    QVariantList readRow() const;
    void buildRecord();
    void setStatementError(const QString& text, QSqlError::ErrorType type);
    const QVariantList* currentRow() const;
    void clearRows();

    sqlite3_stmt* m_stmt = nullptr;
    QSqlRecord m_record;
    QVector<QVariantList> m_rows; // stepped rows (only the last one when forward-only)
    int m_firstCached = 0;        // row index of m_rows[0]
    bool m_done = true;           // no more rows to step
    int m_changes = -1;
    qint64 m_insertId = 0;
};
