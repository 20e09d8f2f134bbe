/*
 * Edits fixed lookup tables. definition() maps each Entry to a table, key column, shown columns
 * and sort order. load reads the shown columns plus the key and returns titles, rows and keys.
 * save applies a batch in one transaction: deletions, then one UPDATE per changed row, then
 * inserts, and for record types it fills empty initial pages last. Column indexes in rows and
 * changes are positions in the Definition's column list.
 */
#include "data/MaintenanceTables.h"

#include "data/PasswordHash.h"
#include "data/Records.h"
#include "data/Sql.h"

#include <QSqlQuery>

namespace {

using MaintenanceTables::Entry;

// A database column and the title the table shows for it.
struct Column
{
    QString name;
    QString title;
};

// Table, key and column names come from here only, never from what the user typed.
struct Definition
{
    QString table;
    QString key;
    QList<Column> columns;
    QString order;
};

Column col(const char* name, const char* title)
{
    return {QString::fromUtf8(name), QString::fromUtf8(title)};
}

// The four dictionary tables share the same three code columns and differ only in table and name
// column; all of them key and sort on id.
Definition dictionary(const char* table, const char* nameColumn, const char* title)
{
    return {
        QString::fromUtf8(table),
        QStringLiteral("id"),
        {col("DM", "代码"), col("PYM", "拼音码"), col("ZDYM", "自定义码"), col(nameColumn, title)},
        QStringLiteral("id")};
}

// Each Definition is built once, on first call, and lives until the program ends, so the returned
// reference stays valid. Entry::System, and any value outside the switch, gives the system table.
const Definition& definition(Entry entry)
{
    static const Definition occupation = dictionary("EH_Occupation", "Occupation", "职业");
    static const Definition folk = dictionary("EH_Folk", "Folk", "民族");
    static const Definition marriage = dictionary("EH_Marriage", "Marriage", "婚姻");
    static const Definition office = dictionary("EH_MedOffice", "MedOffice", "科室");
    static const Definition user = {QStringLiteral("EH_User"),
                                    QStringLiteral("id"),
                                    {col("UserId", "编号"), col("UserName", "用户名称"),
                                     col("Headship", "职称"), col("Distinction", "级别"),
                                     col("MedOffice", "科室")},
                                    QStringLiteral("id")};
    static const Definition recordType = {QStringLiteral("EH_MedType"),
                                          QStringLiteral("id"),
                                          {col("MedId", "编号"), col("MedType", "病历类型"),
                                           col("Flag", "显示"), col("Traces", "留痕类型")},
                                          QStringLiteral("MedId, id")};
    static const Definition diseaseCode = {QStringLiteral("EH_Jbbm"),
                                           QStringLiteral("id"),
                                           {col("ICD", "ICD"), col("拼音码", "拼音码"),
                                            col("自定义码", "自定义码"),
                                            col("疾病名称", "疾病名称")},
                                           QStringLiteral("id")};
    // The system table is keyed on xh, which is also a shown column, so insertRow never writes xh.
    static const Definition system = {
        QStringLiteral("EH_System"),
        QStringLiteral("xh"),
        {col("xh", "序号"), col("Type", "类型"), col("Parameter", "值"), col("Notes", "备注")},
        QStringLiteral("xh")};
    switch (entry) {
    case Entry::Occupation:
        return occupation;
    case Entry::Folk:
        return folk;
    case Entry::Marriage:
        return marriage;
    case Entry::Office:
        return office;
    case Entry::Operator:
        return user;
    case Entry::RecordType:
        return recordType;
    case Entry::DiseaseCode:
        return diseaseCode;
    case Entry::System:
        break;
    }
    return system;
}

// Strings are trimmed for display; every other type passes through unchanged.
QVariant shown(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed();
    return v;
}

// A new user without a title that names a nurse is taken for a doctor: the transfer window
// offers only doctors, and only active users.
QString staffKind(const QVariant& headship)
{
    // Any title containing 护 gives 护士, as "主管护师" does; every other title, an empty one included,
    // gives 医生.
    return headship.toString().contains(QStringLiteral("护")) ? QStringLiteral("护士")
                                                              : QStringLiteral("医生");
}

// Writes values by position against the columns, stopping at the shorter list. Invalid QVariants
// and the key column are skipped and left to the database.
void insertRow(const QSqlDatabase& db, Entry entry, const Definition& d, const QVariantList& values)
{
    QStringList names;
    QVariantList args;
    for (int c = 0; c < d.columns.size() && c < values.size(); ++c) {
        if (!values[c].isValid() || d.columns[c].name == d.key)
            continue;
        names << d.columns[c].name;
        args << values[c];
    }
    if (entry == Entry::Operator) {
        // Nobody logs in as a new user with an empty password before he is given one.
        names << QStringLiteral("UseFlag") << QStringLiteral("DocNurseType")
              << QStringLiteral("PassWord");
        // values[2] is the 职称 column, so the staff kind follows the typed title. For a shorter
        // row, values.value yields an invalid QVariant, which reads as empty and therefore gives a
        // doctor.
        args << QStringLiteral("启用") << staffKind(values.value(2)) << PasswordHash::NotSet;
    } else if (entry == Entry::RecordType) {
        names << QStringLiteral("InitialPage");
        // A new record type gets an empty initial page, which save() then replaces with
        // Records::NoContent.
        args << QString(QLatin1String(""));
    }
    // With no column to set, the row is inserted with every column's default.
    if (names.isEmpty()) {
        Sql::exec(db, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(d.table));
        return;
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    Sql::exec(db,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(d.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              args);
}

} // namespace

namespace MaintenanceTables {

Rows load(const QSqlDatabase& db, Entry entry)
{
    const Definition& d = definition(entry);
    Rows out;
    QStringList names;
    for (const Column& c : d.columns) {
        out.titles << c.title;
        names << c.name;
    }
    // The key is selected after the shown columns as row_key, so it is read at index columns, one
    // past the last shown cell.
    QString sql = QStringLiteral("SELECT %1, %2 AS row_key FROM %3")
                      .arg(names.join(QStringLiteral(", ")), d.key, d.table);
    QVariantList args;
    if (entry == Entry::Operator) {
        // Rows whose trimmed name equals Administrator are hidden. The IS NULL branch keeps
        // unnamed users, because a comparison with NULL is never true and "<>" alone would drop
        // them.
        sql += QStringLiteral(" WHERE UserName IS NULL OR rtrim(UserName) <> ?");
        args << Administrator;
    }
    sql += QStringLiteral(" ORDER BY ") + d.order;
    QSqlQuery q = Sql::exec(db, sql, args);
    const int columns = int(d.columns.size());
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << shown(q.value(c));
        out.rows << row;
        out.keys << q.value(columns);
    }
    Sql::checkRead(db, q);
    return out;
}

void save(const QSqlDatabase& db, Entry entry, const Batch& batch)
{
    const Definition& d = definition(entry);
    Transaction t(db);
    // Deletions run first, so an update of a row deleted in the same batch affects no row and
    // fails the batch below.
    for (const QVariant& key : batch.deletions)
        Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(d.table, d.key), {key});

    // One statement per row, with the row's changed cells in the order they were made.
    QList<QVariant> rowKeys;
    QList<QList<const Batch::Change*>> rowChanges;
    for (const Batch::Change& c : batch.changes) {
        // Groups changes by key, keeping the order in which rows and then their cells were first
        // changed.
        qsizetype at = rowKeys.indexOf(c.key);
        if (at < 0) {
            rowKeys << c.key;
            rowChanges.append(QList<const Batch::Change*>());
            at = rowKeys.size() - 1;
        }
        rowChanges[at] << &c;
    }
    for (qsizetype r = 0; r < rowKeys.size(); ++r) {
        QStringList sets;
        QVariantList args;
        for (const Batch::Change* c : rowChanges[r]) {
            // Out-of-range column indexes are skipped, and a row left with no valid change gets no
            // statement.
            if (c->column < 0 || c->column >= d.columns.size())
                continue;
            sets << d.columns[c->column].name + QStringLiteral(" = ?");
            args << c->value;
        }
        if (sets.isEmpty())
            continue;
        // The key is bound last because its ? follows the SET list.
        args << rowKeys[r];
        const QSqlQuery q = Sql::exec(db,
                                      QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                          .arg(d.table, sets.join(QStringLiteral(", ")), d.key),
                                      args);
        // Deleted meanwhile at another workstation: the edit would vanish without a word.
        if (Sql::affected(q) == 0)
            throw DbError(QStringLiteral("要修改的记录已被删除，请取消后重新查看。"));
    }

    for (const QVariantList& values : batch.inserts)
        insertRow(db, entry, d, values);
    // Runs after the inserts so that rows just added with an empty initial page are covered too,
    // along with any older empty ones.
    if (entry == Entry::RecordType)
        markEmptyInitialPages(db);
    // Nothing is committed until every deletion, update and insert has succeeded; a throw leaves
    // before this line.
    t.commit();
}

void markEmptyInitialPages(const QSqlDatabase& db)
{
    // Replaces every empty InitialPage in the table, not only those of new rows.
    Sql::exec(db, QStringLiteral("UPDATE EH_MedType SET InitialPage = ? WHERE InitialPage = ?"),
              {Records::NoContent, QString(QLatin1String(""))});
}

QStringList offices(const QSqlDatabase& db)
{
    QStringList out;
    // Names are trimmed, empty ones dropped and repeats kept once, in the id order of their first
    // appearance.
    for (const QSqlRecord& r :
         Sql::rows(db, QStringLiteral("SELECT MedOffice FROM EH_MedOffice ORDER BY id"))) {
        const QString name = r.value(0).toString().trimmed();
        if (!name.isEmpty() && !out.contains(name))
            out << name;
    }
    return out;
}

} // namespace MaintenanceTables
