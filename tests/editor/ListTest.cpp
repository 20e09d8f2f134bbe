/*
 * Tests list numbering and repeated table header rows by driving the editor through its public
 * commands and checking paragraph markers, page layout positions and rendered pages. The helpers
 * before the tests read each paragraph's marker and select whole paragraphs by block number.
 * vitalSigns builds a long table that runs over several pages. Most tests also save with
 * SaveToText, load into a fresh editor and require the second save to equal the first, so every
 * list and header setting must survive storing unchanged. Pixel checks count dark or red pixels
 * inside a rectangle computed from the layout instead of comparing whole images.
 */
#include "EditorTesting.h"

#include "editor/internal/ListMarkers.h"
#include "editor/internal/PageLayout.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// The marker of every paragraph of the active sheet, "-" for a paragraph of no list.
QStringList markers(DocumentEditor& editor)
{
    QStringList out;
    // Walks the blocks in document order, so index i of the result is block number i as used by
    // blockNumber and selectBlocks.
    for (QTextBlock block = sheet(editor)->begin(); block.isValid(); block = block.next()) {
        const QString marker = ListMarkers::markerText(block);
        out << (marker.isEmpty() ? QStringLiteral("-") : marker);
    }
    return out;
}

QTextBlock blockNumber(DocumentEditor& editor, int number)
{
    // An out-of-range number gives an invalid QTextBlock, as findBlockByNumber does.
    return sheet(editor)->findBlockByNumber(number);
}

void selectBlocks(DocumentEditor& editor, int first, int last)
{
    const QTextBlock from = blockNumber(editor, first);
    const QTextBlock to = blockNumber(editor, last);
    // A block's length counts its separator, so minus one ends the selection at the end of the
    // last block's text instead of at the start of the next block. For example, on a sheet holding
    // only "主诉\n现病史\n既往史", block 2 starts at 7 with length 4, so selecting blocks 0 to 2 runs from
    // 0 to 10.
    select(editor, from.position(), to.position() + to.length() - 1);
}

PageLayout* layoutOf(DocumentEditor& editor)
{
    return EditorInternals::document(editor).activeSheetText()->pageLayout();
}

} // namespace

TEST(ListMarkers, chinese_numbers_read_as_written)
{
    // The cases cover ten and the teens, gaps inside a number (101, 1001, 1010), the largest
    // four-digit value, and 0 and 10000, which are expected back as plain Arabic digits.
    const std::pair<int, const char*> cases[] = {{1, "一"},
                                                 {9, "九"},
                                                 {10, "十"},
                                                 {11, "十一"},
                                                 {20, "二十"},
                                                 {21, "二十一"},
                                                 {100, "一百"},
                                                 {101, "一百零一"},
                                                 {110, "一百一十"},
                                                 {1001, "一千零一"},
                                                 {1010, "一千零一十"},
                                                 {9999, "九千九百九十九"},
                                                 {10000, "10000"},
                                                 {0, "0"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(ListMarkers::chineseNumber(n), QString::fromUtf8(text)) << n;
}

TEST(Lists, each_kind_numbers_its_items_and_keeps_them_through_the_stored_form)
{
    // Bullet gives every item the same marker, and each numbered kind counts 1, 2, 3 in its own
    // form.
    const std::pair<int, QStringList> cases[] = {
        {ListMarkers::Bullet, {"●", "●", "●"}},
        {ListMarkers::Decimal, {"1.", "2.", "3."}},
        {ListMarkers::DecimalParen, {"（1）", "（2）", "（3）"}},
        {ListMarkers::Chinese, {"一、", "二、", "三、"}},
        {ListMarkers::ChineseParen, {"（一）", "（二）", "（三）"}},
    };
    for (const auto& [kind, expected] : cases) {
        // A new editor for each kind keeps one kind's list from joining or renumbering the next
        // kind's list.
        auto editor = makeEditor();
        fill(*editor, QStringLiteral("主诉\n现病史\n既往史"));
        selectBlocks(*editor, 0, 2);
        ASSERT_EQ(editor->SetListStyle(kind), 0);
        EXPECT_EQ(markers(*editor), expected) << kind;
        EXPECT_EQ(editor->GetListStyle(), kind);

        const QString stored = editor->SaveToText();
        auto loaded = makeEditor();
        // Loading into a separate editor shows the markers come from the stored text and not from
        // state left in the first editor.
        ASSERT_EQ(loaded->LoadFromText(stored), 0) << kind;
        EXPECT_EQ(markers(*loaded), expected) << kind;
        EXPECT_EQ(loaded->SaveToText(), stored) << kind;
    }
}

TEST(Lists, numbering_continues_over_plain_paragraphs_and_sublists_count_again)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("主诉\n头痛三天\n现病史\n起病\n诊治\n既往史\n高血压"));
    // Each top-level item gets its own SetListStyle call. The expected markers still count 一、二、三
    // across the plain paragraph 1 and the sublists between them.
    for (int block : {0, 2, 5}) {
        selectBlocks(*editor, block, block);
        ASSERT_EQ(editor->SetListStyle(ListMarkers::Chinese), 0);
    }
    selectBlocks(*editor, 3, 4);
    ASSERT_EQ(editor->SetListStyle(ListMarkers::DecimalParen), 0);
    ASSERT_EQ(editor->SetListLevel(2), 0);
    selectBlocks(*editor, 6, 6);
    // Block 6 gets the same style and level as blocks 3–4, but with top-level item 5 between them
    // it counts from （1） again.
    ASSERT_EQ(editor->SetListStyle(ListMarkers::DecimalParen), 0);
    ASSERT_EQ(editor->SetListLevel(2), 0);
    const QStringList expected{"一、", "-", "二、", "（1）", "（2）", "三、", "（1）"};
    EXPECT_EQ(markers(*editor), expected);

    // Two lists of one format stay two through the stored form, and so do the levels.
    const QString stored = editor->SaveToText();
    auto loaded = makeEditor();
    ASSERT_EQ(loaded->LoadFromText(stored), 0);
    EXPECT_EQ(markers(*loaded), expected);
    EXPECT_EQ(loaded->SaveToText(), stored);
    // The level is read at the caret, here inside the second sublist item of the loaded copy.
    setCaret(*loaded, blockNumber(*loaded, 4).position());
    EXPECT_EQ(loaded->GetListLevel(), 2);

    // Leaving the list renumbers the rest; undo brings the item back in one step.
    selectBlocks(*editor, 2, 2);
    ASSERT_EQ(editor->SetListStyle(ListMarkers::NoList), 0);
    // Block 5 moves up to 二、, while the sublists keep their own counts.
    EXPECT_EQ(markers(*editor), (QStringList{"一、", "-", "-", "（1）", "（2）", "二、", "（1）"}));
    // One Undo is enough to restore the earlier markers, so a single SetListStyle call is one undo
    // step.
    ASSERT_EQ(editor->Undo(), 0);
    EXPECT_EQ(markers(*editor), expected);
}

TEST(Lists, list_items_are_indented_past_their_marker_and_deeper_levels_further)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("正文\n第一项\n第二项"));
    selectBlocks(*editor, 1, 2);
    // Return values are not checked here; only the resulting indents are.
    editor->SetListStyle(ListMarkers::ChineseParen);
    selectBlocks(*editor, 2, 2);
    editor->SetListLevel(2);
    // The layout is forced before reading block positions, so the x values come from an up-to-date
    // layout.
    layoutOf(*editor)->ensureLayout();
    const double plain = blockNumber(*editor, 0).layout()->position().x();
    const double first = blockNumber(*editor, 1).layout()->position().x();
    const double second = blockNumber(*editor, 2).layout()->position().x();
    // "（一）" is three full-width characters wide.
    const double em = QFontMetricsF(StoryText::defaultTextFont()).height() * 0.8;
    // The threshold is 2.5 em rather than 3, which leaves slack under the three-character marker
    // width.
    EXPECT_GT(first - plain, 2.5 * em);
    // Block 2 is at level 2, so its text must start further right than the level-1 item.
    EXPECT_GT(second, first);
}

TEST(Lists, numbers_continue_across_pages_and_are_drawn_on_each)
{
    auto editor = makeEditor();
    QString text;
    for (int i = 0; i < 80; ++i)
        text += QStringLiteral("检查项目%1\n").arg(i + 1);
    // Drops the last newline so there are exactly 80 paragraphs and no empty 81st one.
    text.chop(1);
    fill(*editor, text);
    selectBlocks(*editor, 0, 79);
    ASSERT_EQ(editor->SetListStyle(ListMarkers::Decimal), 0);
    PageLayout* layout = layoutOf(*editor);
    ASSERT_GE(layout->pageCount(), 2);
    int firstOnPage2 = -1;
    // Page numbers are zero-based, so page 1 is the second page. The loop stops at the first block
    // found there.
    for (int i = 0; i < 80 && firstOnPage2 < 0; ++i) {
        if (layout->pageOfPosition(blockNumber(*editor, i).position()) == 1)
            firstOnPage2 = i;
    }
    // Greater than 0 means the list started on page 0 and carried over, so continued numbering is
    // really tested.
    ASSERT_GT(firstOnPage2, 0);
    // Item i shows i+1 only if numbering carried on across the page break.
    EXPECT_EQ(ListMarkers::markerText(blockNumber(*editor, firstOnPage2)),
              QStringLiteral("%1.").arg(firstOnPage2 + 1));

    // The marker is drawn in the room before the text, on the page of its item.
    const QTextBlock item = blockNumber(*editor, firstOnPage2);
    const QTextLayout* l = item.layout();
    // Subtracting the in-page body top from page 1's body top gives page 1's top in layout
    // coordinates, which turns the item's y into a y on the rendered page image.
    const double pageTop =
        layout->bodyTop(1) - SheetText::of(sheet(*editor))->pageLayout()->geometry().body.top();
    // The room runs from the left edge of the body to 2 pixels short of where the item's text
    // starts, and is one line high.
    const QRectF room(layout->geometry().body.left(), l->position().y() - pageTop,
                      l->position().x() - layout->geometry().body.left() - 2,
                      l->lineAt(0).height());
    const QImage page = renderPage(*editor, 1);
    int ink = 0;
    // A pixel darker than mid-grey counts as ink. More than 5 such pixels shows a marker was drawn
    // there.
    for (int y = int(room.top()); y < int(room.bottom()); ++y) {
        for (int x = int(room.left()); x < int(room.right()); ++x)
            ink += qGray(page.pixel(x, y)) < 128;
    }
    EXPECT_GT(ink, 5);
}

TEST(Lists, a_tracked_paragraph_that_becomes_a_list_item_shows_as_the_users_change)
{
    auto editor = makeEditor(QStringLiteral("B:2"));
    fill(*editor, QStringLiteral("主诉\n现病史"));
    // The value is written in BGR byte order, so this sets red as this author's insertion colour.
    editor->SetRevisionInsertColor(QStringLiteral("B:2"), 0x0000FF); // red in BGR
    editor->SetRevisionMode(true);
    selectBlocks(*editor, 1, 1);
    ASSERT_EQ(editor->SetListStyle(ListMarkers::Chinese), 0);
    // Changing a paragraph into a list item while tracking is on is recorded as a change by the
    // editor's user.
    EXPECT_EQ(editor->GetRevisionAuthors(), QStringList{"B:2"});
    auto listMark = [](DocumentEditor& e, int block) {
        // The list revision mark is an id stored on the block format. Zero means the block carries
        // no mark.
        return blockNumber(e, block).blockFormat().intProperty(TextMarks::ListRevision);
    };
    EXPECT_EQ(listMark(*editor, 0), 0);
    const int mark = listMark(*editor, 1);
    ASSERT_NE(mark, 0);
    // The mark is an id into the document's revision records, and the record it finds names the
    // author.
    const RevisionRecord* record = EditorInternals::document(*editor).revisions().find(mark);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->author, QStringLiteral("B:2"));

    // The mark travels with the stored text, and the marker is drawn in the author's colour.
    const QString stored = editor->SaveToText();
    auto loaded = makeEditor();
    ASSERT_EQ(loaded->LoadFromText(stored), 0);
    EXPECT_NE(listMark(*loaded, 1), 0);
    EXPECT_EQ(loaded->SaveToText(), stored);
    const QImage page = renderPage(*loaded, 0);
    const QTextBlock item = blockNumber(*loaded, 1);
    const double left = layoutOf(*loaded)->geometry().body.left();
    int red = 0;
    // Page 0 needs no page offset, so layout y values map straight onto the image. The scan covers
    // the first line, from the body's left edge to where the text starts.
    for (int y = int(item.layout()->position().y());
         y < int(item.layout()->position().y() + item.layout()->lineAt(0).height()); ++y) {
        for (int x = int(left); x < int(item.layout()->position().x()); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Counts strongly red pixels only, so black text or a black marker does not pass the
            // check.
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    }
    EXPECT_GT(red, 5);

    // Accepting keeps the list and forgets the mark.
    ASSERT_EQ(loaded->AcceptAllRevisions(), 0);
    EXPECT_EQ(listMark(*loaded, 1), 0);
    // The item stays a list item and block 0 stays a plain paragraph.
    EXPECT_EQ(markers(*loaded), (QStringList{"-", "一、"}));
}

TEST(Lists, the_command_is_refused_where_edits_are)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("主诉"));
    editor->SetDocumentMode(DocumentMode::ReadOnly);
    EXPECT_NE(editor->SetListStyle(ListMarkers::Decimal), 0);
    // The refused command leaves the paragraph outside any list.
    EXPECT_EQ(markers(*editor), QStringList{"-"});
    editor->SetDocumentMode(DocumentMode::Free);
    // A list style value outside the accepted kinds is refused even in Free mode.
    EXPECT_NE(editor->SetListStyle(6), 0);
    EXPECT_NE(editor->SetListLevel(2), 0); // no list item selected
    EXPECT_EQ(markers(*editor), QStringList{"-"});
}

TEST(Lists, stored_lists_that_do_not_fit_are_refused)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("a\nb"));
    selectBlocks(*editor, 0, 1);
    editor->SetListStyle(ListMarkers::Decimal);
    const QString good = editor->SaveToText();
    // These asserts make sure each substring is present, so every replacement below really changes
    // the text.
    ASSERT_TRUE(good.contains(QStringLiteral("version=\"3\"")));
    ASSERT_TRUE(good.contains(QStringLiteral(" l=\"0\"")));
    // Each pair swaps one attribute of the good text for a value or extra attribute that the
    // loader must refuse.
    const std::pair<QString, QString> damage[] = {
        {QStringLiteral(" l=\"0\""), QStringLiteral(" l=\"1\"")},
        {QStringLiteral(" l=\"0\""), QStringLiteral(" l=\"-1\"")},
        {QStringLiteral("style=\"-4\""), QStringLiteral("style=\"-40\"")},
        {QStringLiteral("style=\"-4\""), QStringLiteral("style=\"-4\" x=\"1\"")},
        {QStringLiteral("version=\"3\""), QStringLiteral("version=\"2\"")},
    };
    for (const auto& [from, to] : damage) {
        QString bad = good;
        bad.replace(from, to);
        auto target = makeEditor();
        // The target holds the good document first, so the check after a refused load shows the
        // document was left untouched.
        target->LoadFromText(good);
        EXPECT_NE(target->LoadFromText(bad), 0) << to.toStdString();
        EXPECT_EQ(target->SaveToText(), good) << to.toStdString();
    }

    // A text without lists is written as the older version, for programs that know none.
    auto plain = makeEditor();
    fill(*plain, QStringLiteral("a"));
    // Paired with the version damage case above: a text that holds lists and claims version 2 is
    // refused.
    EXPECT_TRUE(plain->SaveToText().contains(QStringLiteral("version=\"2\"")));
}

namespace {

// A vital-signs table of `rows` rows under `headers` header rows, with lines enough above it
// that it starts near the bottom of page one.
QTextTable* vitalSigns(DocumentEditor& editor, int headers, int rows)
{
    // The cursor starts at the beginning of the sheet, so the title is block 0 and the table's
    // first cell is block 1.
    QTextCursor cursor(sheet(editor));
    cursor.insertText(QStringLiteral("体温单"));
    QTextTableFormat format;
    format.setBorder(1);
    format.setHeaderRowCount(headers);
    QTextTable* table = cursor.insertTable(rows, 3, format);
    const QStringList titles{QStringLiteral("时间"), QStringLiteral("体温"),
                             QStringLiteral("脉搏")};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Header rows hold the titles with their row number, such as "时间1". Body cells hold
            // "row-column", such as "5-2".
            table->cellAt(r, c).firstCursorPosition().insertText(
                r < headers ? titles[c] + QString::number(r + 1)
                            : QStringLiteral("%1-%2").arg(r).arg(c));
        }
    }
    // Clears undo history so the table's construction is not on the undo stack when the test
    // starts.
    sheet(editor)->clearUndoRedoStacks();
    return table;
}

int pageOf(PageLayout* layout, QTextTable* table, int row)
{
    // A row's page is taken as the page of the first position in its column-0 cell.
    return layout->pageOfPosition(table->cellAt(row, 0).firstPosition());
}

// The first row of the table whose text starts on `page`.
int firstRowOn(PageLayout* layout, QTextTable* table, int page)
{
    // Returns -1 when no row starts on that page.
    for (int r = 0; r < table->rows(); ++r) {
        if (pageOf(layout, table, r) == page)
            return r;
    }
    return -1;
}

} // namespace

TEST(HeaderRows, are_repeated_at_the_top_of_every_page_a_table_goes_on_to)
{
    auto editor = makeEditor();
    QTextTable* table = vitalSigns(*editor, 1, 110);
    PageLayout* layout = layoutOf(*editor);
    // 110 rows with one header row must fill exactly three pages.
    ASSERT_EQ(layout->pageCount(), 3);
    const std::vector<double> heights = layout->rowHeights(table);
    for (int page : {1, 2}) {
        const int first = firstRowOn(layout, table, page);
        // Greater than 1 means the page's first body row is not the original header or the row
        // straight after it, so any space above it comes from a repeated header.
        ASSERT_GT(first, 1) << page;
        // The page's first row sits under a copy of the header row, and the copy is drawn.
        const double top = layout->caretRect(table->cellAt(first, 0).firstPosition()).top();
        // The row must sit about one header height plus 4 below the body top, within half a header
        // height.
        EXPECT_NEAR(top - layout->bodyTop(page), heights[0] + 4, heights[0] / 2) << page;
        const QImage image = renderPage(*editor, page);
        const double pageTop = page * layout->geometry().page.height();
        // A small rectangle inset into the first cell of the repeated header, where its title text
        // should be drawn.
        const QRect header(int(layout->geometry().body.left()) + 4,
                           int(layout->bodyTop(page) - pageTop) + 3, 30, int(heights[0]) - 6);
        int ink = 0;
        for (int y = header.top(); y < header.bottom(); ++y) {
            for (int x = header.left(); x < header.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        }
        EXPECT_GT(ink, 10) << page;
        // A click on the copy lands in the header itself.
        const int hit = layout->hitTest(
            QPointF(layout->geometry().body.left() + 10, layout->bodyTop(page) + heights[0] / 2),
            Qt::FuzzyHit);
        EXPECT_EQ(table->cellAt(hit).row(), 0) << page;
    }

    // The repetition is the table's own: it survives the stored form and goes when switched off.
    const QString stored = editor->SaveToText();
    auto loaded = makeEditor();
    ASSERT_EQ(loaded->LoadFromText(stored), 0);
    EXPECT_EQ(loaded->SaveToText(), stored);
    // Block 1 lies in the table's first cell because block 0 is the title, so the frame at that
    // position is the loaded table.
    QTextTable* again = qobject_cast<QTextTable*>(
        sheet(*loaded)->frameAt(sheet(*loaded)->findBlockByNumber(1).position()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->format().headerRowCount(), 1);
    // The loaded table breaks onto page 1 at the same row, so the repeat came through storing.
    EXPECT_EQ(firstRowOn(layoutOf(*loaded), again, 1), firstRowOn(layout, table, 1));

    QTextTableFormat off = table->format();
    off.setHeaderRowCount(0);
    table->setFormat(off);
    const int first = firstRowOn(layout, table, 1);
    // With no header rows, the first row on page 1 sits at the body top, allowing up to 4 for the
    // border.
    EXPECT_NEAR(layout->caretRect(table->cellAt(first, 0).firstPosition()).top() -
                    layout->bodyTop(1),
                4, 4);
}

TEST(HeaderRows, are_not_repeated_when_they_would_fill_the_page)
{
    // A "header" of most of a table's rows is not a header: every page would hold nothing else.
    auto editor = makeEditor();
    // 60 header rows of 110 would take up most of a page, so they are laid out as plain rows.
    QTextTable* table = vitalSigns(*editor, 60, 110);
    PageLayout* layout = layoutOf(*editor);
    const int first = firstRowOn(layout, table, 1);
    ASSERT_GT(first, 0);
    EXPECT_NEAR(layout->caretRect(table->cellAt(first, 0).firstPosition()).top() -
                    layout->bodyTop(1),
                4, 4);
}

// On paper as on screen: list markers and repeated header rows are in the PDF a record prints to,
// where a reader finds them as text.
TEST(ListsAndHeaderRows, are_in_the_pdf)
{
    // The test depends on the external pdftotext tool and is skipped rather than failed when it is
    // not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto editor = makeEditor();
    QTextTable* table = vitalSigns(*editor, 1, 110);
    QTextCursor after(sheet(*editor));
    // One position past the table's last position is the block after the table, where the two list
    // paragraphs go.
    after.setPosition(table->lastPosition() + 1);
    after.insertText(QStringLiteral("主诉\n现病史"));
    setCaret(*editor, after.position());
    // After the insert, the cursor is in the "现病史" block, so this selects it and the "主诉" block
    // before it.
    selectBlocks(*editor, after.blockNumber() - 1, after.blockNumber());
    ASSERT_EQ(editor->SetListStyle(ListMarkers::Chinese), 0);
    const QString path = dir.filePath(QStringLiteral("record.pdf"));
    ASSERT_EQ(editor->ExportPdf(path), 0);
    QProcess pdftotext;
    // "-" makes pdftotext write the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Three pages give one real header row plus two repeated copies, so "时间1" must occur three
    // times.
    EXPECT_EQ(text.count(QStringLiteral("时间1")), 3) << text.toStdString();
    // The reader's order of text on a page is its own: the marker may come apart from its item.
    for (const char* part : {"一、", "主诉", "二、", "现病史"})
        EXPECT_EQ(text.count(QString::fromUtf8(part)), 1) << part;
}

TEST(Lists, a_new_item_is_the_change_of_whoever_typed_it)
{
    auto editor = makeEditor(QStringLiteral("B:2"));
    fill(*editor, QStringLiteral("主诉"));
    editor->SetRevisionMode(true);
    selectBlocks(*editor, 0, 0);
    ASSERT_EQ(editor->SetListStyle(ListMarkers::Chinese), 0);
    auto listMark = [&](int block) {
        return blockNumber(*editor, block).blockFormat().intProperty(TextMarks::ListRevision);
    };
    // Making the list while tracking left a mark on the first item.
    ASSERT_NE(listMark(0), 0);

    // Untracked, the new item carries no one's mark; tracked, the typist's own.
    editor->SetRevisionMode(false);
    // Position 2 is the end of "主诉", so Enter makes a new empty item after it.
    setCaret(*editor, 2);
    ASSERT_EQ(editor->InsertParagraphBreak(), 0);
    EXPECT_EQ(markers(*editor), (QStringList{"一、", "二、"}));
    EXPECT_EQ(listMark(1), 0);
    editor->SetUserName(QStringLiteral("C:3"));
    editor->SetRevisionMode(true);
    // With the caret in the untracked new item, this Enter makes a third item while "C:3" is the
    // user.
    ASSERT_EQ(editor->InsertParagraphBreak(), 0);
    const RevisionRecord* record = EditorInternals::document(*editor).revisions().find(listMark(2));
    ASSERT_TRUE(record);
    // The record names the user who typed the break, not the user who made the list.
    EXPECT_EQ(record->author, QStringLiteral("C:3"));
}
