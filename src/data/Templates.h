#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The statements of the template table EH_Templet: the lists by owner, one template with its
// document, saving, deleting, renaming and creating. Every function throws DbError.
namespace Templates {

// Whose templates a list shows: the operator's own, his department's, or the whole hospital's.
enum class Scope
{
    Own,
    Department,
    Hospital
};

inline const QString WholeHospital = QStringLiteral("全院");

// A template as the lists show it (every value trimmed). The seven stored values are texts that
// occur in the template's document and are shown masked.
struct Listed
{
    QString no;
    QString name;
    QString type;
    QString page;
    QString createDate;
    QString xm, zyh, zyks, zzys, hsName, xb, nl;
};

// The templates owned by the operator, his department or the whole hospital, by name. Exactly
// the rows of that owner: the department's list holds none of the operator's own.
QList<Listed> list(const QSqlDatabase& db, Scope scope, const QString& operatorName,
                   const QString& office);

// The reference templates, newest number first.
QList<Listed> references(const QSqlDatabase& db);

struct Template
{
    bool found = false;
    Listed listed;
    QString note; // the document as stored
    QString operatorName;
    QString holdOperator;
    bool reference = false;
};

Template read(const QSqlDatabase& db, const QString& no);

// Returns the rows changed.
int saveNote(const QSqlDatabase& db, const QString& no, const QString& text);
int remove(const QSqlDatabase& db, const QString& no);
int rename(const QSqlDatabase& db, const QString& no, const QString& name, const QString& type);

struct NewTemplate
{
    QString name;
    QString type;
    QString operatorName;
    QString holdOperator;
    QDateTime created;
    // The document; none: the initial page of its type.
    std::optional<QString> note;
};

struct Created
{
    QString no;
    QString createDate;
    // Whether the type has a row in the record-type table; without one the template starts
    // without content.
    bool typeFound = true;
};

// The number of a template created at that time: "yyyyMMddHHmmss".
QString numberFor(const QDateTime& created);

// Adds the template in one transaction. Its number is its creation time; when a template of the
// same second exists, the next free second is taken, so that two templates made in quick
// succession are both kept.
Created create(const QSqlDatabase& db, const NewTemplate& t);

// A template row written as it is (a ward's set-up, tests): inside the caller's transaction.
struct Row
{
    QString no;
    QString name;
    QString type;
    QString note;
    QString operatorName;
    QString holdOperator;
    QString createDate;
    bool reference = false;
    QString xm, zyh, zyks, zzys, hsName, xb, nl;
};
void insertRow(const QSqlDatabase& db, const Row& row);

} // namespace Templates
