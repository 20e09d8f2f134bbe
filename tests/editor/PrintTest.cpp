/*
 * Builds the sample record, exports it to PDF and reads it back with pdfinfo and pdftotext. This
 * checks the page count, the paper size and turned orientation, each page's header and page
 * number, and how revisions print before and after accepting. It also checks that unwritable paths
 * fail, that rendered revision colours vanish once accepted, and that printing with no printer
 * fails. The Pdf fixture skips when the tools are missing and builds a fresh record for each test.
 * Extracted text has its whitespace removed, so comparisons depend only on the characters.
 */
#include "EditorTesting.h"
#include "SampleRecord.h"
#include "support/QtPrinters.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// Waits up to sixty seconds and returns only standard output. Errors and the exit code are
// dropped, so a failing tool shows up as empty or partial text.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Where lines break and how many spaces a reader puts between words is the reader's guess; the
// characters themselves must be the record's.
QString readable(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

class Pdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
            GTEST_SKIP() << "poppler-utils are not installed";
        }
        editor = makeEditor(SampleRecord::Resident);
        SampleRecord::build(*editor, dir);
    }

    QString exported(const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_EQ(editor->ExportPdf(path), 0);
        return path;
    }

    int pageCount(const QString& path)
    {
        const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                               .match(run(QStringLiteral("pdfinfo"), {path}));
        // Takes the number after "Pages:" in the pdfinfo output. If there is no such line it gives
        // -1, which never equals a real count.
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    QStringList pages(const QString& path)
    {
        QStringList texts = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
                                .split(u'\f', Qt::SkipEmptyParts);
        for (QString& text : texts)
            text = readable(text);
        return texts;
    }

    QTemporaryDir dir;
    std::unique_ptr<DocumentEditor> editor;
};

// Every page carries the header and its own page number; revision marks print as shown, and
// accepted revisions print clean.
TEST_F(Pdf, holds_every_page_with_header_footer_and_the_text_as_shown)
{
    const QString path = exported(QStringLiteral("record.pdf"));
    ASSERT_EQ(editor->GetPageCount(), 3);
    EXPECT_EQ(pageCount(path), 3);
    const QStringList texts = pages(path);
    ASSERT_EQ(texts.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(texts[i].contains(QStringLiteral("青州市第一人民医院"))) << i;
        // With whitespace removed, page i reads "第i页共3页", counting from 1.
        EXPECT_TRUE(texts[i].contains(QStringLiteral("第%1页共3页").arg(i + 1)))
            << texts[i].toStdString();
    }
    EXPECT_TRUE(texts[0].contains(QStringLiteral("入院记录")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("偏头痛；高血压病2级（中危）")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("加重三天加重伴呕吐一天")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("否认糖尿病")));
    EXPECT_TRUE(texts[2].contains(QStringLiteral("医师签名")));

    // Text found on the first export but absent after accepting must have printed as a visible
    // revision mark. Text that remains shows that accepted insertions stay.
    ASSERT_EQ(editor->AcceptAllRevisions(), 0);
    const QString clean = pages(exported(QStringLiteral("clean.pdf"))).join(QString());
    EXPECT_FALSE(clean.contains(QStringLiteral("否认糖尿病")));
    EXPECT_FALSE(clean.contains(QStringLiteral("加重三天")));
    EXPECT_TRUE(clean.contains(QStringLiteral("加重伴呕吐一天")));
    EXPECT_TRUE(clean.contains(QStringLiteral("最高血压（自述）")));
}

TEST_F(Pdf, pages_are_the_sheets_paper)
{
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {exported(QStringLiteral("a4.pdf"))})
                    .contains(QStringLiteral("595 x 842 pts (A4)")));
    // A4 is 595 × 842 points, and turned() must give 842 × 595.
    editor->SetPageSetup(editor->GetPageSetup().turned());
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {exported(QStringLiteral("landscape.pdf"))})
                    .contains(QStringLiteral("842 x 595 pts")));
}

TEST_F(Pdf, a_file_that_cannot_be_written_is_reported_as_a_failure)
{
    // A missing parent folder, a path that is a folder, and an empty path must each fail.
    EXPECT_NE(editor->ExportPdf(dir.filePath(QStringLiteral("missing/record.pdf"))), 0);
    EXPECT_NE(editor->ExportPdf(dir.path()), 0);
    EXPECT_NE(editor->ExportPdf(QString()), 0);
}

// Reads each scan line as 32-bit QRgb values and counts the pixels the predicate accepts.
int pixelsLike(const QImage& image, const std::function<bool(QRgb)>& like)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += like(line[x]) ? 1 : 0;
    }
    return count;
}

// The two doctors' marks print in their colours; once accepted, the page prints in black only.
TEST(PrintedMarks, show_their_authors_colours_until_accepted)
{
    QTemporaryDir dir;
    auto editor = makeEditor(SampleRecord::Resident);
    SampleRecord::build(*editor, dir);
    // Red means a red channel above 200 with green and blue below 90, and blue is the same with
    // channels swapped. Over 50 such pixels must appear before accepting and none after.
    auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90; };
    auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 90 && qGreen(p) < 90; };
    QImage page = renderPage(*editor, 0, 2);
    EXPECT_GT(pixelsLike(page, red), 50);
    EXPECT_GT(pixelsLike(page, blue), 50);
    editor->AcceptAllRevisions();
    page = renderPage(*editor, 0, 2);
    EXPECT_EQ(pixelsLike(page, red), 0);
    EXPECT_EQ(pixelsLike(page, blue), 0);
}

// Without a printer Qt would write a PDF file nobody asked for and call it printed.
TEST(Printing, without_a_printer_printing_fails)
{
    // The test is skipped when any printer exists, so it never sends a real job.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed; printing would use paper";
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("病历"));
    EXPECT_NE(editor->PrintDocument(), 0);
}

} // namespace
