/*
 * Exports a DataGrid to PDF and inspects the file with the pdfinfo and pdftotext command-line
 * tools, run as child processes. The fixture loads 300 generated rows with a hidden column, a
 * print title and a one-row footer. Tests check the page count, orientation, column titles and
 * page numbers on each page, the title on page one only, and the footer total on the last page
 * only. They also check that the printed rows match the filtered, sorted view, and cover wide
 * columns, an unwritable path and an empty result.
 */
#include "GridFixtures.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns an empty string on a 60-second timeout, a failed start or a non-zero exit. Callers then
// find no match and fall back to 0 pages or not landscape.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pageCount(const QString& pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(run(QStringLiteral("pdfinfo"), {pdf}));
    // Zero when pdfinfo gave no "Pages:" line, which fails the later page-count assertions.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool isLandscape(const QString& pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
                       .match(run(QStringLiteral("pdfinfo"), {pdf}));
    // Landscape means width above height. For example, "842 x 595" gives true and "595 x 842"
    // gives false.
    return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
}

// Whitespace differs between PDF readers; the words are what the page says, character for
// character.
QString pageText(const QString& pdf, int page)
{
    // -f and -l limit the output to one page, and "-" sends the text to standard output. Removing
    // all whitespace afterwards turns "序号  病人姓名  住院科室" into "序号病人姓名住院科室".
    QString text = run(QStringLiteral("pdftotext"),
                       {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                        QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Three hundred patients in two departments, with a bookkeeping column the grid hides.
std::unique_ptr<QStandardItemModel> queryResult()
{
    QList<QVariantList> rows;
    for (int i = 1; i <= 300; ++i) {
        // Names are padded to three digits, so 7 becomes 患者007. Every third row is 外科, leaving 200
        // rows in 内科.
        rows.append({i, QStringLiteral("患者%1").arg(i, 3, 10, QLatin1Char('0')),
                     i % 3 == 0 ? QStringLiteral("外科") : QStringLiteral("内科"),
                     QStringLiteral("隐藏值")});
    }
    return tableModel({"序号", "病人姓名", "住院科室", "xh"}, rows);
}

class GridPdf : public testing::Test
{
protected:
    void SetUp() override
    {
        grid.setSourceModel(model.get());
        // The hidden column carries "隐藏值" in every row, which the tests require never to be
        // printed.
        grid.setColumnHidden(3, true);
        grid.setPrintTitle(QStringLiteral("综合查询"));
        // The footer cell reads "总计：", and the tests expect it followed by the filtered row count:
        // 200 here, and 0 for an empty grid.
        grid.setFooterText(0, QStringLiteral("总计："));
        grid.setFooterRowCount(1);
        grid.fitColumns();
        ASSERT_TRUE(dir.isValid());
    }
    QString pdf(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    std::unique_ptr<QStandardItemModel> model = queryResult();
    DataGrid grid;
    QTemporaryDir dir;
};

TEST_F(GridPdf, prints_the_rows_in_view_in_order_over_numbered_pages)
{
    // Keeps the 200 rows whose number is not a multiple of 3, then orders them from 300 down.
    grid.setFilterText(QStringLiteral("内科"));
    grid.sortByColumn(0, Qt::DescendingOrder);
    const QString file = pdf("query.pdf");
    ASSERT_TRUE(grid.exportPdf(file));

    const int pages = pageCount(file);
    ASSERT_GE(pages, 3) << "two hundred rows do not fit on one or two pages";
    EXPECT_FALSE(isLandscape(file));

    QStringList printed;
    const QRegularExpression name(QStringLiteral("患者(\\d{3})"));
    for (int page = 1; page <= pages; ++page) {
        const QString text = pageText(file, page);
        // Each page must carry "第N页共M页" (page N of M) with the final total M.
        EXPECT_TRUE(text.contains(QStringLiteral("第%1页共%2页").arg(page).arg(pages)))
            << "page " << page;
        EXPECT_TRUE(text.contains(QStringLiteral("序号病人姓名住院科室"))) << "page " << page;
        EXPECT_EQ(text.contains(QStringLiteral("综合查询")), page == 1) << "page " << page;
        EXPECT_FALSE(text.contains(QStringLiteral("隐藏值"))) << "page " << page;
        EXPECT_EQ(text.contains(QStringLiteral("总计：200")), page == pages) << "page " << page;
        // Collects the zero-padded numbers in printed order across all pages, to compare with the
        // expected sequence.
        for (auto it = name.globalMatch(text); it.hasNext();)
            printed << it.next().captured(1);
    }

    QStringList expected;
    // Builds 300, 299, 298, 296, 295 and so on: the 内科 rows in descending order.
    for (int i = 300; i >= 1; --i) {
        if (i % 3 != 0)
            expected << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    EXPECT_EQ(printed, expected) << "every row once, sorted and filtered as on screen";
}

struct OrientationCase
{
    int nameWidth;
    bool landscape;
};

class GridPdfOrientation : public GridPdf, public testing::WithParamInterface<OrientationCase>
{
};

TEST_P(GridPdfOrientation, turns_the_page_when_the_columns_need_it)
{
    // 300 px still fits in portrait, 800 px needs landscape, and 2400 px is too wide even for
    // landscape.
    grid.setColumnWidth(1, GetParam().nameWidth);
    const QString file = pdf("wide.pdf");
    ASSERT_TRUE(grid.exportPdf(file));
    EXPECT_EQ(isLandscape(file), GetParam().landscape);
    // Too wide even for landscape: the table shrinks instead of losing its last column.
    EXPECT_TRUE(pageText(file, 1).contains(QStringLiteral("住院科室")));
}

INSTANTIATE_TEST_SUITE_P(Widths, GridPdfOrientation,
                         testing::Values(OrientationCase{300, false}, OrientationCase{800, true},
                                         OrientationCase{2400, true}),
                         [](const testing::TestParamInfo<OrientationCase>& info) {
                             // Widths are unique and contain only digits, so they make valid test
                             // names.
                             return "name_column_" + std::to_string(info.param.nameWidth) + "px";
                         });

TEST_F(GridPdf, an_unwritable_file_is_reported)
{
    // The folder does not exist, so writing fails and exportPdf must return false.
    EXPECT_FALSE(grid.exportPdf(dir.filePath(QStringLiteral("missing/folder/x.pdf"))));
}

TEST_F(GridPdf, an_empty_grid_prints_one_page_with_titles)
{
    // Matches no row, leaving only titles, page number and footer.
    grid.setFilterText(QStringLiteral("没有这个科室"));
    const QString file = pdf("empty.pdf");
    ASSERT_TRUE(grid.exportPdf(file));
    EXPECT_EQ(pageCount(file), 1);
    const QString text = pageText(file, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("第1页共1页")));
    EXPECT_TRUE(text.contains(QStringLiteral("总计：0"))) << text.toStdString();
}

} // namespace
