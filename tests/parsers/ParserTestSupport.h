#pragma once

// Small helpers the parser tests share.

#include "parsers/Parsers.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

Q_DECLARE_METATYPE(parsers::PageState)

// The whole file, or nothing when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The current row's value of a column, for use inside a comparison.
template <class T> const T& fetched(const char* column)
{
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}
