#include "data/seed/DeliveredRows.h"

#include "data/DiseaseCodes.h"
#include "data/Sql.h"
#include "data/seed/BatchInsert.h"
#include "data/seed/TsvResource.h"

#include <QSet>

namespace {

struct Parameter
{
    const char* type;
    const char* value;
    const char* notes;
};

// Fixed-length numbers keep the text order of PatId equal to the number order and let automatic
// numbers be padded. Numbers are typed by default: they normally come from the admission office.
// Transfers are open to every doctor of the
// department, since a patient often moves while the attending doctor is off duty. Deleting
// another doctor's document stays with the attending doctor: it cannot be undone.
const Parameter kParameters[] = {
    {"限定住院号长度", "是", "是：住院号按住院号长度设置的位数在前面补0"},
    {"是否自动生成住院号", "否", "是：登记病人时由系统按当前住院号加1生成住院号"},
    {"当前住院号", "0", "最后一个自动生成的住院号"},
    {"是否限制转科医师", "否", "是：只有病人的主治医师可以转科"},
    {"删除病历类型", "否", "是：级别高于主治医师的医生也可删除病人的病历"},
};

const int kPatIdLength = 8;

struct Dictionary
{
    const char* table;
    const char* resource;
};

const Dictionary kDictionaries[] = {
    {"EH_MedOffice", "departments.tsv"}, {"EH_Folk", "folk.tsv"},   {"EH_Marriage", "marriage.tsv"},
    {"EH_Occupation", "occupation.tsv"}, {"EH_Gx", "relation.tsv"}, {"EH_BedRoom", "wards.tsv"},
    {"EH_AllCity", "all-city.tsv"},
};

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// An empty field is a value that does not apply (the city of a province row), stored as NULL.
QVariant fieldValue(const QString& field)
{
    if (field.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return field;
}

void insertParameters(const QSqlDatabase& db)
{
    BatchInsert rows(
        db, QStringLiteral("EH_System"),
        {QStringLiteral("Type"), QStringLiteral("Parameter"), QStringLiteral("Notes")});
    for (const Parameter& p : kParameters)
        rows.add({utf8(p.type), utf8(p.value), utf8(p.notes)});
    rows.finish();
    Sql::exec(db, QStringLiteral("INSERT INTO EH_PatIdLen (PatIdLen) VALUES (?)"), {kPatIdLength});
}

void insertAdministrator(const QSqlDatabase& db, const QString& passwordHash)
{
    Sql::exec(
        db,
        QStringLiteral("INSERT INTO EH_User (UserId, UserName, PassWord, MedOffice, Headship, "
                       "Distinction, DocNurseType, UseFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("0000"), QStringLiteral("Manager"), passwordHash, utf8("信息科"),
         utf8("系统管理员"), QStringLiteral("9"), utf8("管理员"), utf8("启用")});
}

void insertDictionary(const QSqlDatabase& db, const Dictionary& dictionary)
{
    const TsvResource data = TsvResource::read(utf8(dictionary.resource));
    BatchInsert rows(db, utf8(dictionary.table), data.columns);
    for (const QStringList& fields : data.rows) {
        QVariantList values;
        values.reserve(fields.size());
        for (const QString& f : fields)
            values.append(fieldValue(f));
        rows.add(values);
    }
    rows.finish();
}

} // namespace

namespace DeliveredRows {

void insert(const QSqlDatabase& db, const QString& adminPasswordHash)
{
    insertParameters(db);
    insertAdministrator(db, adminPasswordHash);
    for (const Dictionary& d : kDictionaries)
        insertDictionary(db, d);
    insertDiseaseCodes(db);
}

void insertForVersion(const QSqlDatabase& db, int version)
{
    if (version == 7)
        insertDiseaseCodes(db);
}

int insertDiseaseCodes(const QSqlDatabase& db)
{
    QSet<QString> present;
    for (const DiseaseCode& c : DiseaseCodes::all(db))
        present.insert(c.icd);
    const TsvResource data = TsvResource::read(QStringLiteral("disease-codes.tsv"));
    const qsizetype icd = data.columns.indexOf(QStringLiteral("ICD"));
    BatchInsert rows(db, QStringLiteral("EH_Jbbm"), data.columns);
    int added = 0;
    for (const QStringList& fields : data.rows) {
        if (present.contains(fields.at(icd)))
            continue;
        // The hospital's own code is empty text, ready to be filled in, not NULL.
        rows.add(QVariantList(fields.begin(), fields.end()));
        ++added;
    }
    rows.finish();
    return added;
}

} // namespace DeliveredRows
