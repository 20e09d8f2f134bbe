/*
 * Gives the demo ward's patients their long-term orders and a second, earlier admission, working
 * only from the patient rows DemoWard has already written. insert parses today once and passes it
 * to insertOrders, which writes EH_cqyz rows for every patient in hospital in PatId order, then
 * insertEarlierAdmission copies the archived row of the patient admitted twice with its dates
 * moved back. Both read EH_PatBasInf, so the patients must already be inserted on the same
 * connection.
 */
#include "data/seed/DemoAdmissions.h"

#include "core/DateTimeText.h"
#include "data/Patients.h"
#include "data/Sql.h"
#include "data/seed/BatchInsert.h"

#include <QDateTime>

namespace {

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Compares the name against each entry of DemoAdmissions::ReadyToDischarge; a patient is ready
// only when the name matches one exactly.
bool readyToDischarge(const QString& name)
{
    for (const char* n : DemoAdmissions::ReadyToDischarge)
        if (utf8(n) == name)
            return true;
    return false;
}

// Long-term orders of every patient in hospital, three to five each, numbered by group (zyzh)
// and item within the group (fyzh). Stops happen during the stay, the nurse's an hour after the
// doctor's.
void insertOrders(const QSqlDatabase& db, const QDateTime& today)
{
    BatchInsert rows(db, QStringLiteral("EH_cqyz"),
                     {QStringLiteral("Patid"), QStringLiteral("zyzh"), QStringLiteral("fyzh"),
                      QStringLiteral("tzys"), QStringLiteral("tzsjys"), QStringLiteral("tzhs"),
                      QStringLiteral("tzsjhs")});
    // A NULL of text type, so the column receives SQL NULL rather than an empty string.
    const QVariant null(QMetaType::fromType<QString>());
    const QString empty(QLatin1String("")); // empty text, not NULL
    const QList<QSqlRecord> patients = Sql::rows(
        db,
        QStringLiteral("SELECT PatId, PatName, MainDoctor, InDate, MedOffice FROM EH_PatBasInf "
                       "WHERE PigeonholeTag = ? ORDER BY PatId"),
        {AdmissionStatus::InHospital});
    int i = 0;
    for (const QSqlRecord& p : patients) {
        const QString patId = Sql::text(p, QStringLiteral("PatId"));
        const QString doctor = Sql::text(p, QStringLiteral("MainDoctor"));
        const QDateTime in =
            DateTimeText::parse(DateTimeText::canonical(p.value(QStringLiteral("InDate"))));
        // The stop falls 20 hours after admission, but no later than two hours before today and no
        // earlier than 30 minutes after admission. Example: admitted 10 hours before today, 20
        // hours would pass today, so the stop is today minus 2 hours, 8 hours after admission;
        // admitted 1 hour before today, the stop is 30 minutes after admission.
        const QDateTime stopped = std::max(
            in.addSecs(30 * 60), std::min(in.addSecs(20 * 3600), today.addSecs(-2 * 3600)));
        const QString doctorStop = DateTimeText::format(stopped);
        const QString nurseStop = DateTimeText::format(stopped.addSecs(3600));
        const QString nurse = utf8("护士站");
        const bool ready = readyToDischarge(Sql::text(p, QStringLiteral("PatName")));
        // i counts patients, so counts cycle 3, 4, 5 and the item number alternates between 1 and
        // 2 with both n and i.
        const int count = 3 + i % 3;
        for (int n = 1; n <= count; ++n) {
            const QString group = QString::number(n);
            const QString item = QString::number(1 + (n + i) % 2);
            // Example, first patient (i = 0, 3 orders): order 1 running with empty stop columns,
            // order 2 with NULL stop columns, order 3 stopped by doctor and nurse. Second patient
            // (i = 1, 4 orders): order 2 is stopped by the doctor only and order 4 runs.
            if (ready || n == 3) {
                rows.add({patId, group, item, doctor, doctorStop, nurse, nurseStop});
            } else if (n == 2 && i % 3 == 0) {
                // Never stopped, and the stop columns were never written at all.
                rows.add({patId, group, item, null, null, null, null});
            } else if (n == 2) {
                rows.add({patId, group, item, doctor, doctorStop, empty, empty});
            } else {
                rows.add({patId, group, item, empty, empty, empty, empty});
            }
        }
        ++i;
    }
    rows.finish();
}

// The patient's earlier stay under the same number, archived like the later one: he came back
// soon after going home.
void insertEarlierAdmission(const QSqlDatabase& db)
{
    const QSqlRecord later = Sql::first(
        db, QStringLiteral("SELECT * FROM EH_PatBasInf WHERE PatName = ? AND PigeonholeTag = ?"),
        {utf8(DemoAdmissions::AdmittedTwice), AdmissionStatus::Archived});
    // Without the later row there is nothing to copy, so the whole demo setup fails with DbError
    // instead of leaving an incomplete ward.
    if (later.isEmpty())
        throw DbError(
            QStringLiteral("演示数据中没有病人%1。").arg(utf8(DemoAdmissions::AdmittedTwice)));
    const QDateTime laterIn =
        DateTimeText::parse(DateTimeText::canonical(later.value(QStringLiteral("InDate"))));
    const QDateTime in = laterIn.addDays(-20);
    const QDate birth = QDate::fromString(
        DateTimeText::datePart(later.value(QStringLiteral("Birthdate"))), DateTimeText::DateFormat);
    // The year difference is lowered by one when the birthday in the admission year comes after
    // the admission date. Example: born 1950-06-10, admitted 2024-03-01: 74, and 2024-06-10 is
    // later, so 73.
    int age = in.date().year() - birth.year();
    if (QDate(in.date().year(), birth.month(), 1).addDays(birth.day() - 1) > in.date())
        --age;

    QStringList columns;
    QVariantList values;
    for (int c = 0; c < later.count(); ++c) {
        const QString name = later.fieldName(c);
        // PatNo is left out of the copied columns, so the new row does not reuse the later row's
        // value.
        if (name.compare(QLatin1String("PatNo"), Qt::CaseInsensitive) == 0)
            continue;
        QVariant v = later.value(c);
        if (name.compare(QLatin1String("InDate"), Qt::CaseInsensitive) == 0)
            v = DateTimeText::format(in);
        else if (name.compare(QLatin1String("RegDate"), Qt::CaseInsensitive) == 0)
            v = DateTimeText::format(in.addSecs(25 * 60));
        else if (name.compare(QLatin1String("Age"), Qt::CaseInsensitive) == 0)
            v = QString::number(age);
        columns << name;
        values << v;
    }
    BatchInsert rows(db, QStringLiteral("EH_PatBasInf"), columns, 1);
    rows.add(values);
    rows.finish();
}

} // namespace

namespace DemoAdmissions {

void insert(const QSqlDatabase& db, const QString& today)
{
    const QDateTime now = DateTimeText::parse(today);
    insertOrders(db, now);
    insertEarlierAdmission(db);
}

} // namespace DemoAdmissions
