// Pasting HTML as word processors put it on the clipboard. The fixtures are small samples in the
// forms Word, WPS and LibreOffice write: each has a list, a table with merged cells, a picture
// and formats or content the editor does not keep.
#include "EditorTesting.h"

#include "editor/internal/ClipboardHtml.h"
#include "editor/internal/ListMarkers.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// Reads a fixture as UTF-8 from the paste folder under EDITOR_FIXTURES. A file that cannot be
// opened gives an empty string, and the parameterized test asserts against that, so a missing
// fixture fails the test instead of pasting nothing.
QString fixture(const char* name)
{
    QFile file(QStringLiteral(EDITOR_FIXTURES "/paste/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void pasteHtml(DocumentEditor& editor, const QString& html)
{
    // The clipboard takes ownership of the mime data given to setMimeData, so it is created with
    // new and never deleted here.
    auto* data = new QMimeData;
    data->setHtml(html);
    QApplication::clipboard()->setMimeData(data);
    // ASSERT_EQ in a void helper returns only from this helper. A failed paste is recorded, but
    // the calling test goes on.
    ASSERT_EQ(editor.Paste(), 0);
}

// Walks every block of the active sheet and keeps only blocks with a non-empty marker. Each is
// recorded as the marker followed directly by the trimmed text: marker "1." and text " 血常规 " give
// "1.血常规". The result is in document order, so it compares directly with Sample::markers.
QStringList listMarkers(DocumentEditor& editor)
{
    QStringList out;
    for (QTextBlock block = sheet(editor)->begin(); block.isValid(); block = block.next()) {
        const QString marker = ListMarkers::markerText(block);
        if (!marker.isEmpty())
            out << marker + block.text().trimmed();
    }
    return out;
}

// The format of the first character of `text` in the active sheet.
QTextCharFormat formatOf(DocumentEditor& editor, const QString& text)
{
    // Text that is not found gives a default format, so the bold and colour expectations fail
    // instead of touching a null cursor.
    const QTextCursor found = sheet(editor)->find(text);
    if (found.isNull())
        return QTextCharFormat();
    // selectionStart is the position of the first matched character, so the format read is that
    // character's.
    return RevisionEditing::formatAt(sheet(editor), found.selectionStart());
}

// Gives the block format of the paragraph holding the first match, or a default block format when
// the text is absent.
QTextBlockFormat blockOf(DocumentEditor& editor, const QString& text)
{
    const QTextCursor found = sheet(editor)->find(text);
    return found.isNull() ? QTextBlockFormat() : found.block().blockFormat();
}

// Only direct children of the root frame are searched. The first table among them is returned, or
// nullptr if there is none, and a table nested in a cell is not seen.
QTextTable* firstTable(DocumentEditor& editor)
{
    for (QTextFrame* frame : sheet(editor)->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    }
    return nullptr;
}

// Every fragment whose character format is an image adds one, through the bool-to-int conversion.
// This counts pictures placed in the text, which the tests compare separately with the entries of
// the picture store.
int pictureCount(DocumentEditor& editor)
{
    int count = 0;
    for (QTextBlock block = sheet(editor)->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            count += it.fragment().charFormat().isImageFormat();
    }
    return count;
}

// Each text field is looked up with find, so each string must occur in the pasted result for its
// format check to mean anything.
struct Sample
{
    const char* file;
    QStringList kept;    // text that must be there
    QStringList dropped; // text that must not
    QStringList markers; // list items as marker + text
    QString bold;        // text that keeps bold
    QString coloured;    // text that keeps its colour
    QColor colour;
    QString centred; // a paragraph that keeps its alignment (or right-aligned, below)
    // The expected horizontal alignment of the paragraph holding centred. It is compared after
    // masking with Qt::AlignHorizontal_Mask, so vertical flags do not matter.
    Qt::Alignment alignment;
    QString unformatted; // text whose unknown formats (backgrounds, spacing) are gone
    int rows, columns;   // the table, with a merged cell at (0, 0)
    int rowSpan, columnSpan;
    int pictures; // pictures inside the HTML; those of files never come
};

// Numbering such as "一、" or "1." appears under dropped and again under markers. The numbers must
// not stay as typed text; they must come back as list markers on those items.
const Sample Samples[] = {
    {"word.html",
     {"入院记录", "主诉：头痛三天", "起病急", "现病史1", "体征如下", "生命体征", "36.8", "平稳"},
     {"隐藏的文字", "[A1]", "批注内容", "MERGEFORMAT", "一、", "(1)"},
     {"一、主诉：头痛三天", "（1）起病急", "二、现病史1"},
     "入院记录",
     "入院记录",
     QColor(0xC0, 0, 0),
     "入院记录",
     Qt::AlignHCenter,
     "体征如下",
     2,
     3,
     1,
     2,
     0},
    {"wps.html",
     {"血常规", "肝功能2", "检验项目", "白细胞", "红细胞"},
     {"不显示", "1.", "2. "},
     {"1.血常规", "2.肝功能2"},
     "血常规",
     "血常规",
     QColor(0, 112, 192),
     "检验项目",
     Qt::AlignLeft,
     "肝功能",
     2,
     2,
     2,
     1,
     1},
    {"libreoffice.html",
     {"出院小结", "诊断明确", "高血压", "冠心病", "按时服药", "低盐饮食1", "高亮的文字", "用药",
      "氨氯地平", "5mg"},
     {"隐藏"},
     {"1.诊断明确", "a.高血压", "b.冠心病", "2.按时服药", "●低盐饮食1"},
     "出院小结",
     "诊断明确",
     QColor(0x2a, 0x60, 0x99),
     "出院小结",
     Qt::AlignHCenter,
     "高亮的文字",
     2,
     3,
     1,
     2,
     1},
};

// The fixture only carries the Sample parameter; each test builds its own editor.
class WordProcessorHtml : public ::testing::TestWithParam<Sample>
{
};

TEST_P(WordProcessorHtml, keeps_what_the_editor_has_and_drops_the_rest)
{
    const Sample& s = GetParam();
    const QString html = fixture(s.file);
    ASSERT_FALSE(html.isEmpty()) << s.file;
    auto editor = makeEditor();
    // Text is present before the paste, so the final undo check can show that one step restores
    // exactly this text.
    fill(*editor, QStringLiteral("病历：\n"));
    pasteHtml(*editor, html);

    const QString text = editor->GetPlainText();
    for (const QString& kept : s.kept)
        EXPECT_TRUE(text.contains(kept)) << kept.toStdString();
    for (const QString& dropped : s.dropped)
        EXPECT_FALSE(text.contains(dropped)) << dropped.toStdString();
    EXPECT_EQ(listMarkers(*editor), s.markers);

    EXPECT_EQ(formatOf(*editor, s.bold).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(*editor, s.coloured).foreground().color(), s.colour);
    EXPECT_EQ(blockOf(*editor, s.centred).alignment() & Qt::AlignHorizontal_Mask, s.alignment);
    // The first character of unformatted must have no background, letter spacing, capitalization
    // or link, and its paragraph no background. Formats the editor does not keep are removed, not
    // carried over.
    const QTextCharFormat plain = formatOf(*editor, s.unformatted);
    EXPECT_FALSE(plain.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_FALSE(plain.hasProperty(QTextFormat::FontLetterSpacing));
    EXPECT_FALSE(plain.hasProperty(QTextFormat::FontCapitalization));
    EXPECT_FALSE(plain.isAnchor());
    EXPECT_FALSE(blockOf(*editor, s.unformatted).hasProperty(QTextFormat::BackgroundBrush));

    QTextTable* table = firstTable(*editor);
    // This stops the test before a null table would be dereferenced.
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows(), s.rows);
    EXPECT_EQ(table->columns(), s.columns);
    EXPECT_EQ(table->cellAt(0, 0).rowSpan(), s.rowSpan);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), s.columnSpan);

    EXPECT_EQ(pictureCount(*editor), s.pictures);
    const auto& store = EditorInternals::document(*editor).pictures();
    // The picture store may be null when nothing was stored. It then counts as zero, which matches
    // samples with no pictures.
    EXPECT_EQ(store ? int(store->all().size()) : 0, s.pictures);

    // What was pasted is a document like any other: it is stored and read back as it is.
    const QString stored = editor->SaveToText();
    auto loaded = makeEditor();
    ASSERT_EQ(loaded->LoadFromText(stored), 0);
    // Saving the reloaded document must give exactly the same text, and its markers and pictures
    // must match as well.
    EXPECT_EQ(loaded->SaveToText(), stored);
    EXPECT_EQ(listMarkers(*loaded), s.markers);
    EXPECT_EQ(pictureCount(*loaded), s.pictures);

    // One undo step takes the whole paste away.
    ASSERT_EQ(editor->Undo(), 0);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("病历：\n"));
}

// Test names are the fixture file name up to its first dot, so "word.html" becomes "word".
INSTANTIATE_TEST_SUITE_P(Fixtures, WordProcessorHtml, ::testing::ValuesIn(Samples),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.file);
                             return name.left(name.indexOf(u'.')).toStdString();
                         });

TEST(Paste, nothing_a_named_file_or_address_holds_is_loaded)
{
    // Real files next to each other: a picture, a style sheet and a background. HTML naming them
    // must bring none of them in.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An 8×8 red picture and a style sheet making paragraphs red and bold. If either were loaded,
    // a picture would appear or 文字 would turn red or bold, which the loop checks.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(red.save(picture));
    const QString css = dir.filePath(QStringLiteral("s.css"));
    {
        QFile file(css);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("p { color: #ff0000; font-weight: bold }");
    }
    const QString url = QUrl::fromLocalFile(picture).toString();
    // The cases cover a file URL, a bare absolute path, a relative name, a linked and an imported
    // style sheet, a CSS background image, a table background attribute and a remote URL.
    const QString cases[] = {
        QStringLiteral("<img src=\"%1\">文字").arg(url),
        QStringLiteral("<img src=\"%1\">文字").arg(picture),
        QStringLiteral("<img src=\"p.png\">文字"),
        QStringLiteral("<html><head><link rel=stylesheet href=\"%1\"></head><p>文字</p>")
            .arg(QUrl::fromLocalFile(css).toString()),
        QStringLiteral("<style>@import url(\"%1\");</style><p>文字</p>")
            .arg(QUrl::fromLocalFile(css).toString()),
        QStringLiteral("<p style=\"background-image: url('%1')\">文字</p>").arg(url),
        QStringLiteral("<table background=\"%1\"><tr><td>文字</td></tr></table>").arg(url),
        QStringLiteral("<img src=\"http://example.invalid/a.png\">文字"),
    };
    for (const QString& html : cases) {
        QHash<QString, QImage> pictures;
        // ClipboardHtml::clean is checked directly. Its output may hold neither the directory path
        // nor the picture name, and it must collect no picture.
        const QString cleaned = ClipboardHtml::clean(html, &pictures);
        EXPECT_FALSE(cleaned.contains(dir.path())) << cleaned.toStdString();
        EXPECT_FALSE(cleaned.contains(QLatin1String("p.png"))) << cleaned.toStdString();
        EXPECT_TRUE(pictures.isEmpty());

        QDir::setCurrent(dir.path()); // a relative name would find the file from here
        auto editor = makeEditor();
        pasteHtml(*editor, html);
        EXPECT_TRUE(editor->GetPlainText().contains(QStringLiteral("文字")));
        EXPECT_EQ(pictureCount(*editor), 0) << html.toStdString();
        const QTextCharFormat f = formatOf(*editor, QStringLiteral("文字"));
        EXPECT_NE(f.foreground().color(), QColor(Qt::red)) << html.toStdString();
        EXPECT_NE(f.fontWeight(), QFont::Bold) << html.toStdString();
    }
    // The working directory is process-wide. It is set back to the temp path so later tests do not
    // run inside a directory that is removed when dir goes out of scope.
    QDir::setCurrent(QDir::tempPath());
}

TEST(Paste, a_refusing_host_or_a_read_only_document_gets_nothing)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("原文"));
    // A BeforeEdit handler that refuses every request must make Paste return nonzero and leave the
    // text unchanged. A read-only document must behave the same with no handler at all.
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit,
                     [](EditRequest* request) { request->refuse(); });
    auto* data = new QMimeData;
    data->setHtml(fixture("wps.html"));
    QApplication::clipboard()->setMimeData(data);
    EXPECT_NE(editor->Paste(), 0);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("原文"));
    auto readOnly = makeEditor();
    fill(*readOnly, QStringLiteral("原文"));
    readOnly->SetDocumentMode(DocumentMode::ReadOnly);
    EXPECT_NE(readOnly->Paste(), 0);
    EXPECT_EQ(readOnly->GetPlainText(), QStringLiteral("原文"));
}

TEST(Paste, tracked_paste_is_the_users_insertion)
{
    auto editor = makeEditor();
    editor->SetRevisionMode(true);
    pasteHtml(*editor, fixture("libreoffice.html"));
    const QString text = raw(*editor);
    const QString m = marks(*editor);
    // Equal lengths let the loop index m by positions in text without going out of range.
    ASSERT_EQ(text.size(), m.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Every character except '[' and ']' must carry the mark 'i'.
        if (text[i] != u'[' && text[i] != u']')
            EXPECT_EQ(m[i], u'i') << i << " " << text.toStdString();
    }
}

} // namespace

TEST(Paste, text_copied_in_this_program_keeps_its_pictures_lists_and_formats)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage blue(12, 9, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString file = dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(blue.save(file));

    auto source = makeEditor();
    fill(*source, QStringLiteral("项目一\n项目二\n主诉\n"));
    // Positions 0 to 7 cover "项目一\n项目二" (3 + 1 + 3 characters), and 8 to 10 cover "主诉", so the two
    // selections get different list styles.
    select(*source, 0, 7);
    ASSERT_EQ(source->SetListStyle(ListMarkers::Decimal), 0);
    select(*source, 8, 10);
    ASSERT_EQ(source->SetListStyle(ListMarkers::ChineseParen), 0);
    // characterCount() - 1 is the last valid cursor position, the end of the document, where the
    // picture is inserted.
    setCaret(*source, sheet(*source)->characterCount() - 1);
    ASSERT_EQ(source->InsertPicture(file), 0);
    QTextCharFormat strike;
    strike.setFontStrikeOut(true);
    // The cursor starts at 0 and is moved to 3 with the anchor kept, so the strike-through covers
    // "项目一".
    QTextCursor first(sheet(*source));
    first.setPosition(3, QTextCursor::KeepAnchor);
    first.mergeCharFormat(strike);
    source->SelectAll();
    ASSERT_EQ(source->Copy(), 0);
    // The file is gone by the time of pasting: the picture travels with the copy.
    QFile::remove(file);

    auto target = makeEditor();
    // Nothing is set up here: Paste reads whatever the source editor's Copy put on the clipboard.
    ASSERT_EQ(target->Paste(), 0);
    EXPECT_EQ(listMarkers(*target), (QStringList{"1.项目一", "2.项目二", "（一）主诉"}));
    EXPECT_EQ(pictureCount(*target), 1);
    const auto& store = EditorInternals::document(*target).pictures();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->all().size(), 1);
    // A blue pixel at (3, 3) shows that the image data itself arrived, not a reference to the
    // deleted file.
    EXPECT_EQ(store->all().begin().value().pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_TRUE(formatOf(*target, QStringLiteral("项目")).fontStrikeOut());
}
