/*
 * Builds the editor benchmark documents. addAuthors gives four authors an insert and a delete
 * revision each and returns their ids. fillSheet writes paragraphs into a sheet, each made of a
 * plain run, a formatted run, a run marked with one of those ids and a plain tail, with a 3×4
 * table after every hundredth paragraph. runNumber is shared across sheets, so the format and
 * revision cycles continue from one sheet into the next.
 */
#include "BenchDocument.h"

#include "editor/internal/TextMarks.h"

#include <QTextCursor>
#include <QTextTable>

namespace {

constexpr int ParagraphsPerSheet = 1000;
// With 1,000 paragraphs, tables follow paragraphs 99, 199, … 999, giving ten per sheet.
constexpr int TableEvery = 100; // paragraphs

const QString Prose = QStringLiteral("患者自述三天前无明显诱因出现头痛，以双侧颞部为主，呈持续性胀"
                                     "痛，休息后未见缓解，伴恶心，无呕吐。"
                                     "Vital signs stable, ");

QTextCharFormat formattedRun(int n)
{
    QTextCharFormat format;
    // Five formats cycle with the run number: run 7 gives 7 % 5 = 2, which is green text.
    switch (n % 5) {
    case 0:
        format.setFontWeight(QFont::Bold);
        break;
    case 1:
        format.setFontItalic(true);
        break;
    case 2:
        format.setForeground(QColor(31, 168, 2));
        break;
    case 3:
        format.setFontPointSize(14);
        break;
    default:
        format.setFontUnderline(true);
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        break;
    }
    return format;
}

void fillSheet(QTextDocument* text, const std::vector<int>& revisions, int& runNumber,
               int paragraphs = ParagraphsPerSheet)
{
    QTextCursor cursor(text);
    // One edit block, so the whole fill counts as a single edit.
    cursor.beginEditBlock();
    const QTextCharFormat plain;
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            cursor.insertBlock();
        // Doubling Prose lets the window wrap around its end, so each paragraph opens at a
        // different offset.
        cursor.insertText(Prose.repeated(2).mid(p % Prose.size(), 80), plain);
        cursor.insertText(QStringLiteral("体温三十七度"), formattedRun(runNumber));
        QTextCharFormat marked;
        // Run 10 takes id 10 % 8 = 2, the insert revision of 医生1.
        marked.setProperty(TextMarks::RevisionId, revisions[size_t(runNumber) % revisions.size()]);
        cursor.insertText(QStringLiteral("已复查血常规"), marked);
        cursor.insertText(QStringLiteral("。。。。。。。。"), plain);
        ++runNumber;
        if (p % TableEvery == TableEvery - 1) {
            QTextTable* table = cursor.insertTable(3, 4);
            table->mergeCells(0, 0, 1, 2);
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 4; ++c)
                    table->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral("检验"));
            }
            // Moves the cursor out of the table so the next paragraph follows it.
            cursor.movePosition(QTextCursor::End);
        }
    }
    cursor.endEditBlock();
}

std::vector<int> addAuthors(RevisionTable& table)
{
    std::vector<int> revisions;
    // A fixed time keeps the revision data the same on every run.
    const QDateTime time(QDate(2024, 3, 5), QTime(8, 0, 0));
    for (int a = 0; a < 4; ++a) {
        const QString author = QStringLiteral("医生%1:%2").arg(a).arg(a + 1);
        table.setInsertColor(author, 174111);
        table.setDeleteColor(author, 255);
        for (RevisionKind kind : {RevisionKind::Insert, RevisionKind::Delete})
            revisions.push_back(table.add(
                RevisionRecord{author, kind, time.addSecs(a * 60), time.addSecs(a * 120)}));
    }
    return revisions;
}

} // namespace

void buildBenchDocument(EditorDocument& document)
{
    document.reset();
    const std::vector<int> revisions = addAuthors(document.revisions());
    int runNumber = 0;
    fillSheet(document.activeSheet(), revisions, runNumber);
    // The second sheet continues from run 1000, and the first sheet is made active again
    // afterwards.
    document.appendSheet(EditorDocument::newSheetDocument(), QStringLiteral("模板"));
    fillSheet(document.activeSheet(), revisions, runNumber);
    document.setActiveSheet(0);
}

void buildLongRecord(EditorDocument& document, int paragraphs)
{
    document.reset();
    const std::vector<int> revisions = addAuthors(document.revisions());
    int runNumber = 0;
    fillSheet(document.activeSheet(), revisions, runNumber, paragraphs);
    // Clears the undo history left by the fill.
    document.activeSheet()->clearUndoRedoStacks();
}
