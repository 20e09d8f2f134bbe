// The disease-code window over the delivered codes: narrowing while typing, the keys, and where a
// chosen code goes.
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "codes/CodeWindows.h"
#include "codes/DiseaseCodeWindow.h"
#include "data/DiseaseCodes.h"
#include "data/Sql.h"
#include "data/seed/DeliveredRows.h"
#include "editor/DocumentEditor.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {

// One SQLite test database and one list of all codes are shared by every test in the suite, built
// once in SetUpTestSuite and freed in TearDownTestSuite.
class DiseaseCodeWindowTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_db = TestDatabase::open(TestDatabase::Engine::SQLite).release();
        DeliveredRows::insertDiseaseCodes(s_db->db());
        // A hospital's own entry with a custom code and a quote in its name.
        Sql::exec(s_db->db(),
                  QStringLiteral("INSERT INTO EH_Jbbm (ICD, 拼音码, 自定义码, 疾病名称) "
                                 "VALUES (?, ?, ?, ?)"),
                  {QStringLiteral("I10.X01"), QStringLiteral("GXYB"), QStringLiteral("gy1"),
                   QStringLiteral("高血压病'1级'")});
        // The snapshot is taken after the extra row is inserted, so the expected lists include the
        // custom-coded entry with the quote.
        s_codes = new QList<DiseaseCode>(DiseaseCodes::all(s_db->db()));
    }
    static void TearDownTestSuite()
    {
        delete s_codes;
        delete s_db;
    }
    QSqlDatabase db() const { return s_db->db(); }

    // Letters and digits as keys; Chinese as an input method commits it.
    static void type(QLineEdit* edit, const QString& text)
    {
        for (const QChar c : text) {
            // Code points below 0x80 fit toLatin1, so QTest can send them as key clicks; anything
            // else goes in through insert.
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                edit->insert(QString(c));
        }
    }

    // Reads column 0, the ICD, of each grid row in display order, so comparing with expectedIcds
    // also checks the order.
    static QStringList shownIcds(const DiseaseCodeWindow& w)
    {
        QStringList out;
        for (int row = 0; row < w.grid()->rowCount(); ++row)
            out << w.grid()->value(row, 0).toString();
        return out;
    }
    // The rows that contain `typed` in any of the four columns, whatever its case.
    static QStringList expectedIcds(const QString& typed)
    {
        QStringList out;
        // Walks s_codes in stored order, and the break adds each code at most once even when
        // several fields match.
        for (const DiseaseCode& c : *s_codes)
            for (const QString& field : {c.icd, c.pinyin, c.custom, c.name})
                if (field.contains(typed, Qt::CaseInsensitive)) {
                    out << c.icd;
                    break;
                }
        return out;
    }

    static inline TestDatabase* s_db = nullptr;
    static inline QList<DiseaseCode>* s_codes = nullptr;
    // Each test gets a new one; the tests use it to check that no error was shown and which
    // message came last.
    RecordingMessages messages;
};

TEST_F(DiseaseCodeWindowTest, typing_narrows_to_the_rows_holding_the_text_in_any_column)
{
    DiseaseCodeWindow w(db(), {});
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("疾病编码"));
    // More than 2400 delivered codes, and the window shows the whole list before anything is
    // typed.
    EXPECT_GT(s_codes->size(), 2400);
    EXPECT_EQ(w.grid()->rowCount(), s_codes->size());
    struct Case
    {
        QString typed;
        int atLeast; // the search must find something real, not pass on two empty lists
    };
    // Covers case folding (GXY/gxy), the trailing dot in i21., a match in the custom code (gy1),
    // the quote in the added name, and % and _, which may match nothing.
    const QList<Case> cases = {
        {QStringLiteral("GXY"), 2}, {QStringLiteral("gxy"), 2},  {QStringLiteral("XZ"), 10},
        {QStringLiteral("I21"), 1}, {QStringLiteral("i21."), 0}, {QStringLiteral("心肌"), 3},
        {QStringLiteral("gy1"), 1}, {QStringLiteral("'"), 1},    {QStringLiteral("%"), 0},
        {QStringLiteral("_"), 0},   {QStringLiteral("E1"), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Clearing between cases keeps each search independent of the text left by the one before.
        w.searchEdit()->clear();
        type(w.searchEdit(), c.typed);
        const QStringList expected = expectedIcds(c.typed);
        EXPECT_GE(expected.size(), c.atLeast);
        EXPECT_EQ(shownIcds(w), expected);
    }
    EXPECT_FALSE(messages.hasError());

    // Blanks alone are no search: the field is emptied and every code shown.
    w.searchEdit()->setText(QStringLiteral("   "));
    EXPECT_TRUE(w.searchEdit()->text().isEmpty());
    EXPECT_EQ(w.grid()->rowCount(), s_codes->size());
}

TEST_F(DiseaseCodeWindowTest, arrows_move_escape_clears_then_closes)
{
    DiseaseCodeWindow w(db(), {});
    w.show();
    QTest::keyClicks(w.searchEdit(), QStringLiteral("XZ"));
    const int narrowed = w.grid()->rowCount();
    ASSERT_GT(narrowed, 3);
    // After narrowing, row 0 is current, so two Downs reach row 2 and one Up returns to row 1.
    EXPECT_EQ(w.grid()->currentRow(), 0);
    QTest::keyClick(w.searchEdit(), Qt::Key_Down);
    QTest::keyClick(w.searchEdit(), Qt::Key_Down);
    EXPECT_EQ(w.grid()->currentRow(), 2);
    QTest::keyClick(w.searchEdit(), Qt::Key_Up);
    EXPECT_EQ(w.grid()->currentRow(), 1);
    // Pressing Down past the end stays on the last row instead of wrapping.
    for (int i = 0; i < narrowed + 5; ++i)
        QTest::keyClick(w.searchEdit(), Qt::Key_Down);
    EXPECT_EQ(w.grid()->currentRow(), narrowed - 1);

    // The first Escape brings every code back, and typing narrows again.
    QTest::keyClick(w.searchEdit(), Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.searchEdit()->text().isEmpty());
    EXPECT_EQ(w.grid()->rowCount(), s_codes->size());
    QTest::keyClicks(w.searchEdit(), QStringLiteral("XZ"));
    // Typing XZ again gives the same count, so the restored full list narrows exactly as before.
    EXPECT_EQ(w.grid()->rowCount(), narrowed);
    // The first Escape clears the XZ, and the second, on an empty field, closes the window as
    // rejected.
    QTest::keyClick(w.searchEdit(), Qt::Key_Escape);
    QTest::keyClick(w.searchEdit(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

// A fake main window that hands out the disease-code command.
class Commands : public MainWindowCommands
{
public:
    void rebuildPatientTree() override {}
    void selectNode(const QString&) override {}
    QAction* menuAction(Command) const override { return nullptr; }
    QAction* toolAction(Command) const override { return nullptr; }
    // Keeps only the callback for the disease-code command so the test can open the window through
    // it; any other command is dropped.
    void onCommand(Command command, std::function<void()> run) override
    {
        if (command == Command::DiseaseCodes)
            open = std::move(run);
    }
    std::function<void()> open;
};

// Choosing puts "name（code）" where the caret is when the record takes it, through the same check
// as a key; else on the clipboard, and says so.
TEST_F(DiseaseCodeWindowTest, a_chosen_code_goes_into_the_record_only_when_it_may)
{
    DocumentEditor editor;
    editor.show();
    bool mayEdit = true;
    // BeforeEdit lets a handler refuse an edit, and mayEdit switches that refusal on for the
    // second half of the test.
    QObject::connect(&editor, &DocumentEditor::BeforeEdit, [&](EditRequest* r) {
        if (!mayEdit)
            r->refuse();
    });
    editor.InsertText(QStringLiteral("诊断："));
    Commands window;
    // open is set only if CodeWindows::connect registered a callback for Command::DiseaseCodes
    // through onCommand.
    CodeWindows::connect(window, db(), editor, nullptr);
    ASSERT_TRUE(window.open);

    // Looks for the visible window among the top-level widgets, since window.open creates it. It
    // then types the text and presses Return to choose the current row.
    const auto chooseWithEnter = [](const QString& typed) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<DiseaseCodeWindow*>(top); w && w->isVisible()) {
                type(w->searchEdit(), typed);
                QTest::keyClick(w->searchEdit(), Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "the disease-code window is not open";
    };
    // Dereferences the find_if result, so I21 must be among the codes, as the I21 search case also
    // requires.
    const QString i21 = std::find_if(s_codes->begin(), s_codes->end(), [](const DiseaseCode& c) {
                            return c.icd == QLatin1String("I21");
                        })->name;

    // The choice is queued on a zero timer so it runs from the event loop once window.open has
    // shown the window.
    QTimer::singleShot(0, [&] { chooseWithEnter(QStringLiteral("I21")); });
    window.open();
    // The chosen code is appended at the caret as the name followed by the ICD in full-width
    // parentheses.
    EXPECT_EQ(editor.GetPlainText().trimmed(),
              QStringLiteral("诊断：") + i21 + QStringLiteral("（I21）"));
    EXPECT_TRUE(messages.shown.isEmpty());

    mayEdit = false;
    // Clearing the clipboard first proves that its text comes from this choice.
    QGuiApplication::clipboard()->clear();
    QTimer::singleShot(0, [&] { chooseWithEnter(QStringLiteral("I21")); });
    window.open();
    // The refused edit leaves the record unchanged; the same text goes to the clipboard instead,
    // and CopiedMessage is shown.
    EXPECT_EQ(editor.GetPlainText().trimmed(),
              QStringLiteral("诊断：") + i21 + QStringLiteral("（I21）"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), i21 + QStringLiteral("（I21）"));
    EXPECT_EQ(messages.last(), DiseaseCodeWindow::CopiedMessage);
}

TEST_F(DiseaseCodeWindowTest, choosing_from_an_empty_list_does_nothing)
{
    int inserted = 0;
    // The callback counts its calls and returns true, which reports the text as taken.
    DiseaseCodeWindow w(db(), [&](const QString&) { return ++inserted > 0; });
    w.show();
    type(w.searchEdit(), QStringLiteral("没有这种病"));
    EXPECT_EQ(w.grid()->rowCount(), 0);
    // Return on an empty list neither calls the callback nor closes the window.
    QTest::keyClick(w.searchEdit(), Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(inserted, 0);
    // Escape clears the search so row 0 exists again, and processEvents lets the grid lay out
    // before visualRect is read.
    QTest::keyClick(w.searchEdit(), Qt::Key_Escape);
    QApplication::processEvents();
    const QPoint onRow = w.grid()->visualRect(w.grid()->model()->index(0, 3)).center();
    // A click and then a double-click on column 3 of row 0 choose that row: the callback runs once
    // and the window closes.
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, onRow);
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(inserted, 1);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
