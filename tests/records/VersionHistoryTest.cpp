/*
 * Tests two parts. TextDiff splits old and new text into Same, Inserted and Deleted pieces, by
 * character and by paragraph, and renders the result as escaped HTML. VersionHistory and
 * VersionsWindow list a record's saved versions and restore one through a RecordSession. The shown
 * helper writes pieces as strings prefixed with =, + or - for comparison. The database fixture
 * seeds one patient, two doctors of ranks 7 and 9, and one record. Saves then go through
 * Records::save with an expected save sequence, and the database tests run once per engine.
 */
#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "core/WorkContext.h"
#include "data/Records.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "records/RecordSession.h"
#include "records/TextDiff.h"
#include "records/VersionHistory.h"
#include "records/VersionsWindow.h"

#include <QTableWidget>
#include <QTextBrowser>

using namespace Fixtures;
using TextDiff::Piece;

namespace {
// Pieces written compactly: "=same", "+inserted", "-deleted".
QStringList shown(const QList<Piece>& pieces)
{
    QStringList out;
    for (const Piece& p : pieces)
        out << (p.kind == Piece::Kind::Same       ? QStringLiteral("=")
                : p.kind == Piece::Kind::Inserted ? QStringLiteral("+")
                                                  : QStringLiteral("-")) +
                   p.text;
    return out;
}
} // namespace

TEST(TextDiffTest, characters_of_a_corrected_paragraph)
{
    struct Case
    {
        const char* a;
        const char* b;
        QStringList pieces;
    };
    // The cases cover no change, a one-character substitution, an insertion, a trailing deletion,
    // empty old or new text, and a reordering. Where both kinds meet at one gap, the deletion is
    // listed before the insertion, as in -2 then +3.
    const QList<Case> cases = {
        {"胸痛2小时", "胸痛2小时", {"=胸痛2小时"}},
        {"胸痛2小时", "胸痛3小时", {"=胸痛", "-2", "+3", "=小时"}},
        {"症状缓解", "症状明显缓解", {"=症状", "+明显", "=缓解"}},
        {"双肺呼吸音清，未闻及啰音", "双肺呼吸音清", {"=双肺呼吸音清", "-，未闻及啰音"}},
        {"", "新写", {"+新写"}},
        {"删掉", "", {"-删掉"}},
        {"甲乙丙丁", "乙甲丁丙", {"-甲", "=乙", "-丙", "+甲", "=丁", "+丙"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + std::string(" -> ") + c.b);
        const QList<Piece> pieces =
            TextDiff::characters(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        QStringList expected;
        for (const QString& p : c.pieces)
            expected << p;
        EXPECT_EQ(shown(pieces), expected);
        // Same and deleted give back the old text, same and inserted the new.
        QString before, after;
        for (const Piece& p : pieces) {
            if (p.kind != Piece::Kind::Inserted)
                before += p.text;
            if (p.kind != Piece::Kind::Deleted)
                after += p.text;
        }
        EXPECT_EQ(before, QString::fromUtf8(c.a));
        EXPECT_EQ(after, QString::fromUtf8(c.b));
    }
}

// The old and new lists share the second and fourth paragraphs. The first is edited, the third is
// dropped, and a new last paragraph is added.
TEST(TextDiffTest, paragraphs_kept_changed_inserted_and_deleted_and_marked_in_the_document)
{
    const QStringList before = {QStringLiteral("主诉：胸痛2小时"), QStringLiteral("现病史：无"),
                                QStringLiteral("既往史：高血压"),
                                QStringLiteral("<b>体格检查</b>")};
    const QStringList after = {QStringLiteral("主诉：胸痛3小时"), QStringLiteral("现病史：无"),
                               QStringLiteral("<b>体格检查</b>"), QStringLiteral("诊断：冠心病")};
    const QList<TextDiff::Paragraph> diff = TextDiff::paragraphs(before, after);
    using K = TextDiff::Paragraph::Kind;
    QList<K> kinds;
    for (const auto& p : diff)
        kinds << p.kind;
    // The edited first paragraph becomes one Changed entry carrying its own character pieces, not
    // a deletion plus an insertion. The dropped third paragraph and the new last one stay separate
    // entries.
    EXPECT_EQ(kinds, (QList<K>{K::Changed, K::Same, K::Deleted, K::Same, K::Inserted}));
    EXPECT_EQ(shown(diff[0].pieces),
              (QStringList{QStringLiteral("=主诉：胸痛"), QStringLiteral("-2"),
                           QStringLiteral("+3"), QStringLiteral("=小时")}));

    // A document, not markup: the record's own angle brackets show as text.
    const QString html = TextDiff::toHtml(diff);
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;体格检查&lt;/b&gt;")));
    // The asserted style text shows deleted paragraphs struck through on a light red background
    // and insertions underlined.
    EXPECT_TRUE(html.contains(QStringLiteral("line-through; background:#ffebe9\">既往史：高血压")));
    EXPECT_TRUE(html.contains(QStringLiteral("underline")));
}

// Each side is 3002 characters, with different first and last characters and a middle of a
// different repeated character. The expected pieces are one deletion of all of a followed by one
// insertion of all of b.
TEST(TextDiffTest, long_paragraphs_without_common_ends_are_shown_replaced_whole)
{
    const QString a = QStringLiteral("甲") + QString(3000, QChar(0x75c5)) + QStringLiteral("乙");
    const QString b = QStringLiteral("丙") + QString(3000, QChar(0x75c7)) + QStringLiteral("丁");
    EXPECT_EQ(shown(TextDiff::characters(a, b)),
              (QStringList{QStringLiteral("-") + a, QStringLiteral("+") + b}));
}

// Versions of a record saved by its author, a superior and a restore: each with who, when and
// why; every replaced text kept, the restore's included.
class VersionHistoryTest : public DbTest
{
protected:
    // The seeded record is version 0. The list expects it with no saver, no time, and empty plain
    // text.
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base SetUp skipped the engine, nothing is seeded and the test body does not
        // run.
        if (IsSkipped())
            return;
        const QString office = QStringLiteral("心内科");
        addUser(db(), office, QStringLiteral("吴医生"), QString(), QStringLiteral("7"));
        addUser(db(), office, QStringLiteral("周主任"), QString(), QStringLiteral("9"));
        addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"), office,
                   QStringLiteral("吴医生"), QStringLiteral("0"));
        addType(db(), QStringLiteral("入院记录"), QStringLiteral("2"), QString());
        addRecord(db(), QStringLiteral("1001"), QStringLiteral("入院记录"), QStringLiteral("2"),
                  QStringLiteral("无内容"), QStringLiteral("2099-01-01 00:00:00"));
    }
    // Wraps the text as document text and asserts Saved. seq is the save sequence the caller takes
    // as current: 0 for the first save, 1 for the next. The versions listed afterwards carry 1 and
    // 2.
    void save(const char* who, Records::SaveKind kind, const char* text, int seq, const char* at)
    {
        Records::SaveRequest q;
        q.patId = QStringLiteral("1001");
        q.medType = QStringLiteral("入院记录");
        q.text = documentText(QString::fromUtf8(text));
        q.kind = kind;
        q.operatorName = QString::fromUtf8(who);
        q.now = QString::fromLatin1(at);
        q.expectedSaveSeq = seq;
        ASSERT_EQ(Records::save(db(), q).status, Records::SaveResult::Status::Saved);
    }
    // Counts every row of the history table, not only this record's. The restore test compares the
    // count before and after.
    qlonglong historyRows()
    {
        return Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_MedNoteHistory"))
            .toLongLong();
    }
    RecordingMessages messages;
};

TEST_P(VersionHistoryTest, versions_say_who_when_why_and_a_restore_is_a_save_that_keeps_history)
{
    save("吴医生", Records::SaveKind::Author, "第一稿", 0, "2026-12-10 09:00:00");
    save("周主任", Records::SaveKind::Superior, "上级修改稿", 1, "2026-12-10 11:00:00");

    QList<VersionHistory::Version> v =
        VersionHistory::list(db(), QStringLiteral("1001"), QStringLiteral("入院记录"));
    // Two saves plus the created record make three versions, newest first. Only index 0 is flagged
    // current.
    ASSERT_EQ(v.size(), 3);
    struct Expect
    {
        int seq;
        const char* by;
        const char* at;
        const char* why;
        const char* text;
    };
    const QList<Expect> expected = {
        {2, "周主任", "2026-12-10 11:00:00", "上级保存", "上级修改稿"},
        {1, "吴医生", "2026-12-10 09:00:00", "本人保存", "第一稿"},
        {0, "", "", "建立病历", ""},
    };
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].current, i == 0);
        EXPECT_EQ(v[i].saveSeq, expected[i].seq);
        EXPECT_EQ(v[i].savedBy, QString::fromUtf8(expected[i].by));
        EXPECT_EQ(v[i].savedAt, QString::fromLatin1(expected[i].at));
        EXPECT_EQ(v[i].why, QString::fromUtf8(expected[i].why));
        const auto text =
            VersionHistory::text(db(), QStringLiteral("1001"), QStringLiteral("入院记录"), v[i]);
        ASSERT_TRUE(text);
        // text returns an optional, so a missing version stops this iteration before it is
        // dereferenced.
        EXPECT_EQ(VersionHistory::plainText(*text), QString::fromUtf8(expected[i].text));
    }

    // The author restores his first draft from the window: a normal save, the superior's text
    // kept as a version of its own.
    DocumentEditor editor;
    // The window needs a session opened by the author. The operator is loaded and installed, and
    // the patient and record are set on both the current and the selected fields before
    // RecordSession::open.
    WorkContext ctx;
    WorkContextLoader::loadOperator(ctx, db(), QStringLiteral("心内科"), QStringLiteral("吴医生"));
    WorkContextLoader::install(ctx, db());
    ctx.setPatId(QStringLiteral("1001"));
    ctx.SelPatId = QStringLiteral("1001");
    ctx.SelMedType = ctx.MedType = ctx.SelectedNode = QStringLiteral("入院记录");
    ctx.DocumentKind = QStringLiteral("医");
    RecordSession session(db(), ctx, editor);
    session.open();
    VersionsWindow window(db(), session, QStringLiteral("1001"), QStringLiteral("入院记录"));
    ASSERT_TRUE(window.reload());
    // Row 1 is the author's first draft. Comparing it shows the superior's text in the differences
    // view.
    window.table()->selectRow(1);
    window.compareChosen();
    EXPECT_TRUE(window.differences()->toPlainText().contains(QStringLiteral("上级修改稿")));
    const qlonglong before = historyRows();
    // The selection is reset to exactly row 1 before restoring.
    window.table()->clearSelection();
    window.table()->selectRow(1);
    window.restoreChosen();
    EXPECT_EQ(messages.last(), QStringLiteral("档案保存成功！"));
    // The restore adds exactly one history row, keeping the superior's replaced text, and leaves
    // the session with no unsaved edits.
    EXPECT_EQ(historyRows(), before + 1);
    EXPECT_FALSE(session.hasUnsavedEdits());
    v = VersionHistory::list(db(), QStringLiteral("1001"), QStringLiteral("入院记录"));
    // Four versions now. The restore is on top with its own why text and the first draft's text,
    // and the superior's text is kept as version 1.
    ASSERT_EQ(v.size(), 4);
    EXPECT_EQ(v[0].why, QStringLiteral("恢复旧版本（本人）"));
    EXPECT_EQ(VersionHistory::plainText(*VersionHistory::text(db(), QStringLiteral("1001"),
                                                              QStringLiteral("入院记录"), v[0])),
              QStringLiteral("第一稿"));
    EXPECT_EQ(VersionHistory::plainText(*VersionHistory::text(db(), QStringLiteral("1001"),
                                                              QStringLiteral("入院记录"), v[1])),
              QStringLiteral("上级修改稿"));
    // The window's own list also reflects the restore.
    EXPECT_EQ(window.versions().size(), 4);
}

// Runs every VersionHistoryTest once per database engine from allEngines, each instance named by
// EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, VersionHistoryTest, testing::ValuesIn(allEngines()),
                         EngineName());
