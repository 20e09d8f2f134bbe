#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The comprehensive query over admissions, discharged (archived) admissions and department
// transfers. The user picks field names from a fixed list, a relation and a value; the WHERE
// clause is built from those pieces: a field becomes its column through the list below (never
// through the text the user sees), the relation comes from a fixed set, and every value is bound.
namespace ComprehensiveQuery {

enum class Source
{
    InHospital, // admissions in hospital
    Discharged, // archived admissions
    Transfers,  // the department-transfer log
};

enum class Relation
{
    Equal,
    Greater,
    Less,
    NotEqual,
    GreaterOrEqual,
    LessOrEqual,
    Contains,
};

enum class Logic
{
    And,
    Or,
};

struct Condition
{
    Logic logic = Logic::And; // joins this condition to the ones before it; unused on the first
    QString field;            // a name of conditionFields(source)
    Relation relation = Relation::Equal;
    QString value; // compared as typed, after trimming
};

// The names a condition may use, in the order the window offers them.
QStringList conditionFields(Source source);

// The columns the in-hospital search can show instead of its standard ones ("字段").
QStringList selectableFields();

struct Statement
{
    QString sql;
    QVariantList values;
};

// The statement for the conditions and, for the in-hospital search only, the chosen fields
// (shown in selectableFields() order). Throws std::invalid_argument for a field outside the
// source's list or for no conditions at all: neither can come from the window.
Statement build(Source source, const QList<Condition>& conditions,
                const QStringList& chosenFields = {}, bool postgres = false);

struct Result
{
    QStringList titles;
    QList<QVariantList> rows;
};

// Builds and runs the statement; throws DbError with the driver's text when it fails.
Result run(const QSqlDatabase& db, Source source, const QList<Condition>& conditions,
           const QStringList& chosenFields = {});

// A text for LIKE that matches `text` literally anywhere ("%", "_" and the escape character
// itself lose their wildcard meaning); use with ESCAPE '\'.
QString containsPattern(const QString& text);

} // namespace ComprehensiveQuery
