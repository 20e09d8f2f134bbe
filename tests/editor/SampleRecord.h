/*
 * Builds a three-page sample admission record in a DocumentEditor only through the editor's public
 * calls, so tests can work on a realistic document. Small helpers move the caret to the end, write
 * a paragraph or a bold run, merge a run of cells in one row, and fill table cells in reading
 * order. build calls them in the order a user would type. After InsertTable the helpers rely on
 * the caret being inside the new table: mergeCells reads the current table and puts the caret back
 * in its first cell, and fillTable then leaves the caret just below the table. The last steps make
 * tracked corrections under two user labels with revision mode on, then restore the first label
 * and put the caret at the end.
 */
#pragma once

#include "EditorTesting.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>

// An admission record as a ward writes it, built through the editor's own operations: header and
// footer with page numbers, a title in 三号, an information table with merged cells, sections in
// 宋体 小四 with first-line indents, a vital-signs table, an ECG strip as a picture, and the
// tracked corrections of two doctors in different colours. It fills three pages.
namespace SampleRecord {

// User labels passed to SetUserName and used as the keys for revision colours; each tracked change
// belongs to whichever label is current when it is made.
inline const QString Resident = QStringLiteral("王医生:1");
inline const QString Chief = QStringLiteral("李主任:2");

inline void moveToEnd(DocumentEditor& e)
{
    // A fresh cursor on the sheet replaces the view's cursor, so any selection is dropped and the
    // caret lands after the last character.
    QTextCursor cursor(EditorTesting::sheet(e));
    cursor.movePosition(QTextCursor::End);
    EditorInternals::view(e)->setTextCursor(cursor);
}

inline void paragraph(DocumentEditor& e, const QString& text)
{
    // The break comes after the text, so consecutive calls make separate blocks and the caret
    // waits at the start of an empty block.
    e.InsertText(text);
    e.InsertParagraphBreak();
}

inline void heading(DocumentEditor& e, const QString& text)
{
    // No break is added and bold is switched off again, so a following paragraph() call continues
    // the same block in plain text, e.g. a bold label followed by its normal-weight sentence.
    e.SetBold(true);
    e.InsertText(text);
    e.SetBold(false);
}

// Fills the cells of the table at the caret row by row, starting at its first cell.
inline void fillTable(DocumentEditor& e, const QStringList& cells)
{
    // Precondition: the caret is inside a table, because the result of currentTable() is used
    // directly.
    QTextCursor cursor = EditorInternals::view(e)->textCursor();
    QTextTable* table = cursor.currentTable();
    int i = 0;
    // Both loops stop when the strings run out, so a short list leaves the trailing cells empty
    // and strings beyond the last cell are ignored.
    for (int r = 0; r < table->rows() && i < cells.size(); ++r) {
        for (int c = 0; c < table->columns() && i < cells.size(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // For a position covered by a merge, cellAt returns the spanning cell, whose row or
            // column differs, so each merged cell takes one string. After mergeCells(e, 2, 1, 5)
            // on a 3 x 6 table, row 2 has two real cells and the 14 strings fill 6 + 6 + 2.
            if (cell.row() != r || cell.column() != c)
                continue;
            EditorInternals::view(e)->setTextCursor(cell.firstCursorPosition());
            e.InsertText(cells[i++]);
        }
    }
    // lastPosition() + 1 is the first position after the table frame, so later text goes below the
    // table and not into its last cell.
    cursor.setPosition(table->lastPosition() + 1);
    EditorInternals::view(e)->setTextCursor(cursor);
}

inline void mergeCells(DocumentEditor& e, int row, int column, int columns)
{
    QTextTable* table = EditorInternals::view(e)->textCursor().currentTable();
    // The selection runs from the start of (row, column) to the end of (row, column + columns -
    // 1), which gives a cell selection over columns cells of one row; (2, 1, 5) covers columns 1
    // to 5 of row 2.
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    cursor.setPosition(table->cellAt(row, column + columns - 1).lastCursorPosition().position(),
                       QTextCursor::KeepAnchor);
    EditorInternals::view(e)->setTextCursor(cursor);
    e.MergeTable();
    // The caret goes back to cell (0, 0) so the table is still current for a later fillTable.
    EditorInternals::view(e)->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

inline QImage ecgStrip()
{
    // 480 x 120 pixels with a grid line every 12 pixels, which gives 40 columns and 10 rows of
    // squares.
    QImage image(480, 120, QImage::Format_ARGB32);
    image.fill(QColor(255, 245, 245));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(240, 180, 180), 1));
    for (int x = 0; x < 480; x += 12)
        painter.drawLine(x, 0, x, 120);
    for (int y = 0; y < 120; y += 12)
        painter.drawLine(0, y, 480, y);
    // Antialiasing is turned on only after the grid, so only the trace is smoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    QPainterPath trace(QPointF(0, 70));
    // Six beats of 80 pixels each cover the 480-pixel width. The baseline is y = 70. The peak at x
    // + 42 rises to y = 15 and the dip at x + 47 falls to y = 92, because y grows downward.
    for (int beat = 0; beat < 6; ++beat) {
        const double x = beat * 80;
        trace.lineTo(x + 20, 70);
        trace.lineTo(x + 26, 62);
        trace.lineTo(x + 32, 70);
        trace.lineTo(x + 38, 76);
        trace.lineTo(x + 42, 15);
        trace.lineTo(x + 47, 92);
        trace.lineTo(x + 52, 70);
        trace.lineTo(x + 62, 58);
        trace.lineTo(x + 72, 70);
        trace.lineTo(x + 80, 70);
    }
    painter.drawPath(trace);
    return image;
}

inline void build(DocumentEditor& e, const QTemporaryDir& scratch)
{
    // The header and footer are written first and closed with CloseHeaderFooter, so the calls
    // after it write into the body of the sheet.
    e.SetUserName(Resident);
    e.InsertHeader();
    e.SetAlignment(1);
    e.SetFontSize(-8);
    paragraph(e, QStringLiteral("青州市第一人民医院"));
    e.SetFontSize(-10);
    e.InsertText(QStringLiteral("住院病历　神经内科"));
    e.InsertFooter();
    e.SetAlignment(1);
    e.SetFontSize(-10);
    e.InsertText(QStringLiteral("第 "));
    // The footer is built from literal text around two fields that the editor inserts with
    // InsertPageNumber and InsertPageCount.
    e.InsertPageNumber();
    e.InsertText(QStringLiteral(" 页　共 "));
    e.InsertPageCount();
    e.InsertText(QStringLiteral(" 页"));
    e.CloseHeaderFooter();

    e.SetAlignment(1);
    e.SetFontSize(-5);
    e.SetBold(true);
    paragraph(e, QStringLiteral("入 院 记 录"));
    e.SetAlignment(0);
    e.SetFontSize(-8);
    e.SetBold(false);
    e.InsertTable(3, 6);
    // The cells are merged before they are filled, so the last row keeps a label cell plus one
    // wide cell, and the diagnosis string fills the wide cell.
    mergeCells(e, 2, 1, 5);
    fillTable(e, {QStringLiteral("姓名"), QStringLiteral("张三"), QStringLiteral("性别"),
                  QStringLiteral("男"), QStringLiteral("年龄"), QStringLiteral("45岁"),
                  QStringLiteral("科别"), QStringLiteral("神经内科"), QStringLiteral("床号"),
                  QStringLiteral("12"), QStringLiteral("住院号"), QStringLiteral("2024001"),
                  QStringLiteral("入院诊断"), QStringLiteral("偏头痛；高血压病2级（中危）")});

    QTextBlockFormat indented;
    // The first-line indent is two 12-point characters converted to pixels, with a 125%
    // proportional line height. The format is applied once here and again after the vital-signs
    // table.
    indented.setTextIndent(PageUnits::pointsToPixels(12) * 2);
    indented.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
    e.SetParagraphFormat(indented);
    heading(e, QStringLiteral("主诉："));
    paragraph(e, QStringLiteral("反复头痛三年，加重三天。"));
    heading(e, QStringLiteral("现病史："));
    const QString history = QStringLiteral(
        "患者三年前无明显诱因出现头痛，以双侧颞部为主，呈搏动性胀痛，每次持续数小时至一天，"
        "休息后可缓解，伴恶心，无呕吐，无视物模糊，无肢体无力。曾于当地医院就诊，诊断为"
        "“偏头痛”，予对症治疗后好转。");
    // Repeated copies of the history make the text long enough to fill the record's pages.
    for (int i = 0; i < 6; ++i)
        paragraph(e, history);
    heading(e, QStringLiteral("既往史："));
    paragraph(e, QStringLiteral("高血压病史五年，最高血压 160/100 mmHg，规律服用氨氯地平片，"
                                "血压控制可。否认糖尿病、冠心病史。否认药物过敏史。"));
    heading(e, QStringLiteral("体格检查："));
    e.InsertTable(2, 4);
    fillTable(e, {QStringLiteral("体温 36.8℃"), QStringLiteral("脉搏 78次/分"),
                  QStringLiteral("呼吸 18次/分"), QStringLiteral("血压 150/95mmHg"),
                  QStringLiteral("神志清楚"), QStringLiteral("双瞳等大等圆"),
                  QStringLiteral("颈软无抵抗"), QStringLiteral("四肢肌力5级")});
    e.SetParagraphFormat(indented);
    heading(e, QStringLiteral("辅助检查："));
    paragraph(e, QStringLiteral("心电图：窦性心律，大致正常心电图。"));
    const QString picture = scratch.filePath(QStringLiteral("ecg.png"));
    // InsertPicture takes a path, so the strip is saved into the caller's scratch directory first;
    // QImage picks the file format from the .png suffix.
    ecgStrip().save(picture);
    e.InsertPicture(picture);
    // The break after the picture starts a new block for the next heading.
    e.InsertParagraphBreak();
    heading(e, QStringLiteral("初步诊断："));
    paragraph(e, QStringLiteral("1. 偏头痛；2. 高血压病2级（中危）。"));
    heading(e, QStringLiteral("诊疗计划："));
    paragraph(e,
              QStringLiteral("神经内科护理常规，二级护理，低盐低脂饮食；完善头颅磁共振、"
                             "经颅多普勒及血脂、血糖检查；予止痛、降压对症治疗，监测血压变化。"));
    for (int i = 0; i < 9; ++i)
        paragraph(e, history);
    e.SetAlignment(2);
    paragraph(e, QStringLiteral("医师签名：王医生　　2024年3月5日"));

    // Corrections: the resident's in red, the chief's in blue, each tracked under its label.
    e.SetRevisionInsertColor(Resident, 0x0000FF);
    e.SetRevisionDeleteColor(Resident, 0x0000FF);
    e.SetRevisionInsertColor(Chief, 0xFF0000);
    e.SetRevisionDeleteColor(Chief, 0xFF0000);
    // Only the edits from here on are tracked; all the text before this point was written with
    // revision mode off.
    e.SetRevisionMode(true);
    e.Find(QStringLiteral("加重三天"));
    // InsertText is typed over the selection that Find leaves on the match, so the replacement is
    // tracked under the first label.
    e.InsertText(QStringLiteral("加重伴呕吐一天"));
    e.SetUserName(Chief);
    e.Find(QStringLiteral("最高血压"));
    QTextCursor after = EditorInternals::view(e)->textCursor();
    // clearSelection drops the anchor and keeps the cursor's position, so the insertion goes
    // beside the match and does not replace it.
    after.clearSelection();
    EditorInternals::view(e)->setTextCursor(after);
    e.InsertText(QStringLiteral("（自述）"));
    e.Find(QStringLiteral("否认糖尿病、冠心病史。"));
    // With revision mode still on, this deletion is tracked under the second label.
    e.DeleteSelection();
    e.SetRevisionMode(false);
    // Callers start from the first label, with the caret after the last character.
    e.SetUserName(Resident);
    moveToEnd(e);
}

} // namespace SampleRecord
