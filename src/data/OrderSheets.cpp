/*
 * Reads and fills the table of the outside order database. read calls the PostgreSQL function of
 * the kind, or on other engines runs the same query text with $1 and $2 turned into ? marks, then
 * maps result columns by name into a Sheet. createTables builds the table, an index on number and
 * admission date and, on PostgreSQL, both functions from the same column list and query text, so
 * the functions and the direct query return the same columns. insert adds demo and test rows.
 */
#include "data/OrderSheets.h"

#include "core/DateTimeText.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"

namespace OrderSheets {

namespace {

// One column order shared by the direct query, the functions' result and insert; kColumnTypes must
// name the same columns in the same order.
const char* const kColumns =
    "住院号, 入院日期, 姓名, 性别, 年龄, 科室, 病室, 床号, 序号, 开始时间, 医嘱内容, 开嘱医生, "
    "执行护士, 执行时间, 停止时间, 停止医生, 停止护士";

const char* const kColumnTypes =
    "住院号 text, 入院日期 text, 姓名 text, 性别 text, 年龄 text, 科室 text, 病室 text, 床号 text, "
    "序号 integer, 开始时间 text, 医嘱内容 text, 开嘱医生 text, 执行护士 text, 执行时间 text, "
    "停止时间 text, 停止医生 text, 停止护士 text";

// The 医嘱类别 value for each kind: insert writes it and the query filters on it.
QString kindText(Kind kind)
{
    return kind == Kind::LongTerm ? QStringLiteral("长期") : QStringLiteral("临时");
}

// The procedure's query; $1 is the in-hospital number, $2 the admission date.
QString procedureQuery(Kind kind)
{
    // The kind is written into the text as a literal, so each function takes only the two
    // parameters.
    return QStringLiteral("SELECT %1 FROM ys_cqyz_cy WHERE 住院号 = $1 AND 入院日期 = $2 "
                          "AND 医嘱类别 = '%2' ORDER BY 序号, 开始时间")
        .arg(QString::fromUtf8(kColumns), kindText(kind));
}

QString text(const QSqlQuery& q, int column)
{
    return q.value(column).toString().trimmed();
}

// Times read as canonical text whatever column type the order database gives them.
QString timeText(const QSqlQuery& q, int column)
{
    // A null or blank time gives empty text; a value DateTimeText cannot make canonical is kept as
    // its trimmed text.
    const QVariant v = q.value(column);
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return {};
    const QString canonical = DateTimeText::canonical(v);
    return canonical.isEmpty() ? v.toString().trimmed() : canonical;
}

} // namespace

QString procedureName(Kind kind)
{
    return kind == Kind::LongTerm ? QStringLiteral("X_CQYZDY_CY") : QStringLiteral("X_LSYZDY_CY");
}

QStringList admissionDates(const QSqlDatabase& db, const QString& patId)
{
    // Sorted by the stored values; timeText only reformats them afterwards.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral(
            "SELECT DISTINCT 入院日期 FROM ys_cqyz_cy WHERE 住院号 = ? ORDER BY 入院日期"),
        {patId});
    QStringList out;
    while (q.next())
        out << timeText(q, 0);
    Sql::checkRead(db, q);
    return out;
}

Sheet read(const QSqlDatabase& db, Kind kind, const QString& patId, const QString& inDate)
{
    QString sql;
    if (SqlDialect::of(db).isPostgres()) {
        sql = QStringLiteral("SELECT * FROM %1(?, ?)").arg(procedureName(kind));
    } else {
        sql = procedureQuery(kind);
        // $1 comes before $2 in the query, so the two ? marks take patId and then inDate from the
        // argument list.
        sql.replace(QStringLiteral("$1"), QStringLiteral("?"));
        sql.replace(QStringLiteral("$2"), QStringLiteral("?"));
    }
    QSqlQuery q = Sql::exec(db, sql, {patId, inDate});
    Sheet sheet;
    sheet.patId = patId;
    sheet.inDate = inDate;
    const QSqlRecord shape = q.record();
    // Columns are found by name, not position; a name missing from the result gives -1, and
    // q.value(-1) is an invalid value, so that field reads empty or 0.
    const auto at = [&](const char* column) { return shape.indexOf(QString::fromUtf8(column)); };
    const int name = at("姓名"), sex = at("性别"), age = at("年龄"), office = at("科室"),
              room = at("病室"), bed = at("床号"), sequence = at("序号"), start = at("开始时间"),
              order = at("医嘱内容"), doctor = at("开嘱医生"), nurse = at("执行护士"),
              done = at("执行时间"), stop = at("停止时间"), stopDoctor = at("停止医生"),
              stopNurse = at("停止护士");
    while (q.next()) {
        // Patient details come from the first order only; differing values in later rows are
        // ignored.
        if (sheet.orders.isEmpty()) {
            sheet.name = text(q, name);
            sheet.sex = text(q, sex);
            sheet.age = text(q, age);
            sheet.office = text(q, office);
            sheet.room = text(q, room);
            sheet.bed = text(q, bed);
        }
        Order o;
        // A null or non-numeric sequence becomes 0.
        o.sequence = q.value(sequence).toInt();
        o.start = timeText(q, start);
        o.text = text(q, order);
        o.doctor = text(q, doctor);
        o.nurse = text(q, nurse);
        o.done = timeText(q, done);
        o.stop = timeText(q, stop);
        o.stopDoctor = text(q, stopDoctor);
        o.stopNurse = text(q, stopNurse);
        sheet.orders << o;
    }
    Sql::checkRead(db, q);
    return sheet;
}

bool hasOrderTable(const QSqlDatabase& db)
{
    // Compared without case, since an engine may report the name in another case.
    for (const QString& t : db.tables())
        if (t.compare(QLatin1String("ys_cqyz_cy"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void createTables(const QSqlDatabase& db)
{
    Sql::exec(db,
              QStringLiteral("CREATE TABLE ys_cqyz_cy (id %1, 医嘱类别 text, %2)")
                  .arg(SqlDialect::of(db).identityPrimaryKey(), QString::fromUtf8(kColumnTypes)));
    Sql::exec(db,
              QStringLiteral("CREATE INDEX ys_cqyz_cy_admission ON ys_cqyz_cy (住院号, 入院日期)"));
    // On other engines the table and index are all; read runs the query itself there.
    if (!SqlDialect::of(db).isPostgres())
        return;
    // The parameter types take at most 10 and 25 characters, the header's MaxPatIdLength and
    // MaxInDateLength; CREATE OR REPLACE lets an existing database get the functions again.
    for (const Kind kind : {Kind::LongTerm, Kind::Temporary})
        Sql::exec(
            db,
            QStringLiteral("CREATE OR REPLACE FUNCTION %1(zyh varchar(10), ryrq varchar(25)) "
                           "RETURNS TABLE (%2) LANGUAGE sql STABLE AS $body$ %3 $body$")
                .arg(procedureName(kind), QString::fromUtf8(kColumnTypes), procedureQuery(kind)));
}

void insert(const QSqlDatabase& db, const QList<Row>& rows)
{
    // Eighteen marks: the kind, then the seventeen columns of kColumns, matching the eighteen
    // values bound below.
    const QString sql = QStringLiteral("INSERT INTO ys_cqyz_cy (医嘱类别, %1) VALUES "
                                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(QString::fromUtf8(kColumns));
    // Each row is a separate statement with no transaction here, so a failure leaves the earlier
    // rows written unless the caller wraps the call.
    for (const Row& r : rows) {
        const Order& o = r.order;
        Sql::exec(db, sql,
                  {kindText(r.kind), r.patId, r.inDate, r.name, r.sex, r.age, r.office, r.room,
                   r.bed, o.sequence, o.start, o.text, o.doctor, o.nurse, o.done, o.stop,
                   o.stopDoctor, o.stopNurse});
    }
}

} // namespace OrderSheets
