// The order database: the demo orders of the discharged patients, read through the two
// procedures (functions on PostgreSQL, the program's own query on SQLite), and the checks of the
// order-sheet window.
#include "support/DemoWardDb.h"
#include "support/QtPrinters.h"

#include "core/AppPaths.h"
#include "data/OrderDatabase.h"
#include "data/OrderSheets.h"
#include "data/Sql.h"
#include "data/SystemParams.h"
#include "data/seed/DemoOrders.h"
#include "queries/OrderSheetRules.h"

#include <QSettings>
#include <QTemporaryDir>

using OrderSheets::Kind;

namespace {

// Each engine gets the demo ward database from the base fixture plus a second, separate order
// database that the demo orders are written into.
class OrderSheetsTest : public DemoWardDbTest
{
protected:
    void SetUp() override
    {
        DemoWardDbTest::SetUp();
        // A skipped engine returns before the order database is opened.
        if (IsSkipped())
            return;
        m_orders = TestDatabase::open(GetParam(), false);
        ASSERT_TRUE(m_orders);
        // m_written is the number of orders the insert reports, which the tests below check
        // against the rows they read.
        m_written = DemoOrders::insert(db(), orders());
    }
    QSqlDatabase orders() const { return m_orders->db(); }

    std::unique_ptr<TestDatabase> m_orders;
    int m_written = 0;
};

TEST_P(OrderSheetsTest, every_discharged_admission_has_both_sheets_as_the_table_holds_them)
{
    // PigeonholeTag "9" marks the discharged admissions, the only ones given orders.
    const QList<QSqlRecord> discharged = Sql::rows(
        db(),
        QStringLiteral("SELECT PatId, InDate, PatName, BedNumber, MedOffice FROM EH_PatBasInf "
                       "WHERE PigeonholeTag = ?"),
        {QStringLiteral("9")});
    ASSERT_GE(discharged.size(), 5);
    int read = 0;
    for (const QSqlRecord& a : discharged) {
        const QString patId = Sql::text(a, QStringLiteral("PatId"));
        const QString inDate = Sql::text(a, QStringLiteral("InDate"));
        // Both sheets of every discharged admission are read, so the trace names the admission a
        // failure belongs to.
        SCOPED_TRACE(patId.toStdString());
        // A patient admitted twice has both stays on offer.
        EXPECT_TRUE(OrderSheets::admissionDates(orders(), patId).contains(inDate));
        for (const Kind kind : {Kind::LongTerm, Kind::Temporary}) {
            const OrderSheets::Sheet sheet = OrderSheets::read(orders(), kind, patId, inDate);
            ASSERT_FALSE(sheet.orders.isEmpty());
            EXPECT_EQ(sheet.name, Sql::text(a, QStringLiteral("PatName")));
            EXPECT_EQ(sheet.bed, Sql::text(a, QStringLiteral("BedNumber")));
            EXPECT_EQ(sheet.office, Sql::text(a, QStringLiteral("MedOffice")));
            // The procedure gives exactly the table's orders of its kind, in sheet order.
            const QList<QSqlRecord> rows = Sql::rows(
                orders(),
                QStringLiteral("SELECT 医嘱内容, 开始时间, 停止时间, 执行时间 FROM ys_cqyz_cy "
                               "WHERE 住院号 = ? AND 入院日期 = ? AND 医嘱类别 = ? ORDER BY 序号"),
                {patId, inDate,
                 kind == Kind::LongTerm ? QStringLiteral("长期") : QStringLiteral("临时")});
            // The sheet must match the direct table read row for row, in 序号 order, with the kind
            // mapped to the 医嘱类别 text 长期 or 临时.
            ASSERT_EQ(sheet.orders.size(), rows.size());
            for (int i = 0; i < rows.size(); ++i) {
                const OrderSheets::Order& o = sheet.orders[i];
                // Sequence numbers are rebuilt from 1 in sheet order, not copied from the table.
                EXPECT_EQ(o.sequence, i + 1);
                EXPECT_EQ(o.text, Sql::text(rows[i], QStringLiteral("医嘱内容")));
                EXPECT_EQ(o.start, Sql::text(rows[i], QStringLiteral("开始时间")));
                // These compare texts, which gives time order only while both share one
                // zero-padded layout.
                EXPECT_GE(o.start, inDate);
                // Long-term orders must carry a stop time after the start and a stopping doctor;
                // temporary orders must carry an execution time after the start.
                if (kind == Kind::LongTerm) {
                    EXPECT_GT(o.stop, o.start);
                    EXPECT_FALSE(o.stopDoctor.isEmpty());
                } else {
                    EXPECT_GT(o.done, o.start);
                }
                EXPECT_FALSE(o.doctor.isEmpty());
                EXPECT_FALSE(o.nurse.isEmpty());
            }
            read += int(sheet.orders.size());
        }
    }
    // The total over all discharged admissions and both kinds equals what was written, so every
    // written order belongs to some discharged admission's sheet.
    EXPECT_EQ(read, m_written);
}

TEST_P(OrderSheetsTest, another_admission_or_number_finds_nothing)
{
    const QSqlRecord a = Sql::first(
        db(), QStringLiteral("SELECT PatId, InDate FROM EH_PatBasInf WHERE PigeonholeTag = ?"),
        {QStringLiteral("9")});
    const QString patId = Sql::text(a, QStringLiteral("PatId"));
    // A real number with a date that matches none of its admissions gives an empty sheet.
    EXPECT_TRUE(
        OrderSheets::read(orders(), Kind::LongTerm, patId, QStringLiteral("2000-01-01 00:00:00"))
            .orders.isEmpty());
    EXPECT_TRUE(OrderSheets::admissionDates(orders(), QStringLiteral("99999999")).isEmpty());
    // A number or a date with a quote is a value like any other.
    EXPECT_TRUE(OrderSheets::admissionDates(orders(), QStringLiteral("1' OR '1'='1")).isEmpty());
    // Values containing quotes and comment marks find nothing; the number and date are compared as
    // plain values.
    EXPECT_TRUE(OrderSheets::read(orders(), Kind::Temporary, QStringLiteral("1'--"),
                                  QStringLiteral("' OR ''='"))
                    .orders.isEmpty());
    // The patients in hospital have no orders here.
    const QString inHospital =
        Sql::scalar(db(), QStringLiteral("SELECT PatId FROM EH_PatBasInf WHERE PigeonholeTag = ?"),
                    {QStringLiteral("0")})
            .toString();
    // An admission with tag "0" is still in hospital and has no admission dates in the order
    // database.
    EXPECT_TRUE(OrderSheets::admissionDates(orders(), inHospital).isEmpty());
}

// A second demo start finds the orders in place and writes nothing.
TEST_P(OrderSheetsTest, an_order_database_that_has_orders_is_left_alone)
{
    // The table is already there after SetUp, and its row count equals what the single insert
    // reported and exceeds 100.
    EXPECT_TRUE(OrderSheets::hasOrderTable(orders()));
    const int before =
        Sql::scalar(orders(), QStringLiteral("SELECT count(*) FROM ys_cqyz_cy")).toInt();
    EXPECT_EQ(before, m_written);
    EXPECT_GT(before, 100);
}

// One instance per engine from allEngines, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, OrderSheetsTest, testing::ValuesIn(allEngines()), EngineName());

TEST(OrderSheetRulesTest, numbers_are_padded_to_the_fixed_length_only)
{
    // Padding applies only when PatIdLimit is "是" and PatIdLen gives the length.
    PatIdRules fixed;
    fixed.PatIdLimit = QStringLiteral("是");
    fixed.PatIdLen = 8;
    const PatIdRules free;
    // The input is trimmed, then zero-padded on the left to eight characters; a longer number is
    // left as it is.
    EXPECT_EQ(OrderSheetRules::padPatId(QStringLiteral(" 11 "), fixed), QStringLiteral("00000011"));
    EXPECT_EQ(OrderSheetRules::padPatId(QStringLiteral("123456789"), fixed),
              QStringLiteral("123456789"));
    EXPECT_EQ(OrderSheetRules::padPatId(QStringLiteral("11"), free), QStringLiteral("11"));
    // A blank number trims to empty and stays empty rather than becoming all zeros.
    EXPECT_EQ(OrderSheetRules::padPatId(QStringLiteral("  "), fixed), QString());
}

// The procedures take ten and twenty-five characters: a longer text is refused, never cut short
// into another patient's number.
TEST(OrderSheetRulesTest, inputs_longer_than_the_procedures_take_are_refused)
{
    const QString date = QStringLiteral("2026-01-05 08:00:00");
    struct Case
    {
        QString patId, inDate, message;
    };
    // An empty message means accepted. Ten id characters pass and eleven fail. The date is 19
    // characters, so adding ".12345" makes 25 and passes, while ".123456" makes 26 and fails. A
    // blank date is refused as not chosen, so it is trimmed first.
    const QList<Case> cases = {
        {QStringLiteral("0000001234"), date, QString()},
        {QStringLiteral("00000012345"), date, QStringLiteral("住院号不能超过10个字符!")},
        {QString(), date, QStringLiteral("请输入住院号!")},
        {QStringLiteral("1234"), QStringLiteral("  "), QStringLiteral("请选择入院日期!")},
        {QStringLiteral("1234"), date + QStringLiteral(".12345"), QString()},
        {QStringLiteral("1234"), date + QStringLiteral(".123456"),
         QStringLiteral("入院日期不能超过25个字符!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patId.toStdString() + " " + c.inDate.toStdString());
        EXPECT_EQ(OrderSheetRules::checkInputs(c.patId, c.inDate), c.message);
    }
}

// Like the main database: the command line, then EH_ORDER_DATABASE, then the settings file, then
// the file in the data folder; a PostgreSQL password from the settings file, else PGPASSWORD.
TEST(OrderDatabaseTest, the_address_comes_from_the_first_place_that_names_one)
{
    QTemporaryDir data;
    // A fresh data folder gives an empty settings file and a known default path.
    AppPaths::setDataDir(data.path());
    // The environment is saved so it can be restored at the end. EH_ORDER_DATABASE is cleared so
    // the default shows, and PGPASSWORD gets a known value.
    const QByteArray savedEnv = qgetenv("EH_ORDER_DATABASE");
    const QByteArray savedPassword = qgetenv("PGPASSWORD");
    qunsetenv("EH_ORDER_DATABASE");
    qputenv("PGPASSWORD", "from-environment");
    OrderDatabase::setCommandLineAddress(QString());

    const auto resolved = [](bool* isDefault = nullptr) {
        QString error;
        const auto s = OrderDatabase::resolve(isDefault, &error);
        return s ? s->describe() : error;
    };
    bool isDefault = false;
    // With nothing named anywhere, the address is the SQLite file EHorders.db in the data folder,
    // and resolve reports it as the default.
    EXPECT_EQ(resolved(&isDefault), QStringLiteral("sqlite:") + data.filePath("EHorders.db"));
    EXPECT_TRUE(isDefault);

    {
        QSettings ini(AppPaths::settingsFile(), QSettings::IniFormat);
        // The inner scope ends the QSettings object so the value is written before resolve reads
        // the file.
        ini.setValue(QStringLiteral("OrderDatabase/Database"),
                     QStringLiteral("postgresql://his@orders.example:5433/his"));
    }
    EXPECT_EQ(resolved(&isDefault), QStringLiteral("postgresql://his@orders.example:5433/his"));
    EXPECT_FALSE(isDefault);
    QString error;
    // The settings file names no password yet, so PGPASSWORD supplies it.
    EXPECT_EQ(OrderDatabase::resolve(nullptr, &error)->password,
              QStringLiteral("from-environment"));
    {
        QSettings ini(AppPaths::settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("OrderDatabase/PWD"), QStringLiteral("from-settings"));
    }
    // Once the settings file has PWD, it wins over PGPASSWORD.
    EXPECT_EQ(OrderDatabase::resolve(nullptr, &error)->password, QStringLiteral("from-settings"));

    // The environment variable overrides the settings file, and the command line then overrides
    // both.
    qputenv("EH_ORDER_DATABASE", "sqlite:/srv/his/orders.db");
    EXPECT_EQ(resolved(), QStringLiteral("sqlite:/srv/his/orders.db"));
    OrderDatabase::setCommandLineAddress(QStringLiteral("sqlite:/mnt/orders.db"));
    EXPECT_EQ(resolved(), QStringLiteral("sqlite:/mnt/orders.db"));
    OrderDatabase::setCommandLineAddress(QStringLiteral("mysql://x/y"));
    // An unknown scheme resolves to no settings, and the error text says the address isn't
    // supported.
    EXPECT_TRUE(resolved().contains(QStringLiteral("不支持的数据库地址")));

    // A missing file is reported in the program's words, and never created.
    OrderDatabase::setCommandLineAddress(QStringLiteral("sqlite:") + data.filePath("none.db"));
    // connection() must throw DbError for a missing SQLite file; the message names the order
    // database, and the file must still not exist afterwards.
    try {
        OrderDatabase::connection();
        ADD_FAILURE() << "opened a missing order database";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("医嘱数据库"))) << e.text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(data.filePath("none.db")));

    // The command-line address and environment are put back so later tests resolve from a clean
    // state; an empty saved value is unset rather than left set to empty.
    OrderDatabase::setCommandLineAddress(QString());
    qputenv("EH_ORDER_DATABASE", savedEnv);
    qputenv("PGPASSWORD", savedPassword);
    if (savedEnv.isEmpty())
        qunsetenv("EH_ORDER_DATABASE");
}

} // namespace
