// A document without a window, in a program without Qt Widgets: what database creation,
// fixtures and benchmarks build their documents with.
#include "support/QtPrinters.h"

#include "editor/HeadlessDocument.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(HeadlessDocument, runs_without_qt_widgets)
{
    HeadlessDocument document;
    QTextTableFormat grid;
    grid.setBorder(1);
    ASSERT_EQ(document.InsertTable(2, 2, grid), 0);
    ASSERT_EQ(document.InsertText(QStringLiteral("体温")), 0);
    EXPECT_EQ(document.GetPageCount(), 1);

    // Linking the model must not bring Qt Widgets in by the back door (Qt's print support does).
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    EXPECT_FALSE(loaded.contains("libQt6Widgets"));
    EXPECT_FALSE(loaded.contains("libQt6PrintSupport"));
}

// The caret starts at the beginning of whatever document is now there: the one loaded, or a new
// one. A caret left in the document that was replaced would write nowhere, or crash.
TEST(HeadlessDocument, writes_at_the_start_of_each_document_it_holds)
{
    HeadlessDocument document;
    ASSERT_EQ(document.InsertText(QStringLiteral("第一份")), 0);
    const QString first = document.SaveToText();

    HeadlessDocument other;
    ASSERT_EQ(other.InsertText(QStringLiteral("第二份，较长的一份病历")), 0);
    ASSERT_EQ(other.LoadFromText(first), 0);
    ASSERT_EQ(other.InsertText(QStringLiteral("补：")), 0);
    EXPECT_EQ(other.GetPlainText(), QStringLiteral("补：第一份"));

    ASSERT_EQ(other.NewDocument(), 0);
    ASSERT_EQ(other.InsertText(QStringLiteral("新")), 0);
    EXPECT_EQ(other.GetPlainText(), QStringLiteral("新"));

    // A damaged text is refused and changes nothing.
    const QString before = other.SaveToText();
    EXPECT_NE(other.LoadFromText(first.left(first.size() / 2)), 0);
    EXPECT_EQ(other.SaveToText(), before);
    ASSERT_EQ(other.InsertText(QStringLiteral("页")), 0);
    EXPECT_EQ(other.GetPlainText(), QStringLiteral("新页"));
}

// A superior's tracked correction: under his name, at the time given, in his colours, and
// read back so from the stored form.
TEST(HeadlessDocument, tracks_corrections_under_the_user_and_time_given)
{
    const QString superior = QStringLiteral("周主任:1");
    HeadlessDocument document;
    ASSERT_EQ(document.InsertText(QStringLiteral("患者胸痛3天。")), 0);
    document.SetUserName(superior);
    document.SetRevisionMode(true);
    document.SetRevisionTime(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    ASSERT_EQ(document.SetRevisionInsertColor(superior, 174111), 0);
    ASSERT_EQ(document.MoveCaret(QTextCursor::Start), 0);
    ASSERT_EQ(document.Find(QStringLiteral("患者")), 0);
    ASSERT_EQ(document.MoveCaret(QTextCursor::NoMove, 0), 0);
    ASSERT_EQ(document.InsertText(QStringLiteral("反复")), 0);
    ASSERT_EQ(document.ReplaceAll(QStringLiteral("3天"), QStringLiteral("3年")), 0);

    HeadlessDocument stored;
    ASSERT_EQ(stored.LoadFromText(document.SaveToText()), 0);
    EXPECT_EQ(stored.GetPlainText(), QStringLiteral("患者反复胸痛3年。"));
    const QStringList authors = stored.GetRevisionAuthors();
    EXPECT_FALSE(authors.isEmpty());
    EXPECT_EQ(authors.count(superior), authors.size());
    EXPECT_EQ(stored.GetRevisionInsertColor(superior), 174111);
    EXPECT_TRUE(stored.SaveToText().contains(QStringLiteral("2024-03-05T09:30:00")));
}

} // namespace
