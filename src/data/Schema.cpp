#include "data/Schema.h"

#include "data/Sql.h"
#include "data/SqlDialect.h"

#include <QDateTime>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>

namespace {

// %ID% stands for the engine's auto-numbered integer primary key; %RECORD% and %ADMISSION% for the
// columns the in-hospital and discharged tables share. Date-times are text in
// canonical form on both engines, so comparisons and sorting agree everywhere. "Limit" is a
// reserved word in both engines and is the one name that must be quoted.
const char* const kTables[] = {
    R"(CREATE TABLE EH_User (
        id %ID%, UserId text, UserName text, PassWord text, MedOffice text, Headship text,
        Distinction text, DocNurseType text, UseFlag text,
        UNIQUE (MedOffice, UserName)))",
    R"(CREATE TABLE EH_System (
        xh %ID%, Type text, Parameter text, Notes text))",
    R"(CREATE TABLE EH_MedType (
        id %ID%, MedId integer, MedType text UNIQUE, Flag text, Traces text, HoldOperator text,
        "Limit" text, CompletionTime integer, InterfaceCode text, Comment text,
        SelFlag smallint DEFAULT 0, InitialPage text))",
    R"(CREATE TABLE EH_MedNote (
        PatNo %ID%, %RECORD%,
        UNIQUE (PatId, MedType)))",
    R"(CREATE TABLE EH_MedNoteOut (
        PatNo %ID%, %RECORD%))",
    R"(CREATE TABLE EH_PatBasInf (
        PatNo %ID%, PatId text NOT NULL, %ADMISSION%,
        UNIQUE (PatId, InDate)))",
    R"(CREATE TABLE EH_PatBasInfOut (
        PatNo %ID%, PatId text, %ADMISSION%))",
    R"(CREATE TABLE EH_PatSwith (
        PatNo %ID%, PatId text, PatName text, Sex text, Age text, SouMedOffice text,
        SouMainDoctor text, DesMedOffice text, DesMainDoctor text, SwDate text))",
    R"(CREATE TABLE EH_AllCity (
        id %ID%, Areacode text, Province text, City text, County text))",
    R"(CREATE TABLE EH_Folk (id %ID%, DM text, PYM text, ZDYM text, Folk text))",
    R"(CREATE TABLE EH_Occupation (id %ID%, DM text, PYM text, ZDYM text, Occupation text))",
    R"(CREATE TABLE EH_Marriage (id %ID%, DM text, PYM text, ZDYM text, Marriage text))",
    R"(CREATE TABLE EH_MedOffice (id %ID%, DM text, PYM text, ZDYM text, MedOffice text))",
    R"(CREATE TABLE EH_Gx (id %ID%, DM text, Gx text))",
    R"(CREATE TABLE EH_BedRoom (id %ID%, XH text, BedRoom text))",
    R"(CREATE TABLE EH_PatIdLen (id %ID%, PatIdLen integer))",
    R"(CREATE TABLE EH_Templet (
        TempletNo text PRIMARY KEY, TempletName text, TempletType text, Page text,
        CreateDate text, TempletNote text, Operator text, HoldOperator text, Flag integer,
        xm text, zyh text, zyks text, zzys text, HsName text, xb text, nl text))",
    R"(CREATE TABLE EH_SmallTemplet (
        xh text PRIMARY KEY, tgmc text, xmmc text, xmxxnr text, HoldOperator text,
        Operator text))",
    R"(CREATE TABLE EH_WriteHelp (
        TempletNo text PRIMARY KEY, HelpKey text, Help text UNIQUE, HelpNote text,
        Operator text, HoldOperator text))",
    R"(CREATE TABLE EH_ClinicProgram (
        id %ID%, UnitType text, UnitName text, JiBingMingCheng text, Content text,
        UNIQUE (UnitType, UnitName, JiBingMingCheng)))",
    R"(CREATE TABLE EH_Jbbm (id %ID%, ICD text, 拼音码 text, 自定义码 text, 疾病名称 text))",
    R"(CREATE TABLE EMR_TWD (
        xh %ID%, PatId text, Clrq text, Htime integer, cllx text, kb double precision,
        wljw double precision, hx text, mb double precision, xl double precision, event text,
        eventtime text, InDate text, RegDate text, tag integer, zyts text))",
    R"(CREATE TABLE EMR_TWDclz (
        xh %ID%, PatId text, Clrq text, ssts text, xyam text, xypm text, zryl text, db text,
        nl text, qt text, tz text, ps text, psjg text, PsTwo text, PsjgTwo text, lastqt text,
        InDate text, RegDate text))",
    R"(CREATE TABLE EH_Psyp (id %ID%, psyp text))",
    R"(CREATE TABLE EH_cqyz (
        id %ID%, Patid text, zyzh text, fyzh text, tzys text, tzsjys text, tzhs text,
        tzsjhs text))",
    R"(CREATE TABLE Eh_blth (
        id %ID%, patid text, Note text, Operator text, RegDate text))",
    "CREATE INDEX EH_MedNote_PatId ON EH_MedNote (PatId)",
    "CREATE INDEX EH_PatBasInf_Office ON EH_PatBasInf (MedOffice, MainDoctor)",
    "CREATE INDEX EH_PatBasInf_PatId ON EH_PatBasInf (PatId)",
    "CREATE INDEX EH_AllCity_Areacode ON EH_AllCity (Areacode)",
    "CREATE INDEX EMR_TWD_PatId ON EMR_TWD (PatId, Clrq)",
    "CREATE INDEX EMR_TWDclz_PatId ON EMR_TWDclz (PatId, Clrq)",
};

struct Migration
{
    int version;
    std::function<void(const QSqlDatabase&, const SqlDialect&)> apply;
};

const char* const kRecordColumns =
    R"(PatId text, PatName text, MedType text, DocNurse text, Traces text,
        InDate text, MedNote text, Operator text, RegDate text, MainDoctor text,
        MainNarrative text, MarkState text, LastDateTime text, SuperiorDoc text,
        SupSaveDataTime text, LastPrnName text, LastPrnDataTime text, Submit text, RW text)";

const char* const kAdmissionColumns = R"(PatName text, Sex text, Birthdate text, Age text,
        AgeUnit text, Folk text, Occupation text, Marriage text, IDNumber text, Birthplace text,
        BirthplaceCity text, BirthplaceCounties text, Native text, NativeCity text,
        CurrentAddress text, CurrentCity text, CurrentCounties text, CurrAddressTel text,
        CurrAddressZipCode text, DetailedAddress text, InHisApproach text,
        AnmeldungAddress text, AnmelAddCity text, AnmelAddCounties text, AnmelAddZipCode text,
        WorkAddress text, WorkAddressTel text, WorkAddressZipCode text, Linkman text,
        LinkmanRelation text, LinkmanTel text, LinkmanAddress text, MedOffice text, BedRoom text,
        BedNumber text, BedName text, InDate text, MainDoctor text, MainNarrative text,
        OutpatientDiagnosis text, Diagnosis1 text, Diagnosis2 text, Diagnosis3 text,
        Diagnosis4 text, PigeonholeTag text, RegDate text, Operator text)";

void createTables(const QSqlDatabase& db, const SqlDialect& dialect)
{
    for (const char* ddl : kTables) {
        QString sql = QString::fromUtf8(ddl);
        sql.replace(QStringLiteral("%RECORD%"), QString::fromUtf8(kRecordColumns));
        sql.replace(QStringLiteral("%ADMISSION%"), QString::fromUtf8(kAdmissionColumns));
        sql.replace(QStringLiteral("%ID%"), dialect.identityPrimaryKey());
        Sql::exec(db, sql);
    }
}

// Saves are protected against lost updates: every save raises SaveSeq and names the value it
// read, and the text a save replaces is kept with who replaced it and when.
void addSaveHistory(const QSqlDatabase& db, const SqlDialect& dialect)
{
    Sql::exec(db, QStringLiteral("ALTER TABLE EH_MedNote ADD COLUMN SaveSeq integer DEFAULT 0"));
    Sql::exec(db, QStringLiteral("UPDATE EH_MedNote SET SaveSeq = 0 WHERE SaveSeq IS NULL"));
    QString sql = QStringLiteral(
        "CREATE TABLE EH_MedNoteHistory (id %ID%, PatNo integer, PatId text, MedType text, "
        "MedNote text, SaveSeq integer, ReplacedBy text, ReplacedAt text, Reason text)");
    sql.replace(QStringLiteral("%ID%"), dialect.identityPrimaryKey());
    Sql::exec(db, sql);
    Sql::exec(db, QStringLiteral(
                      "CREATE INDEX EH_MedNoteHistory_Doc ON EH_MedNoteHistory (PatId, MedType)"));
}

// The comprehensive query looks admissions up by department and admission time. There is no index
// on the status: nearly every admission of a ward's database is archived, and SQLite, knowing
// nothing of that, would walk such an index through the whole table. The discharged search also
// asks for PigeonholeDT, the time an admission was archived (canonical text, empty for admissions
// archived before it was kept). The disease codes this version delivers are added by the caller
// (onMigrated).
void addQueryColumns(const QSqlDatabase& db, const SqlDialect&)
{
    Sql::exec(db, QStringLiteral("ALTER TABLE EH_PatBasInf ADD COLUMN PigeonholeDT text"));
    Sql::exec(db, QStringLiteral("CREATE INDEX EH_PatBasInf_OfficeDate ON EH_PatBasInf "
                                 "(MedOffice, InDate)"));
    Sql::exec(db, QStringLiteral("CREATE INDEX EH_PatBasInf_InDate ON EH_PatBasInf (InDate)"));
    Sql::exec(db, QStringLiteral("CREATE INDEX EH_PatSwith_PatId ON EH_PatSwith (PatId)"));
    Sql::exec(db, QStringLiteral("CREATE INDEX EH_Jbbm_ICD ON EH_Jbbm (ICD)"));
}

// The worklist reads how much a record holds and when it was handed in without loading its text:
// every save writes the length of its plain text, and submitting writes its time. Rows saved before
// have no length yet; the ones never written are known to be empty now, the others are measured
// once when the worklist first meets them.
void addWorklistColumns(const QSqlDatabase& db, const SqlDialect& dialect)
{
    Sql::exec(db, QStringLiteral("ALTER TABLE EH_MedNote ADD COLUMN PlainLength integer"));
    Sql::exec(db, QStringLiteral("ALTER TABLE EH_MedNote ADD COLUMN SubmitTime text"));
    Sql::exec(db,
              QStringLiteral("UPDATE EH_MedNote SET PlainLength = 0 WHERE PlainLength IS NULL AND "
                             "(MedNote IS NULL OR trim(MedNote) = '' OR trim(MedNote) = ?)"),
              {QStringLiteral("无内容")});
    Sql::exec(db, QStringLiteral("CREATE INDEX EH_MedNoteHistory_PatNo ON EH_MedNoteHistory "
                                 "(PatNo, SaveSeq)"));
    // SQLite keeps a record's text inside its row, before the columns added since: reading those
    // steps over the whole text. The worklist's columns are kept in an index of their own, so that
    // it never touches the texts. PostgreSQL stores long texts apart and needs no such index.
    if (!dialect.isPostgres())
        Sql::exec(db,
                  QStringLiteral(
                      "CREATE INDEX EH_MedNote_Worklist ON EH_MedNote (PatId, DocNurse, MedType, "
                      "Traces, RegDate, RW, Submit, SubmitTime, SuperiorDoc, SupSaveDataTime, "
                      "LastDateTime, LastPrnName, LastPrnDataTime, SaveSeq, PlainLength)"));
}

const QList<Migration>& migrations()
{
    static const QList<Migration> list = {
        {1, createTables},
        {2, addSaveHistory},
        {7, addQueryColumns},
        {9, addWorklistColumns},
    };
    return list;
}

bool hasVersionTable(const QSqlDatabase& db)
{
    const QStringList tables = db.tables();
    for (const QString& t : tables)
        if (t.compare(QLatin1String("schema_version"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

namespace Schema {

int latestVersion()
{
    return migrations().last().version;
}

int currentVersion(const QSqlDatabase& db)
{
    if (!hasVersionTable(db))
        return 0;
    return Sql::scalar(db, QStringLiteral("SELECT max(version) FROM schema_version")).toInt();
}

void upgrade(const QSqlDatabase& db, const std::function<void()>& onCreated,
             const std::function<void(int version)>& onMigrated)
{
    const SqlDialect dialect = SqlDialect::of(db);
    if (!hasVersionTable(db))
        Sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version "
                                     "(version integer PRIMARY KEY, applied text)"));
    const int at = currentVersion(db);
    if (at > latestVersion())
        throw DbError(QStringLiteral("数据库版本 %1 比本程序支持的版本 %2 新，请使用新版程序。")
                          .arg(at)
                          .arg(latestVersion()));
    const auto record = [&](int version) {
        Sql::exec(db, QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, ?)"),
                  {version, QDateTime::currentDateTime().toString(Qt::ISODate)});
    };
    if (at == 0) {
        // A new database is made whole or not at all: every step and the rows it is delivered
        // with in one transaction, so an interrupted creation leaves it empty for the next run.
        Transaction t(db);
        for (const Migration& m : migrations()) {
            m.apply(db, dialect);
            record(m.version);
        }
        if (onCreated)
            onCreated();
        t.commit();
        return;
    }
    // Steps are numbered by when they were planned, not when they landed: a database may have a
    // later step and still lack an earlier one, so every step not yet recorded is applied.
    QSet<int> applied;
    for (const QSqlRecord& r : Sql::rows(db, QStringLiteral("SELECT version FROM schema_version")))
        applied.insert(r.value(0).toInt());
    for (const Migration& m : migrations()) {
        if (applied.contains(m.version))
            continue;
        Transaction t(db);
        m.apply(db, dialect);
        if (onMigrated)
            onMigrated(m.version);
        record(m.version);
        t.commit();
    }
}

} // namespace Schema
