/*
 * Drives PrintWindow over a real RecordSession on a SQLite test database. The fixture stores one
 * admission record in a chosen trace mode, opens it into the editor, and replaces the window's
 * printing with a function that counts calls, keeps the page range and exports a PDF. The tests
 * read that PDF back with pdftotext and pdfinfo to check what was printed, and read the record's
 * columns to check what printing wrote: the mark, the last printer and the print time. They also
 * cover continuation masks, failed or unreadable prints, and the Export folder on quit.
 */
#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "core/AppPaths.h"
#include "core/WorkContext.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "records/PrintWindow.h"
#include "records/RecordSession.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <map>

using namespace Fixtures;

namespace {

// Runs pdftotext with layout kept and output on stdout, waiting up to 30 seconds; if the tool is
// missing or fails, the text is empty and the contains checks fail.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A record written by its attending doctor and corrected by a superior with traces.
QString tracedRecord()
{
    DocumentEditor e;
    e.InsertText(QStringLiteral("患者胸痛两小时。"));
    // The user name is set before revision mode is turned on, so the replacement is recorded as a
    // traced change by that user.
    e.SetUserName(QStringLiteral("周主任:1"));
    e.SetRevisionMode(true);
    e.ReplaceAll(QStringLiteral("两小时"), QStringLiteral("三小时"));
    return e.SaveToText();
}

} // namespace

class PrintWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The data directory points into the temporary folder, so the Export folder emptied by
        // quit lies there and the real data is never touched.
        AppPaths::setDataDir(dataDir.path());
        database = TestDatabase::open(TestDatabase::Engine::SQLite);
        const QString cardio = QStringLiteral("心内科");
        Fixtures::addUser(db(), cardio, QStringLiteral("吴医生"), QString(), QStringLiteral("7"));
        Fixtures::addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"), cardio,
                             QStringLiteral("吴医生"), QStringLiteral("0"));
    }
    QSqlDatabase db() const { return database->db(); }

    // Must be called once per test before window is used. It adds the record type and record in
    // the given trace mode, loads 吴医生 as the operator, selects the patient and type, and opens the
    // session before building the window over it.
    void open(const QString& traces, const QString& stored)
    {
        addType(db(), QStringLiteral("入院记录"), traces, QStringLiteral("无内容"));
        addRecord(db(), QStringLiteral("1001"), QStringLiteral("入院记录"), traces, stored,
                  QStringLiteral("2099-01-01 00:00:00"));
        WorkContextLoader::loadOperator(ctx, db(), QStringLiteral("心内科"),
                                        QStringLiteral("吴医生"));
        WorkContextLoader::install(ctx, db());
        ctx.setPatId(QStringLiteral("1001"));
        ctx.SelPatId = QStringLiteral("1001");
        ctx.SelMedType = ctx.MedType = ctx.SelectedNode = QStringLiteral("入院记录");
        ctx.DocumentKind = QStringLiteral("医");
        session = std::make_unique<RecordSession>(db(), ctx, editor);
        session->open();
        window = std::make_unique<PrintWindow>(db(), ctx, *session);
        // A nonzero return from ExportPdf is treated as a failed print; the failed-print test
        // returns 1 to get that case.
        window->setPrintFunction([this](DocumentEditor& e, PrintWindow::Pages pages) {
            ++prints;
            printed = pages;
            return e.ExportPdf(pdf, pages.from, pages.to);
        });
    }

    QTemporaryDir dataDir;
    std::unique_ptr<TestDatabase> database;
    WorkContext ctx;
    DocumentEditor editor;
    std::unique_ptr<RecordSession> session;
    std::unique_ptr<PrintWindow> window;
    RecordingMessages messages;
    // Valid only because dataDir is declared above this member and so is built first.
    QString pdf = dataDir.filePath(QStringLiteral("out.pdf"));
    int prints = 0;
    PrintWindow::Pages printed;
};

namespace {

// Text long enough for three pages.
QString threePages()
{
    QString text;
    // About 150 lines, enough for at least three pages, which the continuation test asserts.
    for (int i = 0; i < 150; ++i)
        text += QStringLiteral("第%1行病程记录。\n").arg(i + 1);
    return documentText(text);
}

int pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    for (const QString& line :
         QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

TEST_F(PrintWindowTest, clean_and_original_modes_print_the_stored_version)
{
    open(QStringLiteral("2"), tracedRecord());
    // This text is never saved, so a window printing the stored version must leave it out.
    editor.InsertText(QStringLiteral("尚未保存的字"));
    window->print();
    const QString clean = pdfText(pdf);
    EXPECT_TRUE(clean.contains(QStringLiteral("三小时")));
    EXPECT_FALSE(clean.contains(QStringLiteral("两小时")));
    EXPECT_FALSE(clean.contains(QStringLiteral("尚未保存")));
    // Checking the original mode reloads the document with its traces shown, so the replaced text
    // stays on the page.
    window->originalMode()->setChecked(true);
    window->print();
    const QString original = pdfText(pdf);
    EXPECT_TRUE(original.contains(QStringLiteral("两小时"))); // struck out, but on the page
    EXPECT_TRUE(original.contains(QStringLiteral("三小时")));
}

TEST_F(PrintWindowTest, what_printing_writes_by_trace_mode)
{
    struct Case
    {
        const char* mode;
        const char* markAfterTwo;
        const char* contextLastPrinter;
    };
    // After two prints the mark advances twice in modes 1, 4 and 6, going from 1 to 3, and stays
    // at 1 in mode 2. The context's last printer is set only in modes 1 and 6, although the column
    // is written in every mode.
    const Case cases[] = {
        {"1", "3", "吴医生"}, {"2", "1", ""}, {"4", "3", ""}, {"6", "3", "吴医生"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both tables and the context's last printer are cleared each round, so open can add fresh
        // rows and no mode sees the one before it.
        Sql::exec(db(), QStringLiteral("DELETE FROM EH_MedNote"));
        Sql::exec(db(), QStringLiteral("DELETE FROM EH_MedType"));
        ctx.LastPrnName.clear();
        open(QString::fromUtf8(c.mode), documentText(QStringLiteral("正文")));
        window->print();
        window->print();
        EXPECT_EQ(column(db(), QStringLiteral("MarkState")), QString::fromUtf8(c.markAfterTwo));
        EXPECT_EQ(ctx.TraceSeq, QString::fromUtf8(c.markAfterTwo));
        EXPECT_EQ(column(db(), QStringLiteral("LastPrnName")), QStringLiteral("吴医生"));
        EXPECT_FALSE(column(db(), QStringLiteral("LastPrnDataTime")).isEmpty());
        EXPECT_EQ(ctx.LastPrnName, QString::fromUtf8(c.contextLastPrinter));
    }
}

TEST_F(PrintWindowTest, continuation_masks_cover_all_but_the_band)
{
    open(QStringLiteral("1"), documentText(QStringLiteral("续打内容")));
    // Setting the upper edge moves the lower edge to its default, 1000 for 400, before the test
    // overrides it.
    window->upper()->setValue(400);
    EXPECT_EQ(window->lower()->value(), 1000);
    window->lower()->setValue(1200);
    window->continuation()->setChecked(true);
    window->print();
    std::map<QString, QRect> boxes;
    for (const PageObject& o : window->editor()->GetObjects())
        boxes[o.name] = o.box;
    ASSERT_EQ(boxes.count(QStringLiteral("TopMask")), 1u);
    ASSERT_EQ(boxes.count(QStringLiteral("BottomMask")), 1u);
    EXPECT_EQ(boxes[QStringLiteral("TopMask")], QRect(0, 0, 2500, 400));
    // Boxes are x, y, width, height: the top mask covers height 0 to 400 and the bottom mask
    // starts at 1200, leaving the band in between visible.
    EXPECT_EQ(boxes[QStringLiteral("BottomMask")], QRect(0, 1200, 2500, 3000));
    // Reloading drops the masks and the continuation choice.
    window->cleanMode()->setChecked(false);
    window->originalMode()->setChecked(true);
    EXPECT_FALSE(window->continuation()->isChecked());
    EXPECT_TRUE(window->editor()->GetObjects().empty());
}

TEST_F(PrintWindowTest, an_unreadable_record_is_neither_printed_nor_marked)
{
    // Stored text that the editor cannot load: the print function is never called and the mark and
    // printer columns keep their stored values.
    open(QStringLiteral("1"), QStringLiteral("<damaged"));
    window->print();
    EXPECT_EQ(prints, 0);
    EXPECT_EQ(messages.last(), QStringLiteral("病历内容无法读取，不能打印。"));
    EXPECT_EQ(column(db(), QStringLiteral("MarkState")), QStringLiteral("1"));
    EXPECT_TRUE(column(db(), QStringLiteral("LastPrnName")).isEmpty());
}

TEST_F(PrintWindowTest, a_failed_print_marks_nothing_and_quitting_empties_only_the_export_folder)
{
    open(QStringLiteral("1"), documentText(QStringLiteral("正文")));
    window->setPrintFunction([](DocumentEditor&, PrintWindow::Pages) { return 1; });
    window->print();
    EXPECT_EQ(column(db(), QStringLiteral("MarkState")), QStringLiteral("1"));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("未记为已打印")));

    // A nested folder with a file checks that quit empties Export completely, while keep.txt
    // beside it must survive.
    QDir(dataDir.path()).mkpath(QStringLiteral("Export/old"));
    QFile(dataDir.filePath(QStringLiteral("Export/old/a.pdf"))).open(QIODevice::WriteOnly);
    QFile keep(dataDir.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    window->quit();
    EXPECT_TRUE(QDir(dataDir.filePath(QStringLiteral("Export"))).isEmpty());
    EXPECT_TRUE(QFile::exists(dataDir.filePath(QStringLiteral("keep.txt"))));
}

TEST_F(PrintWindowTest, continuation_prints_only_the_chosen_page_with_its_band_covered)
{
    open(QStringLiteral("1"), threePages());
    ASSERT_GE(window->editor()->GetPageCount(), 3);
    // The last page is offered first: new text is written at the end.
    EXPECT_EQ(window->continuationPage()->value(), window->editor()->GetPageCount());

    struct Case
    {
        int upper, lower;
        std::map<QString, QRect> masks;
    };
    const Case cases[] = {
        {400,
         1200,
         {{QStringLiteral("TopMask"), QRect(0, 0, 2500, 400)},
          {QStringLiteral("BottomMask"), QRect(0, 1200, 2500, 3000)}}},
        // A band from the top edge needs no upper mask, but the lower one stays.
        {0, 900, {{QStringLiteral("BottomMask"), QRect(0, 900, 2500, 3000)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upper);
        window->continuation()->setChecked(true);
        window->continuationPage()->setValue(2);
        window->upper()->setValue(c.upper);
        window->lower()->setValue(c.lower);
        // The window shows the band before anything is printed.
        EXPECT_EQ(window->editor()->GetObjects().size(), c.masks.size());
        window->print();
        std::map<QString, QRect> masks;
        for (const PageObject& o : window->editor()->GetObjects()) {
            // Page is 0-based here, so page 1 is the second page chosen above, while the printed
            // range is 1-based from 2 to 2.
            EXPECT_EQ(o.page, 1) << "masks go on the chosen page";
            masks[o.name] = o.box;
        }
        EXPECT_EQ(masks, c.masks);
        EXPECT_EQ(printed.from, 2);
        EXPECT_EQ(printed.to, 2);
        EXPECT_EQ(pdfPages(pdf), 1);
    }
    window->continuation()->setChecked(false);
    EXPECT_TRUE(window->editor()->GetObjects().empty());
    window->print();
    // A from value of 0 means the whole document, so the PDF has as many pages as the editor.
    EXPECT_EQ(printed.from, 0);
    EXPECT_EQ(pdfPages(pdf), window->editor()->GetPageCount());
}

TEST_F(PrintWindowTest,
       without_a_printer_a_pdf_file_is_offered_and_counts_as_printed_only_when_written)
{
    open(QStringLiteral("1"), documentText(QStringLiteral("正文")));
    if (window->editor()->CanPrint())
        GTEST_SKIP() << "this machine has a printer";
    const QString chosen = dataDir.filePath(QStringLiteral("病历.pdf"));
    // A window with the program's own way of printing, not the fixture's.
    window = std::make_unique<PrintWindow>(db(), ctx, *session);
    window->setPdfFileChooser([&] { return chosen; });

    // The first answer declines the PDF: nothing is written and the record is not marked.
    messages.answers = {false};
    window->print();
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(column(db(), QStringLiteral("MarkState")), QStringLiteral("1"));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("未记为已打印")));

    // Accepting writes the chosen file. Only then does the print count, so the last printer column
    // is filled.
    messages.answers = {true};
    window->print();
    EXPECT_TRUE(messages.texts().join(QLatin1Char('|')).contains(QStringLiteral("没有安装打印机")));
    ASSERT_TRUE(QFile::exists(chosen));
    EXPECT_EQ(pdfPages(chosen), 1);
    EXPECT_EQ(column(db(), QStringLiteral("LastPrnName")), QStringLiteral("吴医生"));
}
