#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include "editor/internal/EditorInternals.h"
#include "editor/internal/PdfTextLayer.h"
#include "editor/internal/PrinterOutput.h"
#include "editor/internal/Printing.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

struct Output
{
    QByteArray out;
    QByteArray err;
    int code = -1;
};

Output run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return {process.readAllStandardOutput(), process.readAllStandardError(),
            process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

QString pdfText(const QString& path)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).out);
}

// A short record in 宋体 whose characters the CJK faces share with radicals (入 文 一 心 首 页 户),
// with spaces and the ～ of a dosage.
const QStringList RecordLines = {
    QStringLiteral("入院记录"),
    QStringLiteral("主诉：头痛一天 心悸 首次发作"),
    QStringLiteral("文 一 心 首 页 户口"),
    QStringLiteral("每日2～3次 口服"),
};

std::unique_ptr<DocumentEditor> record()
{
    auto editor = makeEditor();
    fill(*editor, RecordLines.join(u'\n'));
    return editor;
}

// The PDF as Qt's writer leaves it, before the text layer is corrected.
QByteArray asQtWritesIt(DocumentEditor& editor)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        EXPECT_TRUE(
            Printing::paintPages(writer, *EditorInternals::document(editor).activeSheetText()));
    }
    return buffer.data();
}

void save(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PdfText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!havePoppler())
            GTEST_SKIP() << "poppler-utils are not installed";
        ASSERT_TRUE(dir.isValid());
    }
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
};

// pdftotext ends a page's text with an empty line and a form feed.
const QString ExpectedText = RecordLines.join(u'\n') + QStringLiteral("\n\n\f");

// What a reader copies or searches is the record's text, character for character.
TEST_F(PdfText, exported_and_printed_files_read_back_as_the_records_text)
{
    auto editor = record();
    ASSERT_EQ(editor->ExportPdf(file("export.pdf")), 0);
    EXPECT_EQ(pdfText(file("export.pdf")), ExpectedText);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("printed.pdf"));
    ASSERT_TRUE(
        PrinterOutput::print(printer, *EditorInternals::document(*editor).activeSheetText()));
    EXPECT_EQ(pdfText(file("printed.pdf")), ExpectedText);

    // Qt's own file for the same pages reads otherwise; this is what the correction is for.
    save(file("qt.pdf"), asQtWritesIt(*editor));
    EXPECT_NE(pdfText(file("qt.pdf")), ExpectedText);
}

// Only the text layer changes: the file stays sound and its pages look exactly as Qt drew them.
TEST_F(PdfText, corrected_files_are_sound_and_draw_the_same_pages)
{
    auto editor = record();
    const QByteArray original = asQtWritesIt(*editor);
    const QByteArray fixed = PdfTextLayer::corrected(original);
    ASSERT_NE(fixed, original);
    EXPECT_EQ(PdfTextLayer::corrected(fixed), fixed) << "a corrected file needs nothing more";
    save(file("qt.pdf"), original);
    save(file("fixed.pdf"), fixed);

    const Output info = run(QStringLiteral("pdfinfo"), {file("fixed.pdf")});
    EXPECT_EQ(info.code, 0);
    EXPECT_TRUE(info.err.isEmpty()) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("Pages:")) << info.out.toStdString();

    for (const char* name : {"qt", "fixed"}) {
        const Output page =
            run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"),
                 file(name) + QStringLiteral(".pdf"), file(name)});
        EXPECT_EQ(page.code, 0);
        EXPECT_TRUE(page.err.isEmpty()) << name << ": " << page.err.toStdString();
    }
    const QByteArray drawn = contents(file("fixed.ppm"));
    EXPECT_GT(drawn.size(), 1000);
    EXPECT_EQ(drawn, contents(file("qt.ppm")));
}

// A file the corrector does not understand is left exactly as it is: it never guesses.
TEST(PdfTextLayer, leaves_files_it_cannot_read_as_they_are)
{
    auto editor = record();
    const QByteArray good = asQtWritesIt(*editor);
    ASSERT_NE(PdfTextLayer::corrected(good), good);
    // Changes before the cross-reference table keep every byte where it was, so that only the
    // part named is at fault.
    auto changed = [&](const char* from, const char* to) {
        EXPECT_TRUE(good.contains(from)) << from;
        return QByteArray(good).replace(from, to);
    };
    const qsizetype startxref = good.lastIndexOf("startxref");
    QByteArray elsewhere = good;
    elsewhere[startxref + 10] = elsewhere[startxref + 10] == '1' ? '2' : '1';
    QByteArray longer = good;
    const qsizetype length = good.indexOf("<< /Length ") + 11;
    longer[length] = longer[length] == '9' ? '8' : char(longer[length] + 1);
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"not a PDF", QByteArray("%!PS-Adobe-3.0\nshowpage\n")},
        {"cut short", good.first(good.size() / 2)},
        {"cut before the end marker", good.first(good.lastIndexOf("%%EOF"))},
        {"table elsewhere", elsewhere},
        {"updated after writing", changed("/Size", "/Prev")},
        {"encrypted", changed("/Info", "/Encrypt")},
        {"text map compressed", changed("<< /Length", "<</Filter ")},
        {"text map of another length", longer},
        {"text map block never closed", changed("endbfrange", "endbfrangx")},
        {"text map entry cut", changed("> <", ">  ")},
        {"text map not hexadecimal", changed("<2F", "<XF")},
        {"object moved", changed("\n3 0 obj", "\n3 1 obj")},
    };
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PdfTextLayer::corrected(bad), bad);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.pdf"));
    save(path, cases[2].second);
    EXPECT_TRUE(PdfTextLayer::correctFile(path));
    EXPECT_EQ(contents(path), cases[2].second);
    EXPECT_FALSE(PdfTextLayer::correctFile(dir.filePath(QStringLiteral("missing.pdf"))));
}

// Whatever a damaged text map holds, the corrector neither crashes nor writes a file whose table
// points anywhere but at its objects.
TEST(PdfTextLayer, survives_every_damaged_byte_of_a_text_map)
{
    auto editor = record();
    const QByteArray good = asQtWritesIt(*editor);
    const qsizetype from = good.indexOf("/CIDInit");
    const qsizetype to = good.indexOf("endstream", from);
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from);
    for (qsizetype at = from; at < to; ++at) {
        for (const char c : {'\0', '\n', '<', '>', '[', ']', '0', 'F', '(', ')', '%', ' '}) {
            QByteArray bad = good;
            bad[at] = c;
            const QByteArray fixed = PdfTextLayer::corrected(bad);
            if (fixed != bad) {
                ASSERT_EQ(PdfTextLayer::corrected(fixed), fixed) << at << " " << int(c);
            }
        }
    }
}

// Qt names each glyph after the lowest code point the font draws with it. Every character of
// GB2312, the set Chinese records are written in, must read back as itself from the faces 宋体
// and 黑体 print with, and from the face fontconfig lends the grids' default font for Chinese.
TEST(PdfTextLayer, every_gb2312_character_reads_back_as_itself_in_the_editors_faces)
{
    // GB2312's codes as GBK reads them, the way input methods type them (· as U+00B7).
    QString characters;
    QStringDecoder gbk("GBK");
    ASSERT_TRUE(gbk.isValid());
    for (int high = 0xA1; high <= 0xF7; ++high) {
        for (int low = 0xA1; low <= 0xFE; ++low) {
            const char bytes[] = {char(high), char(low)};
            const QString c = gbk.decode(QByteArrayView(bytes, 2));
            if (c.size() == 1 && c[0] != QChar::ReplacementCharacter &&
                c[0].category() != QChar::Other_PrivateUse)
                characters += c;
        }
    }
    characters += QStringLiteral(" 0123456789abcxyzABCXYZ.,;:-+/%()[]");
    ASSERT_GT(characters.size(), 7000);

    for (const char* family : {"Noto Serif CJK SC", "Noto Sans CJK SC", "Noto Sans CJK JP"}) {
        for (const bool bold : {false, true}) {
            QFont font(QString::fromUtf8(family));
            font.setBold(bold);
            const QRawFont raw = QRawFont::fromFont(font);
            SCOPED_TRACE(raw.familyName().toStdString() + (bold ? " bold" : ""));
            ASSERT_EQ(raw.familyName(), QString::fromUtf8(family));
            // The lowest code point of every glyph, as Qt's writer finds it.
            QString everything;
            for (char32_t c = 1; c < 0x10000; ++c) {
                if (c < 0xD800 || c >= 0xE000)
                    everything += QChar(char16_t(c));
            }
            const QList<quint32> glyphs = raw.glyphIndexesForString(everything);
            QHash<quint32, char16_t> lowest;
            for (qsizetype i = glyphs.size() - 1; i >= 0; --i)
                lowest[glyphs[i]] = everything[i].unicode();

            QString wrong;
            const QList<quint32> drawn = raw.glyphIndexesForString(characters);
            for (qsizetype i = 0; i < characters.size(); ++i) {
                const char32_t named = lowest.value(drawn[i]);
                const QList<char32_t> readings = PdfTextLayer::readingsOf(named);
                const char32_t read = readings.isEmpty() ? named : readings.first();
                if (read != characters[i].unicode())
                    wrong += QStringLiteral("%1→%2 ").arg(characters[i]).arg(QChar(char16_t(read)));
            }
            EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
        }
    }
}

} // namespace
