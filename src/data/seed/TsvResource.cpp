/*
 * Loads a tab-separated table from the Qt resource under ":/seed/". Blank lines and lines starting
 * with '#' are skipped. The first remaining line becomes the column list, and each of its names
 * must match an identifier pattern. Every later line must have exactly as many fields as there are
 * columns. Any failure throws std::runtime_error naming the resource.
 */
#include "data/seed/TsvResource.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

TsvResource TsvResource::read(const QString& name)
{
    QFile file(QStringLiteral(":/seed/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("seed resource missing: " + name.toStdString());
    const QString text = QString::fromUtf8(file.readAll());

    // Column names end up in INSERT statements, so only plain identifiers are accepted; letters
    // include Chinese ones, which both engines take unquoted (the disease codes' columns).
    static const QRegularExpression identifier(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));

    TsvResource out;
    // Counts every physical line, including skipped remarks and blanks, so the number in an error
    // message matches the line in the file.
    int lineNo = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        QString line = raw;
        // Dropping a trailing '\r' lets files with CRLF endings parse; otherwise the last field of
        // each row would keep it.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // An empty column list means the header has not been seen yet, so the first non-remark
        // line is taken as the header.
        if (out.columns.isEmpty()) {
            for (const QString& c : fields)
                if (!identifier.match(c).hasMatch())
                    throw std::runtime_error("bad column name in seed resource " +
                                             name.toStdString());
            out.columns = fields;
            continue;
        }
        // Fields are neither trimmed nor unquoted, so a stray trailing tab adds an empty field and
        // fails this count.
        if (fields.size() != out.columns.size())
            throw std::runtime_error("seed resource " + name.toStdString() + " line " +
                                     std::to_string(lineNo) + ": wrong number of fields");
        out.rows.append(fields);
    }
    return out;
}
