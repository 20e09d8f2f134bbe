/*
 * Feeds the document editor input it must refuse and checks that each refusal leaves the editor
 * exactly as it was. Every bad case goes through expectRefusedAndUnchanged, which builds an edited
 * editor, records its state, attempts the load and compares. The inputs are files from the bad
 * fixture folder, random bytes, and good/base.xml pushed past the size, table-depth and sheet
 * limits declared by DocumentXml. Two further tests confirm that the good fixtures themselves
 * load.
 */
#include "EditorTesting.h"
#include "editor/internal/DocumentXml.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

QString readFixture(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty string. The bad-fixture test asserts non-empty
    // text, so a missing file fails instead of passing as a refused empty input.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// An editor with content, a mark and unsaved edits, so that any change a failed load made would
// show in its stored text, its plain text or its modified flag.
std::unique_ptr<DocumentEditor> editorWithContent()
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("原有内容"));
    // Revision mode is switched on before the extra character, so the edit carries a revision mark
    // and also sets the modified flag.
    editor->SetRevisionMode(true);
    editor->InsertText(QStringLiteral("改"));
    return editor;
}

void expectRefusedAndUnchanged(const QString& input)
{
    auto editor = editorWithContent();
    const QString before = editor->SaveToText();
    const QString plainBefore = editor->GetPlainText();
    // Precondition: if the editor were not already modified, the flag check below could not catch
    // a load that reset it.
    ASSERT_TRUE(editor->IsModified());
    EXPECT_NE(editor->LoadFromText(input), 0);
    EXPECT_EQ(editor->SaveToText(), before);
    EXPECT_EQ(editor->GetPlainText(), plainBefore);
    EXPECT_TRUE(editor->IsModified());
    // A failed load must not replace the sheet list either; editorWithContent has sheet1 alone.
    EXPECT_EQ(editor->GetSheetNames(), QStringList{"sheet1"});
}

class BadFixture : public ::testing::TestWithParam<QString>
{
};

TEST_P(BadFixture, is_refused_and_leaves_the_editor_as_it_was)
{
    const QString text = readFixture(QStringLiteral(EDITOR_FIXTURES "/bad/") + GetParam());
    ASSERT_FALSE(text.isEmpty()) << GetParam().toStdString();
    expectRefusedAndUnchanged(text);
}

QStringList badFixtures()
{
    // Entries are sorted by name so that the test instances come out in a stable order.
    return QDir(QStringLiteral(EDITOR_FIXTURES "/bad")).entryList(QDir::Files, QDir::Name);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadFixture, ::testing::ValuesIn(badFixtures()),
                         [](const auto& info) {
                             std::string name = info.param.toStdString();
                             for (char& c : name) {
                                 // Test names may hold only letters, digits and underscores. The
                                 // cast keeps isalnum away from the negative char values that
                                 // UTF-8 bytes of non-ASCII file names would give.
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

// The bad fixtures are each a small change to this one; it must load, or they would prove nothing.
TEST(BadInput, the_document_the_bad_fixtures_were_made_from_loads)
{
    auto editor = makeEditor();
    ASSERT_EQ(editor->LoadFromText(readFixture(QStringLiteral(EDITOR_FIXTURES "/good/base.xml"))),
              0);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("病历正文\n格子\n完"));
}

// Written by hand with every kind of element and attribute: it must load, and from then on the
// editor's own text of it must read back the same.
TEST(GoodInput, a_hand_written_document_loads_and_then_round_trips)
{
    auto editor = makeEditor();
    ASSERT_EQ(editor->LoadFromText(readFixture(QStringLiteral(EDITOR_FIXTURES "/good/rich.xml"))),
              0);
    EXPECT_EQ(editor->GetSheetNames(), (QStringList{"sheet1", "模板"}));
    EXPECT_EQ(editor->GetActiveSheetName(), "模板");
    editor->SetActiveSheet(QStringLiteral("sheet1"));
    EXPECT_TRUE(editor->GetPlainText().startsWith(QStringLiteral("入院记录\n主诉：头痛2")));
    EXPECT_EQ(marks(*editor, QStringLiteral("A:1")).mid(8, 5), "iiDD.");
    const QString saved = editor->SaveToText();
    auto again = makeEditor();
    // The round trip compares two saves made by the editor, not a save against the file, because
    // the hand-written layout need not match the editor's own output.
    ASSERT_EQ(again->LoadFromText(saved), 0);
    EXPECT_EQ(again->SaveToText(), saved);
}

TEST(BadInput, empty_text_and_blanks_are_refused)
{
    expectRefusedAndUnchanged(QString());
    expectRefusedAndUnchanged(QStringLiteral("   \n "));
}

TEST(BadInput, random_bytes_are_refused)
{
    // A fixed seed feeds the same bytes on every run, so a failure can be reproduced.
    QRandomGenerator random(20240305);
    for (int round = 0; round < 20; ++round) {
        // bounded(4000) gives 0 to 3999, so lengths run from 1 to 4000 bytes; the zero-length case
        // belongs to the empty-text test.
        QByteArray bytes(1 + random.bounded(4000), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random.bounded(256));
        // Each block is tried twice. As Latin-1, every byte becomes one character; as UTF-8,
        // invalid sequences become replacement characters. This gives two different inputs from
        // the same bytes.
        expectRefusedAndUnchanged(QString::fromLatin1(bytes));
        expectRefusedAndUnchanged(QString::fromUtf8(bytes));
    }
}

TEST(BadInput, text_beyond_the_size_limit_is_refused_before_parsing)
{
    QString huge(DocumentXml::MaxInputChars + 1, u'a');
    // The prefix is exactly 40 characters (21 for the declaration, 19 for the element start), so
    // the length stays at MaxInputChars + 1 while the text still starts like a document.
    huge.replace(0, 40, QStringLiteral("<?xml version=\"1.0\"?><larkwell-document "));
    expectRefusedAndUnchanged(huge);
}

TEST(BadInput, tables_nested_beyond_the_limit_are_refused)
{
    const QString base = readFixture(QStringLiteral(EDITOR_FIXTURES "/good/base.xml"));
    const QString cellStart = QStringLiteral(
        "<table f=\"0\" rows=\"1\" cols=\"1\"><cell r=\"0\" c=\"0\" f=\"0\"><p b=\"0\"/>");
    const QString cellEnd = QStringLiteral("</cell></table><p b=\"0\" c=\"0\"/>");
    QString nested;
    // depth runs from 0 to MaxTableDepth inclusive, so each round wraps the previous nest in a new
    // outer cell and the result is MaxTableDepth + 1 tables deep.
    for (int depth = 0; depth <= DocumentXml::MaxTableDepth; ++depth)
        nested = cellStart + nested + cellEnd;
    QString text = base;
    text.replace(QStringLiteral("</sheet>"), nested + QStringLiteral("</sheet>"));
    // If base.xml lacked the closing tag, the untouched good document would load and the test
    // would fail without ever testing depth.
    ASSERT_NE(text, base);
    expectRefusedAndUnchanged(text);
}

TEST(BadInput, more_sheets_than_the_limit_are_refused)
{
    QString text = readFixture(QStringLiteral(EDITOR_FIXTURES "/good/base.xml"));
    QString sheets;
    // MaxSheets sheets are added on top of those base.xml already has, so the total goes past the
    // limit.
    for (int i = 0; i < DocumentXml::MaxSheets; ++i)
        sheets += QStringLiteral("<sheet n=\"s%1\"><p b=\"0\" c=\"0\"/></sheet>").arg(i);
    text.replace(QStringLiteral("</sheets>"), sheets + QStringLiteral("</sheets>"));
    expectRefusedAndUnchanged(text);
}

} // namespace
