// The printed order sheet: every order on some page, the sheet's texts in the PDF, the same sheet
// as a spreadsheet.
#include "support/QtPrinters.h"

#include "editor/EditorFonts.h"
#include "queries/OrderSheetDocument.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using OrderSheets::Kind;

namespace {

// `count` orders "第N条 ..."; every seventh is long enough to wrap over several lines, and one is
// longer than a whole page.
OrderSheets::Sheet sheetOf(int count)
{
    OrderSheets::Sheet s;
    s.patId = QStringLiteral("00000011");
    s.inDate = QStringLiteral("2026-01-05 08:20:00");
    s.name = QStringLiteral("徐福生");
    s.sex = QStringLiteral("男");
    s.age = QStringLiteral("78岁");
    s.office = QStringLiteral("心血管内科");
    s.room = QStringLiteral("内科一病区");
    s.bed = QStringLiteral("3");
    for (int i = 1; i <= count; ++i) {
        OrderSheets::Order o;
        o.sequence = i;
        o.start = QStringLiteral("2026-01-05 08:35:00");
        o.text = QStringLiteral("第%1条 阿司匹林肠溶片 100mg 口服 每日一次").arg(i);
        if (i % 7 == 0)
            o.text += QStringLiteral("，饭后服用，观察有无黑便及牙龈出血，如有不适及时告知医师");
        if (i == 30)
            o.text += QStringLiteral("，注意观察").repeated(300);
        o.doctor = QStringLiteral("王建华");
        o.nurse = QStringLiteral("郑秀兰");
        o.done = QStringLiteral("2026-01-05 09:05:00");
        o.stop = QStringLiteral("2026-01-14 09:00:00");
        o.stopDoctor = QStringLiteral("王建华");
        o.stopNurse = QStringLiteral("冯晓燕");
        s.orders << o;
    }
    return s;
}

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class OrderSheetDocumentTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EditorFonts::registerSubstitutions(); }
    QTemporaryDir dir;
};

TEST_F(OrderSheetDocumentTest, every_order_and_the_sheet_texts_are_in_the_pdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const Kind kind : {Kind::LongTerm, Kind::Temporary}) {
        const OrderSheetDocument doc(sheetOf(60), kind, QStringLiteral("岚舟市第一人民医院"));
        SCOPED_TRACE(doc.title().toStdString());
        ASSERT_GE(doc.pageCount(), 3);
        const QString path = dir.filePath(doc.title() + QStringLiteral(".pdf"));
        ASSERT_TRUE(doc.exportPdf(path));
        // Blanks are gaps on the page, which the PDF's text may or may not keep.
        const QString text = pdfText(path).remove(QRegularExpression(QStringLiteral("[ \t]")));
        for (const QString& expected :
             {QStringLiteral("岚舟市第一人民医院"), QStringLiteral("住院号：00000011"),
              QStringLiteral("徐福生"), QStringLiteral("签名"), QStringLiteral("王建华"),
              QStringLiteral("第%1页").arg(doc.pageCount())})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        for (int i = 1; i <= 60; ++i)
            EXPECT_TRUE(text.contains(QStringLiteral("第%1条").arg(i))) << i;
        EXPECT_EQ(text.count(QStringLiteral("\f")), doc.pageCount());
    }
}

// Each page is drawn with its header and ruled lines down to the foot, whatever its orders.
TEST_F(OrderSheetDocumentTest, pages_are_ruled_to_the_foot_and_numbered)
{
    const OrderSheetDocument doc(sheetOf(3), Kind::LongTerm, QString());
    ASSERT_EQ(doc.pageCount(), 1);
    QImage page(2100, 2970, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    doc.paintPage(p, 0);
    p.end();
    const auto darkIn = [&](int x, int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            dark += qGray(page.pixel(x, y)) < 128;
        return dark;
    };
    // Down the left edge of the table the border runs to the foot of the table area.
    EXPECT_GT(darkIn(151, 2600, 2790), 150);
    // No hospital name: nothing drawn above the title.
    EXPECT_EQ(darkIn(1050, 0, 190), 0);
    // Something at the page number's place.
    int numbered = 0;
    for (int x = 950; x < 1150; ++x)
        numbered += darkIn(x, 2840, 2900);
    EXPECT_GT(numbered, 0);
}

TEST_F(OrderSheetDocumentTest, the_spreadsheet_holds_the_sheet_and_a_failure_is_told)
{
    const OrderSheetDocument doc(sheetOf(5), Kind::LongTerm, QStringLiteral("岚舟市第一人民医院"));
    const SpreadsheetTable table = doc.spreadsheet();
    EXPECT_EQ(table.headings, (QStringList{QStringLiteral("岚舟市第一人民医院"),
                                           QStringLiteral("长期医嘱单"), doc.patientLine()}));
    EXPECT_EQ(table.titles.join(' '),
              QStringLiteral("开始日期 开始时间 长期医嘱 医师签名 护士签名 停止日期 停止时间 "
                             "停止医师签名 停止护士签名"));
    ASSERT_EQ(table.rows.size(), 5);
    EXPECT_EQ(table.rows[0][0].toString(), QStringLiteral("2026-01-05"));
    EXPECT_EQ(table.rows[0][1].toString(), QStringLiteral("08:35"));

    const QString path = dir.filePath(QStringLiteral("sheet.xlsx"));
    QString error;
    ASSERT_TRUE(Spreadsheet::write(path, table, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == "PK");

    EXPECT_FALSE(
        Spreadsheet::write(dir.filePath(QStringLiteral("missing/folder/x.xlsx")), table, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/folder/x.xlsx"))) << error.toStdString();
}

} // namespace
