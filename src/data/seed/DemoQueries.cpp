#include "data/seed/DemoQueries.h"

#include "core/DateTimeText.h"
#include "data/Sql.h"

namespace {

// Patients (by name) who came over from another department, and from which: upper abdominal pain
// first taken for the heart that turned out to be gallstones, breathlessness first taken for the
// lungs that turned out to be heart failure, and a pleural effusion the other way round.
struct Move
{
    const char* patient;
    const char* from;
    int daysAfterAdmission;
};

const Move kMoves[] = {
    {"程建平", "心血管内科", 1},
    {"黄玉兰", "呼吸内科", 2},
    {"高翠兰", "心血管内科", 1},
};

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

namespace DemoQueries {

void insert(const QSqlDatabase& db)
{
    for (const Move& m : kMoves) {
        const QSqlRecord p = Sql::first(
            db,
            QStringLiteral("SELECT PatId, PatName, Sex, Age, AgeUnit, MedOffice, MainDoctor, "
                           "InDate FROM EH_PatBasInf WHERE PatName = ? AND PigeonholeTag = ?"),
            {utf8(m.patient), QStringLiteral("0")});
        if (p.isEmpty())
            continue;
        // The doctor the patient had there: that department's first attending doctor.
        const QString fromDoctor =
            Sql::scalar(db,
                        QStringLiteral("SELECT UserName FROM EH_User WHERE MedOffice = ? AND "
                                       "Headship = ? ORDER BY id"),
                        {utf8(m.from), utf8("主治医师")})
                .toString();
        const QDateTime inDate = DateTimeText::parse(Sql::text(p, QStringLiteral("InDate")));
        const QString when =
            DateTimeText::format(inDate.addDays(m.daysAfterAdmission).addSecs(3600));
        Sql::exec(db,
                  QStringLiteral("INSERT INTO EH_PatSwith (PatId, PatName, Sex, Age, SouMedOffice, "
                                 "SouMainDoctor, DesMedOffice, DesMainDoctor, SwDate) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {Sql::text(p, QStringLiteral("PatId")), Sql::text(p, QStringLiteral("PatName")),
                   Sql::text(p, QStringLiteral("Sex")),
                   Sql::text(p, QStringLiteral("Age")) + Sql::text(p, QStringLiteral("AgeUnit")),
                   utf8(m.from), fromDoctor, Sql::text(p, QStringLiteral("MedOffice")),
                   Sql::text(p, QStringLiteral("MainDoctor")), when});
    }
    // Records are archived some days after the patient went home, in the morning.
    for (const QSqlRecord& a : Sql::rows(
             db, QStringLiteral("SELECT PatNo, InDate FROM EH_PatBasInf WHERE PigeonholeTag = ?"),
             {QStringLiteral("9")})) {
        const QDateTime inDate = DateTimeText::parse(Sql::text(a, QStringLiteral("InDate")));
        const QDateTime archived(inDate.date().addDays(12), QTime(10, 30));
        Sql::exec(db, QStringLiteral("UPDATE EH_PatBasInf SET PigeonholeDT = ? WHERE PatNo = ?"),
                  {DateTimeText::format(archived), a.value(QStringLiteral("PatNo"))});
    }
}

} // namespace DemoQueries
