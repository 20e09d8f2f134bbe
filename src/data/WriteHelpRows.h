#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The writing assistant's snippets (EH_WriteHelp): texts under a keyword, told apart by a
// description that is unique over the whole table, owned by an operator, a department or "全院",
// changed only by their creator.
namespace WriteHelpRows {

struct Snippet
{
    QString number;      // TempletNo, the creation number
    QString keyword;     // HelpKey
    QString description; // Help
    QString text;        // HelpNote; left empty by the list
    QString creator;     // Operator
    QString owner;       // HoldOperator
};

// An owner's snippets by keyword, then by number (without their texts).
QList<Snippet> ofOwner(const QSqlDatabase& db, const QString& owner);
std::optional<Snippet> snippet(const QSqlDatabase& db, const QString& number);
// Whether a snippet other than `exceptNumber` has this description.
bool descriptionTaken(const QSqlDatabase& db, const QString& description,
                      const QString& exceptNumber = QString());

// Stores a new snippet under the first free creation number from `created` on, and returns it.
QString add(const QSqlDatabase& db, Snippet snippet, const QDateTime& created);
// Stores a snippet under the number it carries (rows prepared elsewhere: demo, benchmarks).
void insert(const QSqlDatabase& db, const Snippet& snippet);
// False when there is no such snippet.
bool change(const QSqlDatabase& db, const QString& number, const QString& description,
            const QString& text);
bool remove(const QSqlDatabase& db, const QString& number);

} // namespace WriteHelpRows
