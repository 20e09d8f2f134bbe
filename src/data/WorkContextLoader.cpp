/*
 * Connects a WorkContext to the database: install registers handlers that reload the patient part
 * when PatId changes and look up the attending doctor's level when MainDoctor changes, while
 * loadOperator fills the operator part after login. The doctor's level is looked up in
 * OperatorOffice, so that field has to be filled before a doctor is set for the lookup to use the
 * right department. Errors inside a handler go to the failed hook or, without one, to the warning
 * log.
 */
#include "data/WorkContextLoader.h"

#include "core/DateTimeText.h"
#include "core/WorkContext.h"
#include "data/Patients.h"
#include "data/Sql.h"
#include "data/Users.h"

namespace WorkContextLoader {

void fillPatientPart(WorkContext& c, const QSqlRecord& row)
{
    // Each column is read by name, so the order of the row's columns does not matter.
    auto t = [&](const char* column) { return Sql::text(row, QString::fromLatin1(column)); };
    // Canonical text keeps the time of a midnight admission, so its hour and minute read "00".
    c.InDate = DateTimeText::canonical(row.value(QStringLiteral("InDate")));
    c.MedOffice = t("MedOffice");
    c.setMainDoctor(t("MainDoctor"));
    c.Sex = t("Sex");
    c.Age = t("Age") + t("AgeUnit");
    c.Folk = t("Folk");
    c.Occupation = t("Occupation");
    c.Marriage = t("Marriage");
    c.IDNumber = t("IDNumber");
    // Column and field names do not line up here: Native takes the Birthplace column, while
    // NativePlaceProvince takes the Native column.
    c.Native = t("Birthplace");
    c.NativeCity = t("BirthplaceCity");
    c.NativeCounty = t("BirthplaceCounties");
    c.NativePlaceProvince = t("Native");
    c.NativePlaceCity = t("NativeCity");
    c.CurrAddressProvince = t("CurrentAddress");
    c.CurrAddressCity = t("CurrentCity");
    c.CurrAddressCounty = t("CurrentCounties");
    c.CurrAddressTel = t("CurrAddressTel");
    c.CurrAddressZip = t("CurrAddressZipCode");
    c.DetailedAddress = t("DetailedAddress");
    c.RegAddressProvince = t("AnmeldungAddress");
    c.RegAddressCity = t("AnmelAddCity");
    c.RegAddressCounty = t("AnmelAddCounties");
    c.RegAddressZip = t("AnmelAddZipCode");
    c.WorkAddress = t("WorkAddress");
    c.WorkTel = t("WorkAddressTel");
    c.WorkZip = t("WorkAddressZipCode");
    c.Linkman = t("Linkman");
    c.LinkmanRelation = t("LinkmanRelation");
    c.LinkmanTel = t("LinkmanTel");
    c.LinkmanAddress = t("LinkmanAddress");
    c.Room = t("BedRoom");
    c.BedNumber = t("BedNumber");
    c.MainNarrative = t("MainNarrative");
    c.Outpatientdiagnosis = t("OutpatientDiagnosis");
    c.Diagnosis1 = t("Diagnosis1");
    c.Diagnosis2 = t("Diagnosis2");
    c.Diagnosis3 = t("Diagnosis3");
    c.Diagnosis4 = t("Diagnosis4");
    // Called only after InDate has its new value.
    c.splitInDate();
    // No admission means no birth date: an empty field, never a made-up day.
    c.BirthDate = DateTimeText::datePart(row.value(QStringLiteral("Birthdate")));
}

namespace {
void report(const Hooks& hooks, const DbError& e)
{
    if (hooks.failed)
        hooks.failed(e.text());
    else
        qWarning("%s", qUtf8Printable(e.text()));
}
} // namespace

void install(WorkContext& ctx, QSqlDatabase db, Hooks hooks)
{
    // db is captured by value; copies of a QSqlDatabase refer to the same connection.
    ctx.onPatIdChanged([db, hooks](WorkContext& c) {
        QSqlRecord row;
        try {
            // A blank PatId skips the lookup, leaving the row empty so every patient field is
            // cleared.
            if (!c.PatId().trimmed().isEmpty())
                row = Patients::byPatId(db, c.PatId());
        } catch (const DbError& e) {
            report(hooks, e);
            // Returning before fillPatientPart leaves the old patient's fields in place and the
            // document part untouched.
            return;
        }
        fillPatientPart(c, row);
        c.clearDocumentPart();
        c.NodeLevel.clear();
        c.DocumentKind.clear();
        if (hooks.patientLoaded)
            hooks.patientLoaded(row);
    });
    ctx.onMainDoctorChanged([db, hooks](WorkContext& c) {
        try {
            // A blank doctor gets an empty level without a query; on an error the previous level
            // stays.
            c.MainDoctorLevel = c.MainDoctor().trimmed().isEmpty()
                                    ? QString()
                                    : Users::level(db, c.OperatorOffice, c.MainDoctor());
        } catch (const DbError& e) {
            report(hooks, e);
        }
    });
}

void loadOperator(WorkContext& ctx, const QSqlDatabase& db, const QString& office,
                  const QString& userName)
{
    ctx.Operator = userName.trimmed();
    ctx.OperatorOffice = office.trimmed();
    // The untrimmed names go to Users::find, while the context keeps the trimmed ones.
    const QSqlRecord row = Users::find(db, office, userName);
    ctx.OperatorLevel = Sql::text(row, QStringLiteral("Distinction"));
    ctx.OperatorTitle = Sql::text(row, QStringLiteral("Headship"));
    ctx.DatabaseType = QStringLiteral("SQL");
}

} // namespace WorkContextLoader
