#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table of rows compiled into the program: UTF-8, tab-separated, lines starting with "#" are
// remarks, the first other line names the columns.
struct TsvResource
{
    QStringList columns;
    QList<QStringList> rows;

    // Reads ":/seed/<name>". Throws std::runtime_error when the file is missing or a row has the
    // wrong number of fields, which only a broken build can cause.
    static TsvResource read(const QString& name);
};
