// The order database: the demo orders of the discharged patients, read through the two
// procedures (functions on PostgreSQL, the program's own query on SQLite), and the checks of the
// order-sheet window.
#include "support/DemoWardDb.h"
#include "support/QtPrinters.h"

#include "data/OrderSheets.h"
#include "data/Sql.h"
#include "data/SystemParams.h"
#include "data/seed/DemoOrders.h"
#include "queries/OrderSheetRules.h"

using OrderSheets::Kind;

namespace {

class OrderSheetsTest : public DemoWardDbTest
{
protected:
    void SetUp() override
    {
        DemoWardDbTest::SetUp();
        if (IsSkipped())
            return;
        m_orders = TestDatabase::open(GetParam(), false);
        ASSERT_TRUE(m_orders);
        m_written = DemoOrders::insert(db(), orders());
    }
    QSqlDatabase orders() const { return m_orders->db(); }

    std::unique_ptr<TestDatabase> m_orders;
    int m_written = 0;
};

TEST_P(OrderSheetsTest, every_discharged_admission_has_both_sheets_as_the_table_holds_them)
{
    const QList<QSqlRecord> discharged = Sql::rows(
        db(),
        QStringLiteral("SELECT PatId, InDate, PatName, BedNumber, MedOffice FROM EH_PatBasInf "
                       "WHERE PigeonholeTag = ?"),
        {QStringLiteral("9")});
    ASSERT_EQ(discharged.size(), 5);
    int read = 0;
    for (const QSqlRecord& a : discharged) {
        const QString patId = Sql::text(a, QStringLiteral("PatId"));
        const QString inDate = Sql::text(a, QStringLiteral("InDate"));
        SCOPED_TRACE(patId.toStdString());
        EXPECT_EQ(OrderSheets::admissionDates(orders(), patId), QStringList{inDate});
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
            ASSERT_EQ(sheet.orders.size(), rows.size());
            for (int i = 0; i < rows.size(); ++i) {
                const OrderSheets::Order& o = sheet.orders[i];
                EXPECT_EQ(o.sequence, i + 1);
                EXPECT_EQ(o.text, Sql::text(rows[i], QStringLiteral("医嘱内容")));
                EXPECT_EQ(o.start, Sql::text(rows[i], QStringLiteral("开始时间")));
                EXPECT_GE(o.start, inDate);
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
    EXPECT_EQ(read, m_written);
}

TEST_P(OrderSheetsTest, another_admission_or_number_finds_nothing)
{
    const QSqlRecord a = Sql::first(
        db(), QStringLiteral("SELECT PatId, InDate FROM EH_PatBasInf WHERE PigeonholeTag = ?"),
        {QStringLiteral("9")});
    const QString patId = Sql::text(a, QStringLiteral("PatId"));
    EXPECT_TRUE(
        OrderSheets::read(orders(), Kind::LongTerm, patId, QStringLiteral("2000-01-01 00:00:00"))
            .orders.isEmpty());
    EXPECT_TRUE(OrderSheets::admissionDates(orders(), QStringLiteral("99999999")).isEmpty());
    // A number or a date with a quote is a value like any other.
    EXPECT_TRUE(OrderSheets::admissionDates(orders(), QStringLiteral("1' OR '1'='1")).isEmpty());
    EXPECT_TRUE(OrderSheets::read(orders(), Kind::Temporary, QStringLiteral("1'--"),
                                  QStringLiteral("' OR ''='"))
                    .orders.isEmpty());
    // The patients in hospital have no orders here.
    const QString inHospital =
        Sql::scalar(db(), QStringLiteral("SELECT PatId FROM EH_PatBasInf WHERE PigeonholeTag = ?"),
                    {QStringLiteral("0")})
            .toString();
    EXPECT_TRUE(OrderSheets::admissionDates(orders(), inHospital).isEmpty());
}

// A second demo start finds the orders in place and writes nothing.
TEST_P(OrderSheetsTest, an_order_database_that_has_orders_is_left_alone)
{
    EXPECT_TRUE(OrderSheets::hasOrderTable(orders()));
    const int before =
        Sql::scalar(orders(), QStringLiteral("SELECT count(*) FROM ys_cqyz_cy")).toInt();
    EXPECT_EQ(before, m_written);
    EXPECT_GT(before, 100);
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderSheetsTest, testing::ValuesIn(allEngines()), EngineName());

TEST(OrderSheetRulesTest, numbers_are_padded_to_the_fixed_length_only)
{
    PatIdRules fixed;
    fixed.PatIdLimit = QStringLiteral("是");
    fixed.PatIdLen = 8;
    const PatIdRules free;
    EXPECT_EQ(OrderSheetRules::padPatId(QStringLiteral(" 11 "), fixed), QStringLiteral("00000011"));
    EXPECT_EQ(OrderSheetRules::padPatId(QStringLiteral("123456789"), fixed),
              QStringLiteral("123456789"));
    EXPECT_EQ(OrderSheetRules::padPatId(QStringLiteral("11"), free), QStringLiteral("11"));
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

} // namespace
