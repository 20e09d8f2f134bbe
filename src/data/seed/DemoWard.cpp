/*
 * Fills the demo ward's users and patients from the DemoRoster tables, deriving every value those
 * tables leave out, and then runs the other demo seeders. insert() parses the given date, writes
 * the staff as EH_User rows and each roster patient as an EH_PatBasInf row, stores the highest
 * admission number in EH_System, and calls DemoAdmissions, DemoWritingAids, DemoChart and
 * DemoQueries in that order. Patients are numbered in order of admission time. Addresses, birth
 * dates, telephones, contacts and employers follow from the roster index through fixed arithmetic
 * and scramble(), so the same date gives the same ward on every run.
 */
#include "data/seed/DemoWard.h"

#include "core/DateTimeText.h"
#include "data/PasswordHash.h"
#include "data/Sql.h"
#include "data/seed/BatchInsert.h"
#include "data/seed/DemoAdmissions.h"
#include "data/seed/DemoChart.h"
#include "data/seed/DemoQueries.h"
#include "data/seed/DemoRoster.h"
#include "data/seed/DemoWritingAids.h"
#include "data/seed/ResidentId.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <future>
#include <thread>
#include <vector>

using namespace DemoRoster;

namespace {

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Wraps the index round the list, so any non-negative number picks an entry: index 7 in a list of
// 5 gives entry 2.
template <typename T> const T& pick(std::span<const T> list, qsizetype i)
{
    return list[static_cast<size_t>(i) % list.size()];
}

// Demo numbers continue a counter a hospital might have reached; fixed length as the delivered
// length rule asks.
const int kFirstPatId = 186501;
// patIdOf pads with leading zeros to this width, so rank 0 gives 00186501.
const int kPatIdLength = 8;

struct Address
{
    QString code, province, city, county, zip, phoneArea, street;
    bool rural = false;
};

// Division names come from the database's own divisions, so every address a patient window
// offers and every stored demo address agree.
QHash<int, Address> loadPlaces(const QSqlDatabase& db)
{
    QHash<int, Address> out;
    // Keyed by index into places(), which is how homes() and birthplaces() refer to them. A roster
    // area code missing from EH_AllCity stops the whole insert with DbError.
    for (int i = 0; i < static_cast<int>(places().size()); ++i) {
        const Place& p = places()[i];
        const QSqlRecord r = Sql::first(
            db, QStringLiteral("SELECT Province, City, County FROM EH_AllCity WHERE Areacode = ?"),
            {utf8(p.areaCode)});
        if (r.isEmpty())
            throw DbError(QStringLiteral("行政区划中没有代码 %1。").arg(utf8(p.areaCode)));
        out.insert(i, {utf8(p.areaCode), Sql::text(r, QStringLiteral("Province")),
                       Sql::text(r, QStringLiteral("City")), Sql::text(r, QStringLiteral("County")),
                       utf8(p.zipCode), utf8(p.phoneArea), utf8(p.street), p.rural});
    }
    return out;
}

// A small fixed-seed generator for telephone numbers and house numbers, so the ward is the same
// on every run.
quint32 scramble(quint32 x)
{
    // Shifts and multiplies that mix the bits of x. No state is kept, so the same input always
    // gives the same output.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

QString mobile(int seed)
{
    // The prefix is chosen by r modulo the number of prefixes, and the rest is r modulo 100000000,
    // padded to eight digits with zeros. Contacts are given seed i + 1000, so their number comes
    // from a different seed than the patient's.
    const quint32 r = scramble(static_cast<quint32>(seed) * 2654435761U + 17);
    return utf8(pick(mobilePrefixes(), r)) +
           QStringLiteral("%1").arg(r % 100000000U, 8, 10, QLatin1Char('0'));
}

QString landline(const QString& area, int seed)
{
    const quint32 r = scramble(static_cast<quint32>(seed) * 40503U + 99);
    const int digits = area.size() == 3 ? 8 : 7; // big cities have eight-digit numbers
    // An eight-digit number is 80000000 plus r modulo 9999999, which gives 80000000 to 89999998. A
    // seven-digit one runs from 2000000 to 9999998. Both get the area code and a hyphen in front.
    const quint32 base = digits == 8 ? 80000000U : 2000000U;
    const quint32 span = digits == 8 ? 9999999U : 7999999U;
    return area + QLatin1Char('-') + QString::number(base + r % span);
}

// House numbers run from 1 to 280. A town address adds building 1 to 12 and a room made of floor 1
// to 18, a zero and door 1 to 4, so floor 5, door 3 reads 503 and floor 12, door 2 reads 1202.
// Each part takes other bits of the same r.
QString detailedAddress(const Address& a, int seed)
{
    const quint32 r = scramble(static_cast<quint32>(seed) + 7001);
    const int number = 1 + static_cast<int>(r % 280);
    if (a.rural)
        return a.street + QString::number(number) + QStringLiteral("号");
    return a.street + QString::number(number) + QStringLiteral("号") +
           QString::number(1 + (r >> 9) % 12) + QStringLiteral("栋") +
           QString::number(1 + (r >> 13) % 18) + QStringLiteral("0") +
           QString::number(1 + (r >> 5) % 4) + QStringLiteral("室");
}

QString fullAddress(const Address& a, const QString& detail)
{
    return a.province + a.city + a.county + detail;
}

struct Contact
{
    QString name, relation;
};

QString marriageOf(const Patient& p, const Case& c)
{
    // Checked in order: under 25 is unmarried except in department index 3, women aged 75 or more
    // are widowed, and everyone else is married. contactOf keys on these exact texts.
    if (p.age < 25 && c.department != 3)
        return utf8("未婚");
    if (p.age >= 75 && utf8(p.sex) == utf8("女"))
        return utf8("丧偶");
    return utf8("已婚");
}

bool isWardName(const QString& name)
{
    for (const Staff& s : staff())
        if (utf8(s.name) == name)
            return true;
    for (const Patient& p : patients())
        if (utf8(p.name) == name)
            return true;
    return false;
}

// The person a ward would phone: the spouse, the parents of the young, the children of the widowed.
Contact contactOf(const Patient& p, const QString& marriage, int seed)
{
    const QString surname = utf8(p.name).left(1);
    const bool male = utf8(p.sex) == utf8("男");
    // A contact named like a doctor or another patient would only confuse people trying the ward.
    for (int attempt = 0;; ++attempt) {
        // Each attempt moves k by 11 to draw other names, while the relation stays fixed by the
        // parity of seed. On the twenty-second attempt the name made is returned even if the ward
        // already has it.
        const int k = seed + attempt * 11;
        const QString other = utf8(pick(surnames(), k * 7 + 3));
        const QString husband = utf8(pick(maleGivenNames(), k * 5 + 1));
        const QString wife = utf8(pick(femaleGivenNames(), k * 5 + 2));
        Contact c;
        if (marriage == utf8("未婚")) {
            // For the unmarried, an odd seed gives a father with the patient's surname and an even
            // seed gives a mother with another surname.
            c = seed % 2 ? Contact{surname + husband, utf8("父亲")}
                         : Contact{other + wife, utf8("母亲")};
        } else if (marriage == utf8("丧偶")) {
            const QString childSurname = male ? surname : other;
            c = seed % 2 ? Contact{childSurname + husband, utf8("子")}
                         : Contact{childSurname + wife, utf8("女")};
        } else {
            c = male ? Contact{other + wife, utf8("妻")} : Contact{other + husband, utf8("夫")};
        }
        if (!isWardName(c.name) || attempt > 20)
            return c;
    }
}

struct Work
{
    QString occupation, employer;
};

Work workOf(const Patient& p, const Address& home, int seed)
{
    const bool male = utf8(p.sex) == utf8("男");
    // Order matters: under 23 is a student even in the country, rural patients farm at any later
    // age, and only town patients reach the retirement check at 60 for men and 55 for women.
    if (p.age < 23)
        return {utf8("学生"), utf8("南京师范大学")};
    if (home.rural)
        return {utf8("农民"), utf8("家中务农")};
    if (p.age >= (male ? 60 : 55))
        return {utf8("退（离）休人员"), utf8(pick(formerEmployers(), seed)) + utf8("（已退休）")};
    const Employer& e = pick(employers(), seed);
    return {utf8(e.occupation), utf8(e.name)};
}

struct Admission
{
    int roster; // index into patients()
    QDateTime inDate;
};

// Numbers are issued in order of admission, as an admission office would have issued them.
QList<Admission> admissionsInOrder(const QDate& today)
{
    QList<Admission> out;
    for (int i = 0; i < static_cast<int>(patients().size()); ++i) {
        const Patient& p = patients()[i];
        out.append({i, QDateTime(today.addDays(-p.daysAgo),
                                 QTime::fromString(utf8(p.time), DateTimeText::TimeFormat))});
    }
    // Stable, so patients admitted at the same moment keep roster order and get their numbers in
    // that order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Admission& a, const Admission& b) { return a.inDate < b.inDate; });
    return out;
}

QString patIdOf(int rank)
{
    return QStringLiteral("%1").arg(kFirstPatId + rank, kPatIdLength, 10, QLatin1Char('0'));
}

// Staff of a department in table order, doctors or nurses.
QList<const Staff*> staffOf(int department, Kind kind)
{
    QList<const Staff*> out;
    for (const Staff& s : staff())
        if (s.department == department && s.kind == kind)
            out.append(&s);
    return out;
}

// One salted hash per user. Each costs a tenth of a second by design, so they are spread over the
// processor's cores: creating the demo database is otherwise dominated by them.
QStringList demoPasswordHashes(int count)
{
    // hardware_concurrency may report 0, so at least one worker runs, and never more workers than
    // hashes. Each share adds one of the remainder to the first workers, so 10 hashes on 4 workers
    // gives 3, 3, 2, 2.
    const int workers = qBound(1, static_cast<int>(std::thread::hardware_concurrency()), count);
    std::vector<std::future<QStringList>> parts;
    for (int w = 0; w < workers; ++w) {
        const int share = count / workers + (w < count % workers ? 1 : 0);
        parts.push_back(std::async(std::launch::async, [share] {
            QStringList out;
            for (int i = 0; i < share; ++i)
                out << PasswordHash::hash(DemoWard::demoPassword());
            return out;
        }));
    }
    QStringList hashes;
    // get() waits for each worker in turn. Every hash is of the same password, so the joined list
    // only has to hold count entries, one per staff row.
    for (auto& part : parts)
        hashes += part.get();
    return hashes;
}

void insertUsers(const QSqlDatabase& db)
{
    BatchInsert rows(db, QStringLiteral("EH_User"),
                     {QStringLiteral("UserId"), QStringLiteral("UserName"),
                      QStringLiteral("PassWord"), QStringLiteral("MedOffice"),
                      QStringLiteral("Headship"), QStringLiteral("Distinction"),
                      QStringLiteral("DocNurseType"), QStringLiteral("UseFlag")});
    const QStringList hashes = demoPasswordHashes(static_cast<int>(staff().size()));
    QHash<int, int> perDepartment;
    for (int i = 0; i < static_cast<int>(staff().size()); ++i) {
        const Staff& s = staff()[i];
        // UserId is the department index plus one, followed by a three-digit running number within
        // that department, so the third person in department 0 gets 1003.
        const int n = ++perDepartment[s.department];
        const QString userId =
            QStringLiteral("%1%2").arg(s.department + 1).arg(n, 3, 10, QLatin1Char('0'));
        rows.add({userId, utf8(s.name), hashes[i], utf8(departments()[s.department].name),
                  utf8(s.headship), QString::number(s.level),
                  s.kind == Kind::Doctor ? utf8("医生") : utf8("护士"), utf8("启用")});
    }
    rows.finish();
}

// rows.add in insertPatients supplies its values in exactly this order, one for one.
const QStringList kPatientColumns = {
    QStringLiteral("PatId"),
    QStringLiteral("PatName"),
    QStringLiteral("Sex"),
    QStringLiteral("Birthdate"),
    QStringLiteral("Age"),
    QStringLiteral("AgeUnit"),
    QStringLiteral("Folk"),
    QStringLiteral("Occupation"),
    QStringLiteral("Marriage"),
    QStringLiteral("IDNumber"),
    QStringLiteral("Birthplace"),
    QStringLiteral("BirthplaceCity"),
    QStringLiteral("BirthplaceCounties"),
    QStringLiteral("Native"),
    QStringLiteral("NativeCity"),
    QStringLiteral("CurrentAddress"),
    QStringLiteral("CurrentCity"),
    QStringLiteral("CurrentCounties"),
    QStringLiteral("CurrAddressTel"),
    QStringLiteral("CurrAddressZipCode"),
    QStringLiteral("DetailedAddress"),
    QStringLiteral("InHisApproach"),
    QStringLiteral("AnmeldungAddress"),
    QStringLiteral("AnmelAddCity"),
    QStringLiteral("AnmelAddCounties"),
    QStringLiteral("AnmelAddZipCode"),
    QStringLiteral("WorkAddress"),
    QStringLiteral("WorkAddressTel"),
    QStringLiteral("WorkAddressZipCode"),
    QStringLiteral("Linkman"),
    QStringLiteral("LinkmanRelation"),
    QStringLiteral("LinkmanTel"),
    QStringLiteral("LinkmanAddress"),
    QStringLiteral("MedOffice"),
    QStringLiteral("BedRoom"),
    QStringLiteral("BedNumber"),
    QStringLiteral("BedName"),
    QStringLiteral("InDate"),
    QStringLiteral("MainDoctor"),
    QStringLiteral("MainNarrative"),
    QStringLiteral("OutpatientDiagnosis"),
    QStringLiteral("Diagnosis1"),
    QStringLiteral("Diagnosis2"),
    QStringLiteral("Diagnosis3"),
    QStringLiteral("Diagnosis4"),
    QStringLiteral("PigeonholeTag"),
    QStringLiteral("RegDate"),
    QStringLiteral("Operator"),
};

// Returns the highest number issued.
QString insertPatients(const QSqlDatabase& db, const QDateTime& today)
{
    const QHash<int, Address> addresses = loadPlaces(db);
    BatchInsert rows(db, QStringLiteral("EH_PatBasInf"), kPatientColumns, 25);
    QHash<int, int> patientsSeen; // per department: spreads patients over doctors, nurses and beds
    QString lastPatId;

    const QList<Admission> admissions = admissionsInOrder(today.date());
    for (int rank = 0; rank < admissions.size(); ++rank) {
        const int i = admissions[rank].roster;
        const Patient& p = patients()[i];
        const Case& c = cases()[p.caseIndex];
        const Department& dept = departments()[c.department];
        const QDateTime inDate = admissions[rank].inDate;

        // Every third patient was born at a place from birthplaces(), and every fourth is
        // registered where born. So i = 0 is registered at its birthplace, i = 4 is registered at
        // home, and i = 3 was born elsewhere but is registered at home.
        const Address& home = addresses[pick(homes(), i)];
        const Address& born = i % 3 == 0 ? addresses[pick(birthplaces(), i)] : home;
        const Address& registered = i % 4 == 0 ? born : home;
        const QString detail = detailedAddress(home, i);

        // Born between one and three hundred days before the birthday that made the age,
        // so the age in full years at admission is exactly the roster's.
        const QDate birth = inDate.date().addYears(-p.age).addDays(-(1 + (i * 53) % 300));
        const bool male = utf8(p.sex) == utf8("男");
        // Odd for men and even for women: for a male with i = 4, 148 mod 99 is 49, giving 490 + 8
        // + 1 = 499.
        const int sequence = ((i * 37) % 99) * 10 + 2 * (i % 5) + (male ? 1 : 0);
        const QString marriage = marriageOf(p, c);
        const Contact contact = contactOf(p, marriage, i);
        const Work work = workOf(p, home, i);

        // Counted per department in admission order, so a department's n-th patient gets doctor,
        // nurse and bed from n.
        const int seen = patientsSeen[c.department]++;
        const QList<const Staff*> doctors = staffOf(c.department, Kind::Doctor);
        const QList<const Staff*> nurses = staffOf(c.department, Kind::Nurse);
        // The head of department keeps no beds of his own; the others share them.
        const Staff* doctor = doctors[1 + seen % (doctors.size() - 1)];
        const Staff* registrar = nurses[seen % 2];
        // Beds for seen 0 to 6 are 1, 2, 3, 5, 6, 7, 9, so every fourth number is skipped.
        const int bed = 1 + seen + seen / 3; // a free bed now and then

        // Registered 12 to 51 minutes after admission, but never later than today, so an admission
        // in today's last minutes is not registered in the future.
        const QDateTime regDate = std::min(inDate.addSecs(60 * (12 + (i * 7) % 40)), today);
        const QString patId = patIdOf(rank);
        lastPatId = patId;

        rows.add({
            patId,
            utf8(p.name),
            utf8(p.sex),
            DateTimeText::formatDate(birth),
            QString::number(p.age),
            utf8("岁"),
            utf8(p.folk),
            work.occupation,
            marriage,
            ResidentId::make(born.code, birth, sequence),
            born.province,
            born.city,
            born.county,
            born.province,
            born.city,
            home.province,
            home.city,
            home.county,
            mobile(i),
            home.zip,
            detail,
            utf8(c.approach),
            registered.province,
            registered.city,
            registered.county,
            registered.zip,
            work.employer,
            landline(home.phoneArea, i),
            home.zip,
            contact.name,
            contact.relation,
            mobile(i + 1000),
            fullAddress(home, detail),
            utf8(dept.name),
            utf8(dept.ward),
            QString::number(bed),
            QString::number(bed) + utf8("床"),
            DateTimeText::format(inDate),
            utf8(doctor->name),
            utf8(c.complaint),
            utf8(c.outpatientDiagnosis),
            utf8(c.diagnoses[0]),
            utf8(c.diagnoses[1]),
            utf8(c.diagnoses[2]),
            utf8(c.diagnoses[3]),
            utf8(p.status),
            DateTimeText::format(regDate),
            utf8(registrar->name),
        });
    }
    rows.finish();
    // Taken from the last rank, which holds the highest number. It is empty when the roster has no
    // patients.
    return lastPatId;
}

} // namespace

namespace DemoWard {

QString demoPassword()
{
    return QStringLiteral("demo123");
}

void insert(const QSqlDatabase& db, const QString& today)
{
    const QDateTime now = DateTimeText::parse(today);
    // Every time written below is derived from this date, so an unparsable one stops the insert
    // before any row is written.
    if (!now.isValid())
        throw DbError(QStringLiteral("演示数据的日期无效：%1").arg(today));
    // DemoQueries, run last, reads both EH_User and EH_PatBasInf, so users and patients must be in
    // place before it.
    insertUsers(db);
    const QString lastPatId = insertPatients(db, now);
    Sql::exec(db, QStringLiteral("UPDATE EH_System SET Parameter = ? WHERE Type = ?"),
              {lastPatId, utf8("当前住院号")});
    DemoAdmissions::insert(db, today);
    DemoWritingAids::insert(db, today);
    DemoChart::insert(db, today);
    DemoQueries::insert(db);
}

} // namespace DemoWard
