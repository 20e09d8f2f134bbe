/*
 * Tests of the text the patient views show: the six card lines with their pixel positions, the
 * label of a tree node, the information panel built from a database row, and the locator that
 * finds a patient in a loaded list by number, name or bed. The local patient helper gives the tree
 * fields and their card copies the same values, so each function under test reads consistent data.
 */
#include "support/QtPrinters.h"

#include "data/PatientTree.h"
#include "patients/PatientLocator.h"
#include "patients/PatientTexts.h"

#include <QSqlField>
#include <gtest/gtest.h>

using PatientTree::Patient;

namespace {

Patient patient(const char* id, const char* name, const char* bed, const char* sex = "男")
{
    Patient p;
    p.PatId = p.cardPatId = QString::fromUtf8(id);
    p.PatName = p.cardPatName = QString::fromUtf8(name);
    p.BedNumber = p.cardBedNumber = QString::fromUtf8(bed);
    p.Sex = QString::fromUtf8(sex);
    p.Age = QStringLiteral("45");
    p.AgeUnit = QStringLiteral("岁");
    p.cardInDate = QStringLiteral("2026-12-02 00:00:00");
    p.Diagnosis1 = QStringLiteral("肺炎");
    return p;
}

} // namespace

TEST(PatientTextsTest, card_lines_at_their_offsets)
{
    // The card starts at y 15 and moves down 17 pixels per line. Number, name, sex and bed share a
    // column near x 53 to 60, and date and diagnosis start at x 15. The admission time is shown
    // without its seconds.
    const auto lines = PatientTexts::cardLines(patient("00001001", "张三", "12"));
    ASSERT_EQ(lines.size(), 6);
    const QStringList texts{
        QStringLiteral("住院号：00001001"),           QStringLiteral("  姓名：张三"),
        QStringLiteral("  性别：男  年龄：45岁"),     QStringLiteral("  床号：12"),
        QStringLiteral("入院日期：2026-12-02 00:00"), QStringLiteral("诊断：肺炎")};
    const int xs[] = {53, 60, 60, 60, 15, 15};
    const int ys[] = {15, 32, 49, 66, 83, 100};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[i].text, texts[i]);
        EXPECT_EQ(lines[i].x, xs[i]);
        EXPECT_EQ(lines[i].y, ys[i]);
    }
    // An admission date that is not a date is shown exactly as stored, with no time cut off.
    Patient odd = patient("1", "李四", "");
    odd.cardInDate = QStringLiteral("不详");
    EXPECT_EQ(PatientTexts::cardLines(odd)[4].text, QStringLiteral("入院日期：不详"));
}

TEST(PatientTextsTest, node_text_drops_the_bed_suffix_when_there_is_no_bed)
{
    // The label is "number：name_bed". The "_bed" part is left out when the bed is empty.
    EXPECT_EQ(patient("1001", "张三", "12").nodeText(), QStringLiteral("1001：张三_12"));
    EXPECT_EQ(patient("1001", "张三", "").nodeText(), QStringLiteral("1001：张三"));
}

TEST(PatientTextsTest, panel_lines)
{
    // The panel puts the doctor argument first. It trims the trailing space from PatId, joins
    // Native and NativeCity into one line, separates lines with \r\n and puts the admission date
    // on its own line below its label. An empty record with no doctor gives empty text rather than
    // bare labels.
    QSqlRecord row;
    auto add = [&](const char* name, const char* value) {
        QSqlField f(QString::fromLatin1(name), QMetaType(QMetaType::QString));
        f.setValue(QString::fromUtf8(value));
        row.append(f);
    };
    add("PatId", "1001 ");
    add("PatName", "张三");
    add("Sex", "男");
    add("Age", "45");
    add("Folk", "汉族");
    add("MedOffice", "心内科");
    add("Native", "湖南省");
    add("NativeCity", "长沙市");
    add("Occupation", "工人");
    add("BedName", "三床");
    add("InDate", "2026-12-02 00:00:00");
    EXPECT_EQ(
        PatientTexts::panel(row, QStringLiteral("周主任")),
        QStringLiteral(
            "【主治医师：】周主任\r\n【住院号：】1001\r\n【病人姓名：】张三\r\n【性别：】男\r\n"
            "【年龄：】45\r\n【民族：】汉族\r\n【科室：】心内科\r\n【籍贯：】湖南省长沙市\r\n"
            "【职业：】工人\r\n【床位号：】三床\r\n【入院日期：】\r\n2026-12-02 00:00:00"));
    EXPECT_TRUE(PatientTexts::panel(QSqlRecord(), QString()).isEmpty());
}

TEST(PatientLocatorTest, finds_by_number_name_and_bed)
{
    const QList<Patient> list = {patient("00001001", "张三", "12"),
                                 patient("00001002", "李_四", ""),
                                 patient("00001003", "张三", "15")};
    // The limit is on with eight characters, so prepareValue pads a typed "1002" to "00001002"
    // before find compares numbers.
    const PatIdRules on{QStringLiteral("是"), 8};
    using By = PatientLocator::By;
    // The bed lookup given to find knows only the label 十五床, which leads to the third patient.
    auto bed = [](const QString& label) {
        return label == QStringLiteral("十五床") ? QStringLiteral("00001003") : QString();
    };
    struct Case
    {
        By by;
        const char* typed;
        int expected;
    };
    // find returns the index of the match or -1. Two patients are named 张三 and index 0 is
    // expected, so the first one in the list wins. Names must match whole: "张" finds nothing, and
    // the underscore in 李_四 is matched as a plain character. A bed label is turned into a number
    // through the lookup.
    const Case cases[] = {
        {By::PatId, "1002", 1}, {By::PatId, "00001003", 2}, {By::PatId, "999", -1},
        {By::Name, "张三", 0},  {By::Name, "李_四", 1},     {By::Name, "张", -1},
        {By::Bed, "十五床", 2}, {By::Bed, "一床", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString value = PatientLocator::prepareValue(on, c.by, QString::fromUtf8(c.typed));
        EXPECT_EQ(PatientLocator::find(list, c.by, value, bed), c.expected);
    }
    // The condition label 床号 selects the bed search. With no length limit, prepareValue leaves a
    // typed number unpadded.
    EXPECT_EQ(PatientLocator::fromCondition(QStringLiteral("床号")), By::Bed);
    EXPECT_EQ(PatientLocator::prepareValue(PatIdRules{}, By::PatId, QStringLiteral("12")),
              QStringLiteral("12"));
}
