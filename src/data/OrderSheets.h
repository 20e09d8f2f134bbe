#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The hospital's order database, which lies outside this program: the orders of discharged
// patients in the table ys_cqyz_cy, one row per order, and the two procedures that list one
// admission's long-term and temporary orders. On PostgreSQL the procedures are the functions
// X_CQYZDY_CY and X_LSYZDY_CY (parameters: in-hospital number, admission date as text); on
// SQLite, which has no procedures, the program runs the functions' query itself.
//
// ys_cqyz_cy: 住院号, 入院日期 (text "yyyy-MM-dd HH:mm:ss"), the patient's 姓名, 性别, 年龄,
// 科室, 病室 and 床号 as the order system knew them, 医嘱类别 ("长期" or "临时"), 序号 (the order's
// place on its sheet), 开始时间, 医嘱内容, 开嘱医生, 执行护士, 执行时间 (temporary orders),
// 停止时间, 停止医生 and 停止护士 (long-term orders); times as text "yyyy-MM-dd HH:mm:ss".
namespace OrderSheets {

enum class Kind
{
    LongTerm,  // 长期医嘱
    Temporary, // 临时医嘱
};

// The longest in-hospital number and admission date the procedures take.
constexpr int MaxPatIdLength = 10;
constexpr int MaxInDateLength = 25;

struct Order
{
    int sequence = 0;
    QString start; // 开始时间
    QString text;  // 医嘱内容
    QString doctor;
    QString nurse;
    QString done; // 执行时间
    QString stop; // 停止时间
    QString stopDoctor;
    QString stopNurse;
};

struct Sheet
{
    QString patId;
    QString inDate;
    QString name;
    QString sex;
    QString age;
    QString office;
    QString room;
    QString bed;
    QList<Order> orders;
};

// The admission dates the order database holds for a number, oldest first.
QStringList admissionDates(const QSqlDatabase& db, const QString& patId);

// One admission's orders of one kind through the procedure of that kind. The caller checks the
// lengths (MaxPatIdLength, MaxInDateLength): the procedures' parameters are no longer. Throws
// DbError with the driver's text.
Sheet read(const QSqlDatabase& db, Kind kind, const QString& patId, const QString& inDate);

// The name of the procedure that lists orders of this kind.
QString procedureName(Kind kind);

// Creates ys_cqyz_cy and, on PostgreSQL, the two functions: for a new demo order database and
// for tests. Throws DbError.
void createTables(const QSqlDatabase& db);

// Whether the database already has ys_cqyz_cy.
bool hasOrderTable(const QSqlDatabase& db);

struct Row
{
    QString patId, inDate, name, sex, age, office, room, bed;
    Kind kind = Kind::LongTerm;
    Order order;
};

// Inserts orders (demo and tests). Throws DbError.
void insert(const QSqlDatabase& db, const QList<Row>& rows);

} // namespace OrderSheets
