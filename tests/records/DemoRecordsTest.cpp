/*
 * Checks the demo medical-record data that DemoRecords::insert writes on top of the demo ward for
 * the day kToday: the record types in EH_MedType, the records in EH_MedNote, their save history
 * and their revision marks. The fixture's fill override adds the records after the ward data.
 * Helper queries read the types and records, and the offices and user levels needed to compare
 * them. Each test runs on every engine; the last one fills a second database and compares the
 * rows, showing the data depends only on the day.
 */
#include "support/DemoWardDb.h"

#include "core/DateTimeText.h"
#include "data/Records.h"
#include "data/Sql.h"
#include "editor/HeadlessDocument.h"
#include "records/DemoRecords.h"
#include "records/TraceRules.h"

#include <QSet>

namespace {

// Reads a column by its Latin-1 name as text.
QString text(const QSqlRecord& r, const char* column)
{
    return Sql::text(r, QString::fromLatin1(column));
}

class DemoRecordsTest : public DemoWardDbTest
{
protected:
    // The ward data is filled first, then the records for kToday. The last test calls this
    // directly on a second database to repeat the same steps.
    void fill(const QSqlDatabase& db) override
    {
        DemoWardDbTest::fill(db);
        DemoRecords::insert(db, kToday);
    }

    QList<QSqlRecord> types() const
    {
        return Sql::rows(db(), QStringLiteral("SELECT * FROM EH_MedType ORDER BY MedId"));
    }
    // where is appended to the SQL text and values bind its placeholders. The fixed ORDER BY gives
    // the same row order on any database.
    QList<QSqlRecord> records(const QString& where = QString(),
                              const QVariantList& values = {}) const
    {
        return Sql::rows(db(),
                         QStringLiteral("SELECT * FROM EH_MedNote ") + where +
                             QStringLiteral(" ORDER BY PatId, MedType"),
                         values);
    }
    QSqlRecord typeOf(const QSqlRecord& record) const
    {
        return Sql::first(db(), QStringLiteral("SELECT * FROM EH_MedType WHERE MedType = ?"),
                          {text(record, "MedType")});
    }
    // A user missing from that office gives a null scalar, which toInt turns into 0.
    int levelOf(const QString& office, const QString& user) const
    {
        return Sql::scalar(
                   db(),
                   QStringLiteral(
                       "SELECT Distinction FROM EH_User WHERE MedOffice = ? AND UserName = ?"),
                   {office, user})
            .toInt();
    }
    // A record has no office of its own; it is taken from its patient.
    QString officeOf(const QSqlRecord& record) const
    {
        return Sql::scalar(db(),
                           QStringLiteral("SELECT MedOffice FROM EH_PatBasInf WHERE PatId = ?"),
                           {text(record, "PatId")})
            .toString();
    }
};

// Patient name plus type, used to label failures.
std::string label(const QSqlRecord& r)
{
    return (text(r, "PatName") + QLatin1Char(' ') + text(r, "MedType")).toStdString();
}

TEST_P(DemoRecordsTest, every_initial_page_loads_and_carries_the_patient_header_placeholders)
{
    const QList<QSqlRecord> all = types();
    ASSERT_FALSE(all.isEmpty());
    // Placeholders that every type's initial page must contain for the patient header.
    const QStringList header = {"[YYMC]院",   "{姓名}", "{性别}",   "{年龄}",
                                "{住院科室}", "{床号}", "{住院号}", "{入院日期}"};
    for (const QSqlRecord& t : all) {
        SCOPED_TRACE(text(t, "MedType").toStdString());
        HeadlessDocument editor;
        // LoadFromText returns 0 when the text loads.
        ASSERT_EQ(editor.LoadFromText(t.value(QStringLiteral("InitialPage")).toString()), 0);
        const QString plain = editor.GetPlainText();
        for (const QString& placeholder : header)
            EXPECT_TRUE(plain.contains(placeholder)) << placeholder.toStdString();
        EXPECT_TRUE(plain.contains(text(t, "MedType"))) << "the title names the type";
        EXPECT_EQ(text(t, "Flag"), QStringLiteral("1"));
        EXPECT_EQ(text(t, "HoldOperator"), QStringLiteral("公用"));
        EXPECT_EQ(t.value(QStringLiteral("SelFlag")).toInt(), 0);
        // A type with a limit must say how long; one without never makes a record late.
        const bool limited = text(t, "Limit") == QStringLiteral("1");
        EXPECT_EQ(limited, text(t, "CompletionTime").toInt() > 0);
        EXPECT_EQ(limited, !t.value(QStringLiteral("CompletionTime")).isNull());
    }

    // The admission record's initial page must also have every section and its placeholders.
    HeadlessDocument admission;
    ASSERT_EQ(admission.LoadFromText(
                  Sql::scalar(
                      db(), QStringLiteral("SELECT InitialPage FROM EH_MedType WHERE MedType = ?"),
                      {QStringLiteral("入院记录")})
                      .toString()),
              0);
    const QString page = admission.GetPlainText();
    for (const char* part :
         {"主诉：{主诉}", "现病史：", "既往史：", "个人史：", "婚育史：", "家族史：", "体温 T",
          "脉搏 P", "呼吸 R", "血压 BP", "mmHg", "专科检查：", "辅助检查：", "初步诊断：",
          "{诊断1}", "{诊断4}", "×××医师"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part;
}

TEST_P(DemoRecordsTest, types_cover_every_trace_mode_and_carry_the_national_time_limits)
{
    QSet<QString> modes;
    QList<int> ids;
    for (const QSqlRecord& t : types()) {
        modes << text(t, "Traces");
        ids << t.value(QStringLiteral("MedId")).toInt();
    }
    // All seven trace modes appear, and MedId runs 1, 2, 3… without gaps in MedId order.
    EXPECT_EQ(modes, (QSet<QString>{"1", "2", "3", "4", "5", "6", "7"}));
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], i + 1);

    struct Expected
    {
        const char* type;
        const char* traces;
        const char* limit;
        int hours;
    };
    // Type, trace mode, limit flag and hours. Types without a limit expect 0 hours, since their
    // null CompletionTime reads as 0.
    const Expected table[] = {
        {"入院记录", "1", "1", 24},    {"首次病程记录", "6", "1", 8},
        {"日常病程记录", "2", "0", 0}, {"上级医师查房记录", "4", "1", 48},
        {"手术记录", "1", "1", 24},    {"出院记录", "5", "1", 24},
        {"会诊记录", "3", "1", 48},    {"疑难病例讨论记录", "7", "0", 0},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.type);
        const QSqlRecord t =
            Sql::first(db(), QStringLiteral("SELECT * FROM EH_MedType WHERE MedType = ?"),
                       {QString::fromUtf8(e.type)});
        ASSERT_FALSE(t.isEmpty());
        EXPECT_EQ(text(t, "Traces"), QString::fromLatin1(e.traces));
        EXPECT_EQ(text(t, "Limit"), QString::fromLatin1(e.limit));
        EXPECT_EQ(text(t, "CompletionTime").toInt(), e.hours);
    }
}

TEST_P(DemoRecordsTest, records_are_made_as_adding_a_type_to_a_patient_makes_them)
{
    const QList<QSqlRecord> all = records();
    ASSERT_FALSE(all.isEmpty());
    for (const QSqlRecord& r : all) {
        SCOPED_TRACE(label(r));
        const QSqlRecord type = typeOf(r);
        ASSERT_FALSE(type.isEmpty());
        const QSqlRecord p = Sql::first(
            db(), QStringLiteral("SELECT * FROM EH_PatBasInf WHERE PatId = ?"), {text(r, "PatId")});
        ASSERT_FALSE(p.isEmpty());
        // Records exist only for patients with status "0".
        EXPECT_EQ(text(p, "PigeonholeTag"), QStringLiteral("0"));
        EXPECT_EQ(text(r, "PatName"), text(p, "PatName"));
        // InDate is compared in canonical form, so the two columns match even when returned in
        // different forms.
        EXPECT_EQ(DateTimeText::canonical(r.value(QStringLiteral("InDate"))),
                  DateTimeText::canonical(p.value(QStringLiteral("InDate"))));
        EXPECT_EQ(text(r, "MainDoctor"), text(p, "MainDoctor"));
        // The operator of each record is the patient's main doctor.
        EXPECT_EQ(text(r, "Operator"), text(p, "MainDoctor"));
        EXPECT_EQ(text(r, "MainNarrative"), text(p, "MainNarrative"));
        EXPECT_EQ(text(r, "Traces"), text(type, "Traces"));
        EXPECT_EQ(text(r, "DocNurse"), QStringLiteral("医"));
        const QString regDate = text(r, "RegDate");
        // Text comparison orders these dates correctly because they share one format; RegDate lies
        // between admission and kToday.
        EXPECT_GE(regDate, text(r, "InDate"));
        EXPECT_LE(regDate, kToday);
        // These times are optional and are checked only when set.
        for (const char* column : {"LastDateTime", "SupSaveDataTime", "LastPrnDataTime"}) {
            const QString when = text(r, column);
            if (!when.isEmpty()) {
                EXPECT_GE(when, regDate) << column;
                EXPECT_LE(when, kToday) << column;
            }
        }
    }
    // Counts (PatId, MedType) pairs that occur more than once; there must be none.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral(
                                    "SELECT count(*) FROM (SELECT PatId, MedType FROM EH_MedNote "
                                    "GROUP BY PatId, MedType HAVING count(*) > 1) d"))
                  .toInt(),
              0);
    // At least one record is fresh: no content, mark state "1", never saved.
    EXPECT_FALSE(records(QStringLiteral("WHERE MedNote = ? AND MarkState = ? AND SaveSeq = ?"),
                         {Records::NoContent, QStringLiteral("1"), 0})
                     .isEmpty());
}

TEST_P(DemoRecordsTest, saved_records_load_with_the_patients_data_and_their_history)
{
    const QList<QSqlRecord> saved =
        records(QStringLiteral("WHERE MedNote <> ?"), {Records::NoContent});
    ASSERT_FALSE(saved.isEmpty());
    for (const QSqlRecord& r : saved) {
        SCOPED_TRACE(label(r));
        HeadlessDocument editor;
        ASSERT_EQ(editor.LoadFromText(r.value(QStringLiteral("MedNote")).toString()), 0);
        const QString plain = editor.GetPlainText();
        EXPECT_TRUE(plain.contains(text(r, "PatName")));
        // No placeholder may remain after filling; "{D+" catches any placeholder starting that
        // way.
        for (const char* filled :
             {"{姓名}", "{住院号}", "{入院日期}", "{诊断1}", "{医师}", "{上级}", "{D+"})
            EXPECT_FALSE(plain.contains(QString::fromUtf8(filled))) << filled;
        EXPECT_FALSE(text(r, "LastDateTime").isEmpty());

        const QList<QSqlRecord> history = Sql::rows(
            db(),
            QStringLiteral("SELECT * FROM EH_MedNoteHistory WHERE PatId = ? AND MedType = ? "
                           "ORDER BY SaveSeq"),
            {text(r, "PatId"), text(r, "MedType")});
        // Each save adds one history row, so their count equals SaveSeq. The first row holds
        // NoContent, the state before the first save, and the same PatNo.
        ASSERT_EQ(history.size(), r.value(QStringLiteral("SaveSeq")).toInt());
        EXPECT_EQ(text(history.first(), "MedNote"), Records::NoContent);
        EXPECT_EQ(history.first().value(QStringLiteral("PatNo")), r.value(QStringLiteral("PatNo")));
    }
}

TEST_P(DemoRecordsTest, corrected_records_carry_the_traces_of_the_doctor_and_a_superior)
{
    const QList<QSqlRecord> corrected = records(QStringLiteral("WHERE SuperiorDoc IS NOT NULL"));
    ASSERT_GE(corrected.size(), 2);
    int twoAuthors = 0;
    for (const QSqlRecord& r : corrected) {
        SCOPED_TRACE(label(r));
        const QString office = officeOf(r);
        // The superior must have a higher Distinction than the main doctor in the patient's
        // office.
        EXPECT_GT(levelOf(office, text(r, "SuperiorDoc")), levelOf(office, text(r, "MainDoctor")));
        EXPECT_GE(text(r, "SupSaveDataTime"), text(r, "RegDate"));

        HeadlessDocument editor;
        ASSERT_EQ(editor.LoadFromText(r.value(QStringLiteral("MedNote")).toString()), 0);
        const QStringList revisions = editor.GetRevisionAuthors();
        const QSet<QString> authors(revisions.begin(), revisions.end());
        // Revision authors are labelled from the doctor's name and the record's MarkState.
        const QString superior =
            TraceRules::revisionLabel(text(r, "SuperiorDoc"), text(r, "MarkState"));
        EXPECT_TRUE(authors.contains(superior));
        // Records with trace mode "4" are exempt from the colour check.
        if (text(r, "Traces") != QStringLiteral("4")) {
            EXPECT_EQ(editor.GetRevisionInsertColor(superior), TraceRules::TraceColour);
            EXPECT_EQ(editor.GetRevisionDeleteColor(superior), TraceRules::TraceColour);
        }
        // When the main doctor also left marks, there are exactly two authors; at least two
        // records must be like that.
        if (authors.contains(
                TraceRules::revisionLabel(text(r, "MainDoctor"), text(r, "MarkState")))) {
            EXPECT_EQ(authors.size(), 2);
            ++twoAuthors;
        }
    }
    EXPECT_GE(twoAuthors, 2);
    // Printed, then corrected: the superior's marks belong to the second generation.
    EXPECT_FALSE(records(QStringLiteral("WHERE SuperiorDoc IS NOT NULL AND MarkState = ?"),
                         {QStringLiteral("2")})
                     .isEmpty());
}

TEST_P(DemoRecordsTest, printed_records_moved_to_a_new_trace_generation)
{
    const QList<QSqlRecord> printed = records(QStringLiteral("WHERE LastPrnName IS NOT NULL"));
    ASSERT_FALSE(printed.isEmpty());
    for (const QSqlRecord& r : printed) {
        SCOPED_TRACE(label(r));
        // Printing moves MarkState to "2" except for trace modes 2 and 3, which stay at "1".
        const bool raises =
            text(r, "Traces") != QStringLiteral("2") && text(r, "Traces") != QStringLiteral("3");
        EXPECT_EQ(text(r, "MarkState"), raises ? QStringLiteral("2") : QStringLiteral("1"));
        // Printed from a stored version: one was saved before.
        const QString firstSave =
            Sql::scalar(db(),
                        QStringLiteral("SELECT min(ReplacedAt) FROM EH_MedNoteHistory "
                                       "WHERE PatId = ? AND MedType = ?"),
                        {text(r, "PatId"), text(r, "MedType")})
                .toString();
        // The earliest replaced version predates or equals the print time.
        ASSERT_FALSE(firstSave.isEmpty());
        EXPECT_LE(firstSave, text(r, "LastPrnDataTime"));
        EXPECT_NE(text(r, "MedNote"), Records::NoContent);
    }
    // Every unprinted record is still at MarkState "1".
    EXPECT_TRUE(records(QStringLiteral("WHERE LastPrnName IS NULL AND MarkState <> ?"),
                        {QStringLiteral("1")})
                    .isEmpty());
}

// The demo must show the lock: a record past its limit, still short enough to be locked on open,
// and no record that a doctor has finished locks by mistake.
TEST_P(DemoRecordsTest, exactly_the_unfinished_overdue_record_would_lock)
{
    // Counts records whose type has a limit, that are late by kToday, and that hold under 200
    // characters.
    int locking = 0;
    for (const QSqlRecord& r :
         records(QStringLiteral("WHERE MedNote <> ?"), {Records::NoContent})) {
        SCOPED_TRACE(label(r));
        const QSqlRecord type = typeOf(r);
        const QString hours = text(type, "CompletionTime");
        // A type with no CompletionTime passes nullopt, so it has no deadline.
        const bool late =
            Records::isLate(kToday, text(r, "RegDate"),
                            hours.isEmpty() ? std::nullopt : std::optional<int>(hours.toInt()));
        HeadlessDocument editor;
        ASSERT_EQ(editor.LoadFromText(r.value(QStringLiteral("MedNote")).toString()), 0);
        // Every other late, limited record must be at least 200 characters long.
        if (text(type, "Limit") == QStringLiteral("1") && late &&
            editor.GetPlainText().size() < 200)
            ++locking;
        else if (text(type, "Limit") == QStringLiteral("1") && late)
            EXPECT_GE(editor.GetPlainText().size(), 200);
        // RW is empty on every saved record.
        EXPECT_TRUE(text(r, "RW").isEmpty());
    }
    EXPECT_EQ(locking, 1);
}

TEST_P(DemoRecordsTest, the_same_day_gives_the_same_rows)
{
    // A second database of the same engine, filled with the same steps for the same day.
    auto other = TestDatabase::open(GetParam());
    ASSERT_TRUE(other);
    fill(other->db());
    const QString query = QStringLiteral("SELECT PatId, MedType, MedNote, RegDate, LastDateTime, "
                                         "SuperiorDoc, SupSaveDataTime, LastPrnName, "
                                         "MarkState FROM EH_MedNote ORDER BY PatId, MedType");
    const QList<QSqlRecord> a = Sql::rows(db(), query);
    const QList<QSqlRecord> b = Sql::rows(other->db(), query);
    ASSERT_EQ(a.size(), b.size());
    // Every column of every row is compared as text.
    for (int i = 0; i < a.size(); ++i)
        for (int c = 0; c < a[i].count(); ++c)
            EXPECT_EQ(a[i].value(c).toString(), b[i].value(c).toString())
                << label(a[i]) << " column " << c;
    // The types' initial pages must match as well.
    const QString pages =
        QStringLiteral("SELECT MedType, InitialPage FROM EH_MedType ORDER BY MedId");
    const QList<QSqlRecord> pa = Sql::rows(db(), pages);
    const QList<QSqlRecord> pb = Sql::rows(other->db(), pages);
    ASSERT_EQ(pa.size(), pb.size());
    for (int i = 0; i < pa.size(); ++i)
        EXPECT_EQ(pa[i].value(1).toString(), pb[i].value(1).toString())
            << text(pa[i], "MedType").toStdString();
}

// Each test runs once per engine from allEngines(), named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, DemoRecordsTest, testing::ValuesIn(allEngines()), EngineName());

} // namespace
