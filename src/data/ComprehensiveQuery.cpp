/*
 * Turns a user's conditions (field, relation, value) into one parameterised SELECT over admissions
 * or the transfer log, and runs it. Field names become columns only through the fixed tables
 * below, and relations come from a fixed operator set. Every value is bound, so build() assembles
 * SQL from known pieces only. run() looks up the dialect, executes the statement and copies titles
 * and rows out. The two column lists give each source its standard output, and their display
 * aliases become the result titles.
 */
#include "data/ComprehensiveQuery.h"

#include "data/Sql.h"
#include "data/SqlDialect.h"

#include <QSqlField>
#include <stdexcept>

namespace ComprehensiveQuery {

namespace {

// One offered name and the column it maps to; both point at string literals that live for the
// whole run.
struct Field
{
    const char* name;
    const char* column;
};

// 家庭住址 is the street address the admission keeps in DetailedAddress; there is no column of
// its own for it. 登记人员 is Operator, the user who registered the admission (replaced by whoever
// last changed or transferred it), which is also what 操作员 shows. 归档时间 is written when an
// admission is archived.
const Field kAdmissionFields[] = {
    {"住院号", "PatId"},
    {"入院日期", "InDate"},
    {"姓名", "PatName"},
    {"性别", "Sex"},
    {"年龄", "Age"},
    {"民族", "Folk"},
    {"籍贯", "Native"},
    {"职业", "Occupation"},
    {"婚姻", "Marriage"},
    {"住院科室", "MedOffice"},
    {"主治医师", "MainDoctor"},
    {"床位", "BedName"},
    {"工作单位", "WorkAddress"},
    {"家庭住址", "DetailedAddress"},
    {"登记时间", "RegDate"},
    {"登记人员", "Operator"},
    {"操作员", "Operator"},
    {"主诉", "MainNarrative"},
    {"归档时间", "PigeonholeDT"},
};

// The transfer log offers only these eight names; any other name is refused for Source::Transfers.
const Field kTransferFields[] = {
    {"住院号", "PatId"},
    {"姓名", "PatName"},
    {"性别", "Sex"},
    {"年龄", "Age"},
    {"原科室", "SouMedOffice"},
    {"原医师", "SouMainDoctor"},
    {"现科室", "DesMedOffice"},
    {"现医师", "DesMainDoctor"},
};

// Names the in-hospital search offers (its field list is the same seventeen).
bool offeredInHospital(const QString& name)
{
    return name != QStringLiteral("登记人员") && name != QStringLiteral("归档时间");
}

// The standard output of both admission searches. The aliases become result titles, so some differ
// from the condition names (病人姓名, 详细住址, 床号).
const char* const kStandardColumns =
    "PatNo AS 序号, PatId AS 住院号, InDate AS 入院日期, PatName AS 病人姓名, Sex AS 性别, "
    "Age AS 年龄, MainNarrative AS 主诉, Folk AS 民族, DetailedAddress AS 详细住址, "
    "Occupation AS 职业, MedOffice AS 住院科室, MainDoctor AS 主治医师, "
    "WorkAddress AS 工作单位, Operator AS 操作员, Marriage AS 婚姻, BedName AS 床号";

const char* const kTransferColumns =
    "PatNo AS 序号, PatId AS 住院号, PatName AS 姓名, Sex AS 性别, Age AS 年龄, "
    "SouMedOffice AS 原住院科室, SouMainDoctor AS 原主治医师, DesMedOffice AS 现住院科室, "
    "DesMainDoctor AS 现主治医师";

// Gives the column for a name the source offers, or an empty string, which build() treats as an
// unknown field. Two names share the Operator column (登记人员, 操作员), and either one finds it.
QString columnOf(Source source, const QString& name)
{
    if (source == Source::Transfers) {
        for (const Field& f : kTransferFields)
            if (name == QString::fromUtf8(f.name))
                return QLatin1String(f.column);
        return {};
    }
    // The in-hospital search refuses 登记人员 and 归档时间 although the admission table has them;
    // Discharged accepts all nineteen names.
    if (source == Source::InHospital && !offeredInHospital(name))
        return {};
    for (const Field& f : kAdmissionFields)
        if (name == QString::fromUtf8(f.name))
            return QLatin1String(f.column);
    return {};
}

QString operatorOf(Relation relation, bool postgres)
{
    switch (relation) {
    case Relation::Equal:
        return QStringLiteral("=");
    case Relation::Greater:
        return QStringLiteral(">");
    case Relation::Less:
        return QStringLiteral("<");
    case Relation::NotEqual:
        return QStringLiteral("<>");
    case Relation::GreaterOrEqual:
        return QStringLiteral(">=");
    case Relation::LessOrEqual:
        return QStringLiteral("<=");
    case Relation::Contains:
        // Letters in numbers and codes match whatever their case, as on SQLite.
        return postgres ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
    }
    // Reached only for a Relation value outside the named ones, which then falls back to equality.
    return QStringLiteral("=");
}

} // namespace

// Keeps table order, so the window's order follows the arrays: 8 names for transfers, 19 for
// discharged and 17 for in-hospital.
QStringList conditionFields(Source source)
{
    QStringList out;
    if (source == Source::Transfers) {
        for (const Field& f : kTransferFields)
            out << QString::fromUtf8(f.name);
        return out;
    }
    for (const Field& f : kAdmissionFields) {
        const QString name = QString::fromUtf8(f.name);
        if (source == Source::Discharged || offeredInHospital(name))
            out << name;
    }
    return out;
}

QStringList selectableFields()
{
    return conditionFields(Source::InHospital);
}

// Puts a backslash before each backslash, % and _, then wraps the text in %. For example, "5%_a"
// becomes "%5\%\_a%". The reserve counts only the two wrapping signs, so escapes grow the string
// beyond it.
QString containsPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

Statement build(Source source, const QList<Condition>& conditions, const QStringList& chosenFields,
                bool postgres)
{
    // With no conditions the clause would read "WHERE ()", so the call is refused instead of run.
    if (conditions.isEmpty())
        throw std::invalid_argument("a query needs at least one condition");
    Statement s;
    QString where;
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        const Condition& c = conditions[i];
        const QString column = columnOf(source, c.field);
        if (column.isEmpty())
            throw std::invalid_argument("unknown query field: " + c.field.toStdString());
        // The first condition's logic is ignored. Later ones join left to right, so "A AND B OR C"
        // is left to SQL precedence inside the brackets, where AND binds tighter.
        if (i > 0)
            where += c.logic == Logic::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        where += column + QLatin1Char(' ') + operatorOf(c.relation, postgres);
        // Values are added in placeholder order. For "姓名 contains 张" then "年龄 > 30", the clause is
        // "PatName LIKE ? ESCAPE '\' AND Age > ?" with values ["%张%", "30"]. On PostgreSQL the
        // operator is ILIKE instead.
        if (c.relation == Relation::Contains) {
            where += QStringLiteral(" ? ESCAPE '\\'");
            s.values << containsPattern(c.value.trimmed());
        } else {
            where += QStringLiteral(" ?");
            s.values << c.value.trimmed();
        }
    }

    // The user's conditions stay together in brackets, so that an "或者" among them cannot let
    // rows of another status through the status condition that follows.
    switch (source) {
    case Source::InHospital:
        // With chosen fields, the in-hospital search shows only those columns, in
        // selectableFields() order whatever order they were picked in. Its status test also
        // changes: it excludes tag '8' instead of requiring '0'. coalesce keeps rows whose tag is
        // NULL, which "<>" alone would drop.
        if (!chosenFields.isEmpty()) {
            QStringList columns;
            for (const QString& name : selectableFields())
                if (chosenFields.contains(name))
                    columns << columnOf(source, name) + QStringLiteral(" AS ") + name;
            // If none of the chosen names is a selectable field, no column is left to select.
            if (columns.isEmpty())
                throw std::invalid_argument("none of the chosen fields can be shown");
            s.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM EH_PatBasInf WHERE (") + where +
                    QStringLiteral(") AND coalesce(PigeonholeTag, '') <> ? ORDER BY PatNo");
            // The status value goes after the condition values because its ? comes last in the
            // SQL.
            s.values << QStringLiteral("8");
            break;
        }
        // Without chosen fields, the in-hospital search runs the Discharged statement; only the
        // tag bound below differs.
        [[fallthrough]];
    case Source::Discharged:
        s.sql = QStringLiteral("SELECT ") + QString::fromUtf8(kStandardColumns) +
                QStringLiteral(" FROM EH_PatBasInf WHERE (") + where +
                QStringLiteral(") AND PigeonholeTag = ? ORDER BY PatNo");
        s.values << (source == Source::Discharged ? QStringLiteral("9") : QStringLiteral("0"));
        break;
    case Source::Transfers:
        // The transfer log has no status tag, so only the user's conditions filter it.
        s.sql = QStringLiteral("SELECT ") + QString::fromUtf8(kTransferColumns) +
                QStringLiteral(" FROM EH_PatSwith WHERE (") + where +
                QStringLiteral(") ORDER BY PatNo");
        break;
    }
    return s;
}

Result run(const QSqlDatabase& db, Source source, const QList<Condition>& conditions,
           const QStringList& chosenFields)
{
    // The dialect is read from the connection so that Contains becomes ILIKE on PostgreSQL.
    const Statement s = build(source, conditions, chosenFields, SqlDialect::of(db).isPostgres());
    QSqlQuery q = Sql::exec(db, s.sql, s.values);
    Result r;
    // Titles are the result's field names, which are the AS aliases of the built SELECT.
    const QSqlRecord shape = q.record();
    for (int i = 0; i < shape.count(); ++i)
        r.titles << shape.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(shape.count());
        for (int i = 0; i < shape.count(); ++i)
            row << q.value(i);
        r.rows << row;
    }
    // The query is checked once the rows are read, so an error met during next() is not taken for
    // the end of the rows.
    Sql::checkRead(db, q);
    return r;
}

} // namespace ComprehensiveQuery
