/*
 * Seeds each engine's database with DeliveredRows::insert, handing it a hashed Manager password,
 * then checks the delivered reference tables: nationalities, administrative divisions, system
 * parameters, the single user, small dictionaries and disease codes. Each test reads rows through
 * the Sql helpers and SeedFixture's column and count, asserting row counts, uniqueness, and
 * particular rows other readers depend on. The disease-code test also calls
 * DeliveredRows::insertDiseaseCodes a second time to check that delivering again adds nothing.
 */
#include "SeedFixture.h"

#include "data/DiseaseCodes.h"
#include "data/PasswordHash.h"
#include "data/seed/DeliveredRows.h"

#include <QHash>
#include <QRegularExpression>

using namespace SeedFixture;

namespace {

class DeliveredRowsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The hash is computed here; the user test later verifies it against the exact password
        // and a lower-case variant.
        DeliveredRows::insert(db(), PasswordHash::hash(QStringLiteral("Secret 1")));
    }
};

TEST_P(DeliveredRowsTest, fifty_six_nationalities_with_distinct_standard_codes)
{
    const QStringList codes = column(db(), QStringLiteral("EH_Folk"), QStringLiteral("DM"));
    const QStringList names = column(db(), QStringLiteral("EH_Folk"), QStringLiteral("Folk"));
    ASSERT_EQ(codes.size(), 56);
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), 56);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 56);
    // Codes must run 01 to 56 in the order column returns them: arg pads i + 1 to width 2 with
    // '0', so i = 0 gives "01" and i = 55 gives "56".
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));

    // Spot checks of the first and last codes, plus the upper-case pinyin initials of 汉族.
    const QSqlRecord han =
        Sql::first(db(), QStringLiteral("SELECT DM, PYM FROM EH_Folk WHERE Folk = ?"),
                   {QStringLiteral("汉族")});
    EXPECT_EQ(Sql::text(han, QStringLiteral("DM")), QStringLiteral("01"));
    EXPECT_EQ(Sql::text(han, QStringLiteral("PYM")), QStringLiteral("HZ"));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT DM FROM EH_Folk WHERE Folk = ?"),
                          {QStringLiteral("基诺族")})
                  .toString(),
              QStringLiteral("56"));
}

// The address lists cascade by code length and by parent name; every level must find its parent.
TEST_P(DeliveredRowsTest, divisions_name_their_parents_by_level)
{
    // One row of EH_AllCity keyed by its area code in byCode.
    struct Division
    {
        QString province, city, county;
    };
    QHash<QString, Division> byCode;
    for (const QSqlRecord& r : Sql::rows(
             db(), QStringLiteral("SELECT Areacode, Province, City, County FROM EH_AllCity"))) {
        const QString code = Sql::text(r, QStringLiteral("Areacode"));
        // A repeated code would silently overwrite the earlier row in the hash, so duplicates stop
        // the test here.
        ASSERT_FALSE(byCode.contains(code)) << code.toStdString();
        byCode.insert(code, {Sql::text(r, QStringLiteral("Province")),
                             Sql::text(r, QStringLiteral("City")),
                             Sql::text(r, QStringLiteral("County"))});
    }
    int provinces = 0, cities = 0, counties = 0;
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        const QString& code = it.key();
        const Division& d = it.value();
        SCOPED_TRACE(code.toStdString());
        // Code length fixes the level: 2 digits for a province, 4 for a city, 6 for a county.
        ASSERT_TRUE(code.size() == 2 || code.size() == 4 || code.size() == 6);
        EXPECT_FALSE(d.province.isEmpty());
        if (code.size() == 2) {
            ++provinces;
            EXPECT_TRUE(d.city.isEmpty() && d.county.isEmpty());
            continue;
        }
        // value() returns an empty Division for a missing code, so an absent province makes the
        // comparison fail rather than crash; for 110101 the province is looked up under 11 and the
        // city under 1101.
        const Division parentProvince = byCode.value(code.left(2));
        EXPECT_EQ(parentProvince.province, d.province);
        EXPECT_FALSE(d.city.isEmpty());
        if (code.size() == 4) {
            ++cities;
            EXPECT_TRUE(d.county.isEmpty());
            continue;
        }
        ++counties;
        EXPECT_FALSE(d.county.isEmpty());
        // The city parent is asserted present before its city name is compared.
        ASSERT_TRUE(byCode.contains(code.left(4)));
        EXPECT_EQ(byCode.value(code.left(4)).city, d.city);
    }
    // Exactly 31 province rows; city and county counts only have lower bounds.
    EXPECT_EQ(provinces, 31);
    EXPECT_GT(cities, 300);
    EXPECT_GT(counties, 2900);

    // Municipalities keep the source's "市辖区" as the city of their districts.
    const Division dongcheng = byCode.value(QStringLiteral("110101"));
    EXPECT_EQ(dongcheng.province, QStringLiteral("北京市"));
    EXPECT_EQ(dongcheng.city, QStringLiteral("市辖区"));
    EXPECT_EQ(dongcheng.county, QStringLiteral("东城区"));

    // The lists are read with these statements; province rows come in code order.
    const QList<QSqlRecord> first = Sql::rows(
        db(), QStringLiteral("SELECT Areacode, Province FROM EH_AllCity WHERE length(Areacode) = 2 "
                             "ORDER BY Areacode"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(Sql::text(first.first(), QStringLiteral("Province")), QStringLiteral("北京市"));
    // County rows whose city starts with 南京 must number more than 10, which checks the LIKE lookup
    // on the city column finds the districts of one city.
    EXPECT_GT(count(db(),
                    QStringLiteral("SELECT count(*) FROM EH_AllCity WHERE length(Areacode) = 6 "
                                   "AND City LIKE ?"),
                    {QStringLiteral("南京%")}),
              10);
}

TEST_P(DeliveredRowsTest, one_row_per_parameter_with_its_default)
{
    const struct
    {
        const char* type;
        const char* value;
    } expected[] = {
        {"限定住院号长度", "是"},   {"是否自动生成住院号", "否"}, {"当前住院号", "0"},
        {"是否限制转科医师", "否"}, {"删除病历类型", "否"},
    };
    for (const auto& e : expected) {
        const QString type = QString::fromUtf8(e.type);
        const QList<QSqlRecord> rows = Sql::rows(
            db(), QStringLiteral("SELECT Parameter, Notes FROM EH_System WHERE Type = ?"), {type});
        // Each parameter type appears exactly once, so a reader taking the first match gets the
        // only value.
        ASSERT_EQ(rows.size(), 1) << e.type;
        // Values are stored exactly: one reader compares them untrimmed.
        EXPECT_EQ(rows.first().value(QStringLiteral("Parameter")).toString(),
                  QString::fromUtf8(e.value))
            << e.type;
        // Every parameter row carries a non-empty note.
        EXPECT_FALSE(Sql::text(rows.first(), QStringLiteral("Notes")).isEmpty()) << e.type;
    }
    // Five rows in all, so no parameter beyond those listed is delivered.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_System")), 5);
    // The maintenance grid offers 是/否 on its first row only, so that row must be a switch.
    EXPECT_EQ(
        Sql::scalar(db(), QStringLiteral("SELECT Type FROM EH_System ORDER BY xh")).toString(),
        QStringLiteral("限定住院号长度"));
    // The delivered length setting is 8.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT PatIdLen FROM EH_PatIdLen")).toInt(), 8);
}

TEST_P(DeliveredRowsTest, manager_is_the_only_user_and_his_password_is_a_hash)
{
    const QList<QSqlRecord> users = Sql::rows(db(), QStringLiteral("SELECT * FROM EH_User"));
    // Only Manager is delivered; demo users come from elsewhere.
    ASSERT_EQ(users.size(), 1);
    const QSqlRecord& m = users.first();
    EXPECT_EQ(Sql::text(m, QStringLiteral("UserName")), QStringLiteral("Manager"));
    EXPECT_EQ(Sql::text(m, QStringLiteral("MedOffice")), QStringLiteral("信息科"));
    EXPECT_EQ(Sql::text(m, QStringLiteral("Distinction")), QStringLiteral("9"));
    EXPECT_EQ(Sql::text(m, QStringLiteral("UseFlag")), QStringLiteral("启用"));
    const QString stored = Sql::text(m, QStringLiteral("PassWord"));
    // The stored value is a hash that does not contain the plain password, and verify is
    // case-sensitive: "secret 1" fails where "Secret 1" passes.
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret 1")));
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("Secret 1")));
    EXPECT_FALSE(PasswordHash::verify(stored, QStringLiteral("secret 1")));
}

TEST_P(DeliveredRowsTest, dictionaries_hold_distinct_names_and_the_values_the_ward_uses)
{
    const struct
    {
        const char* table;
        const char* nameColumn;
        std::vector<const char*> mustHold;
    } dictionaries[] = {
        {"EH_Marriage", "Marriage", {"未婚", "已婚", "丧偶", "离婚"}},
        {"EH_Occupation", "Occupation", {"农民", "学生", "退（离）休人员", "工人"}},
        {"EH_Gx", "Gx", {"夫", "妻", "子", "女", "父亲", "母亲", "非亲属"}},
        {"EH_MedOffice", "MedOffice", {"心血管内科", "普通外科", "妇产科", "信息科"}},
        {"EH_BedRoom", "BedRoom", {"内科一病区", "妇产科病区"}},
    };
    for (const auto& d : dictionaries) {
        SCOPED_TRACE(d.table);
        const QStringList names =
            column(db(), QString::fromUtf8(d.table), QString::fromUtf8(d.nameColumn));
        // Names within each dictionary are distinct, and each listed value the ward uses is
        // present.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
        for (const char* value : d.mustHold)
            EXPECT_TRUE(names.contains(QString::fromUtf8(value))) << value;
    }
    // The relation codes in EH_Gx must be distinct as well as the names.
    const QStringList relationCodes = column(db(), QStringLiteral("EH_Gx"), QStringLiteral("DM"));
    EXPECT_EQ(QSet<QString>(relationCodes.begin(), relationCodes.end()).size(),
              relationCodes.size());
}

// The disease codes: one row per ICD code, its name, its pinyin initials in capitals, and the
// hospital's own code left empty (not NULL) for the hospital to fill in.
TEST_P(DeliveredRowsTest, disease_codes_with_pinyin_initials_and_room_for_own_codes)
{
    const QList<DiseaseCode> codes = DiseaseCodes::all(db());
    // 2423 delivered codes, the same total the upgrade test expects after an upgrade.
    ASSERT_EQ(codes.size(), 2423);
    QSet<QString> icds;
    // An ICD code is one capital letter, two digits and an optional dot with one digit, so both
    // I21 and I21.0 match.
    static const QRegularExpression icd(QStringLiteral("^[A-Z][0-9]{2}(\\.[0-9])?$"));
    static const QRegularExpression initials(QStringLiteral("^[A-Z0-9]+$"));
    for (const DiseaseCode& c : codes) {
        SCOPED_TRACE(c.icd.toStdString());
        EXPECT_TRUE(icd.match(c.icd).hasMatch());
        EXPECT_TRUE(initials.match(c.pinyin).hasMatch());
        EXPECT_FALSE(c.name.isEmpty());
        // The own-code field is empty for every delivered row, and the query below confirms it is
        // stored empty rather than NULL.
        EXPECT_TRUE(c.custom.isEmpty());
        icds.insert(c.icd);
    }
    // Each ICD code appears once.
    EXPECT_EQ(icds.size(), codes.size());
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_Jbbm WHERE 自定义码 IS NULL")),
              0);
    const QSqlRecord mi =
        Sql::first(db(), QStringLiteral("SELECT 拼音码, 疾病名称 FROM EH_Jbbm WHERE ICD = ?"),
                   {QStringLiteral("I21")});
    // The pinyin initials for I21 are spelled out, so a change to how initials are derived shows
    // up here.
    EXPECT_EQ(Sql::text(mi, QStringLiteral("拼音码")), QStringLiteral("JXXJGS"));
    EXPECT_EQ(Sql::text(mi, QStringLiteral("疾病名称")), QStringLiteral("急性心肌梗塞"));
    // Delivering them again adds nothing.
    EXPECT_EQ(DeliveredRows::insertDiseaseCodes(db()), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveredRowsTest, testing::ValuesIn(allEngines()), EngineName());

} // namespace
