#pragma once

#include "editor/ContextMenuRequest.h"
#include "editor/EditRequest.h"
#include "editor/PageObjects.h"
#include "editor/PageSetup.h"

#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextTableFormat>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class EditController;
class EditorDocument;
class EditorOperations;
class EditorView;
class QDateTime;
class QPrinter;
class QTabBar;
class Ruler;

// What edits a document takes (see BeforeEdit below).
enum class DocumentMode
{
    Free = 0,
    ReadOnly = 1,
    FieldsOnly = 2, // only text inside form fields
};

// The document editor: a widget showing the active sheet of a document, with the named
// operations the program uses. Integer results are 0 for success and non-zero for failure.
// Colours are integers with red in the low byte (174111 is red 31, green 168, blue 2).
//
// Every edit a user or the program makes at the caret (keys, input-method commits, paste, drop,
// cut, InsertText, commands, undo keys) is first shown to the host through BeforeEdit; a handler
// may change tracking or the mode, or refuse the edit, which then changes nothing. Only after the
// host does the mode apply: 1 refuses everything, 2 allows only text inside form fields. Caret
// movement, selection and copying are not edits. Operations on the whole document (loading,
// ReplaceAll, AcceptAllRevisions, sheets, Undo called by the program) work in every mode.
//
// The operations below the core ones act on the active sheet, shown as A4 pages (or the sheet's
// own paper). Formatting, tables and inserts at the caret are commands the host sees as
// EditKind::Command (InsertText, InsertDate and InsertParagraphBreak as EditKind::InsertText);
// each is one undo step and, with tracking on, inserted or removed text is tracked. A read-only
// table refuses every edit of its cells and structure, in every mode. Objects placed on pages by
// the program (InsertPictureFile, NameLastObject, LockObjectByName, SelectObject) work in every
// mode without the host; changes to objects the user asks for are commands.
//
// Keys, mouse and input-method events go to the page view, which is the editor's focusProxy().
// To build or read a document without a window, use HeadlessDocument.
class DocumentEditor : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentEditor(QWidget* parent = nullptr);
    ~DocumentEditor() override;

    // Replaces the document with a stored one. Anything that is not a document this editor wrote
    // (or is damaged or too large) gives non-zero and leaves the editor as it was.
    int LoadFromText(const QString& text);
    QString SaveToText() const;
    // The active sheet's text as it reads with revisions applied; deleted text is not counted.
    QString GetPlainText() const;
    // The active sheet's header, a line break and its footer, read the same way; empty when the
    // sheet has neither.
    QString GetHeaderFooterText() const;
    // The paragraphs of the active sheet, its header and footer whose text, read the same way,
    // holds any of `characters`, one per line. Looking for a few rare characters (a placeholder's
    // brace) this way passes over the rest of a long record without reading it.
    QString GetParagraphsContaining(const QString& characters) const;
    // One empty sheet "sheet1".
    int NewDocument();
    // Replaces every occurrence in the active sheet (its header and footer included), tracked
    // when tracking is on. `options`: 0 matches case exactly, 1 ignores case. Non-zero only for
    // an empty `find`.
    int ReplaceAll(const QString& find, const QString& replacement, int options = 0);
    // Inserts at the caret, replacing a selection.
    int InsertText(const QString& text);

    // Deleting an absent sheet is no error; the only sheet is never deleted.
    int DeleteSheet(const QString& name);
    int RenameSheet(const QString& from, const QString& to);
    QString GetActiveSheetName() const;
    int SetActiveSheet(const QString& name);
    QStringList GetSheetNames() const;
    // Copies the active sheet for PasteSheet in any editor of this program, which adds it as a
    // new, active sheet named "sheetN".
    int CopySheet();
    int PasteSheet();

    // Non-zero for a value that is not a mode.
    int SetDocumentMode(DocumentMode mode);
    int GetDocumentMode() const;
    // Marks the selection as a form field, or inserts a new field at the caret.
    int MarkField(const QString& name = QString());
    int InsertField(const QString& name, const QString& text);

    int SetRevisionMode(bool on);
    int GetRevisionMode() const;
    int SetUserName(const QString& name);
    QString GetUserName() const;
    // Revisions made from now on carry this time instead of the clock's, as when a document is
    // written as of an earlier moment; an invalid time gives the clock back.
    int SetRevisionTime(const QDateTime& time);
    int SetRevisionInsertColor(const QString& user, int color);
    int SetRevisionDeleteColor(const QString& user, int color);
    int AcceptAllRevisions();
    // The author of every revision record of the document, in the order they were opened.
    QStringList GetRevisionAuthors() const;

    int Undo();
    int Redo();
    // Forgets every undo and redo step of every sheet (headers and footers included): what the
    // program put into a freshly loaded document, such as a patient's data, is not the user's
    // edit to take back. The modified state stays as it is.
    int ClearUndoHistory();

    void ShowHorizontalRuler(bool show);
    void ShowVerticalRuler(bool show);
    // Captions of the own context menu, one per line: undo, redo, cut, copy, paste, select all.
    // Empty lines keep the current caption.
    void SetContextMenuText(const QString& text);
    // The caption of the editor's own message boxes.
    void SetMessageTitle(const QString& title);
    QString MessageTitle() const { return m_messageTitle; }

    // Called after the document was stored: it is no longer modified.
    void NotifySaved();
    bool IsModified() const;

    // ---- Pages ----

    // Percentages from 10 to 500, or 2 (page width), 3 (two pages), 4 (whole page). Any other
    // value changes nothing and gives non-zero.
    int SetZoom(int zoom);
    int GetZoom() const;
    int GetPageCount() const;
    PageSetup GetPageSetup() const;
    // Paper, orientation and margins of the active sheet; undoable. Non-zero for a set-up that
    // leaves no room for text.
    int SetPageSetup(const PageSetup& setup);
    int PageSetupDialog();
    // Puts the caret into the header (footer) of its page, which every page repeats; the header
    // is created when the sheet has none. Escape or a click into the text leaves it.
    int InsertHeader();
    int InsertFooter();
    int CloseHeaderFooter();
    // A field showing the number of the page it is printed on, and the number of pages.
    int InsertPageNumber();
    int InsertPageCount();
    // In the text, today's date as text (what a record states must not change later); in a header
    // or footer, a field showing the date of printing.
    int InsertDate();

    // ---- Formatting: the selection, or what is typed next at the caret ----

    int SetFontName(const QString& family);
    // Positive values are points; -1 to -14 are the Chinese named sizes 一号 (26 pt), 小一 (24),
    // 二号 (22), 小二 (18), 三号 (16), 小三 (15), 四号 (14), 小四 (12), 五号 (10.5), 小五 (9),
    // 六号 (7.5), 小六 (6.5), 七号 (5.5), 小七 (5). Other values give non-zero.
    int SetFontSize(double size);
    // The points of a size value as SetFontSize takes it; 0 for a value it refuses.
    static double FontSizePoints(double size);
    int SetBold(bool on);
    int SetItalic(bool on);
    int SetUnderline(bool on);
    // 0 normal, 1 superscript, 2 subscript.
    int SetScript(int script);
    // 0 left, 1 centre, 2 right, 3 justified: the paragraphs of the selection.
    int SetAlignment(int alignment);
    // Merges indents, spacing and line height into the paragraphs of the selection.
    int SetParagraphFormat(const QTextBlockFormat& format);
    int FontDialog();
    int ParagraphDialog();
    // Makes the paragraphs of the selection (or the caret's) items of a list: 1 bulleted, 2 "1.",
    // 3 "（1）", 4 "一、", 5 "（一）"; 0 takes them out of their lists. An item continues the
    // numbering of the nearest list of its kind and level above it, over paragraphs in between,
    // unless an item of a lower level comes first. While tracking, each changed paragraph is
    // marked as the user's change and its marker shows in the user's colour.
    int SetListStyle(int kind);
    // Moves the list items of the selection to a level from 1 (outermost) to 9, keeping their
    // kind; non-zero when the selection holds no list item.
    int SetListLevel(int level);
    // The kind and level of the caret's paragraph as list item; 0 for a paragraph of no list.
    int GetListStyle() const;
    int GetListLevel() const;
    // Gives the paragraphs of the selection, or the caret's, exactly these formats instead of
    // merging into theirs: `format` as their paragraph format, `charFormat` as that of their
    // paragraph marks and, at a caret, of what is typed next. Runs of text keep their own.
    int ReplaceParagraphFormat(const QTextBlockFormat& format, const QTextCharFormat& charFormat);
    // The format of the character at `position` (counted from 0) of the active sheet's text; an
    // empty format for a position the text does not have.
    QTextCharFormat GetCharFormat(int position) const;
    int InsertParagraphBreak();
    int SelectAll();
    int Cut();
    int Copy();
    // Pastes what the clipboard holds, with its formatting; PastePlain takes only its text, in
    // the format at the caret.
    int Paste();
    int PastePlain();
    int DeleteSelection();
    // Selects the next occurrence after the caret, from the start again at the end.
    int Find(const QString& text, bool matchCase = false);
    // Moves the caret in the story being edited as a text cursor moves (Start, End, NextCell...),
    // `count` times. A selection is dropped first, the caret staying at the end it was moving
    // (where Find leaves it: after the occurrence); a count of 0 only drops it. Non-zero, and
    // nothing changed, when the caret would not move (it cannot go there, or is there already).
    int MoveCaret(QTextCursor::MoveOperation operation, int count = 1);
    // Puts the caret at the start of the story being edited, dropping a selection. Unlike
    // MoveCaret(Start) it lays out only the first paragraph, not the text down to the caret.
    int MoveCaretToStart();
    int FindDialog();

    // ---- Tables: the table at the caret ----

    int InsertTable();
    int InsertTable(int rows, int columns);
    // A table in exactly this format (borders, padding, column widths...), for a program laying
    // out a page; the one above is the ruled table a user asks for.
    int InsertTable(int rows, int columns, const QTextTableFormat& format);
    int InsertRowBefore();
    int InsertRowAfter();
    int DeleteRow();
    int InsertColumnBefore();
    int InsertColumnAfter();
    int DeleteColumn();
    // Merges the selected cells into one, or splits the merged cell at the caret.
    int MergeTable();
    int SplitTable();
    int EqualRowHeights();
    int EqualColumnWidths();
    // Merges border, padding, width and alignment into the table's format.
    int SetTableFormat(const QTextTableFormat& format);
    int TableFormatDialog();
    // Turns the selected cells (or the caret's cell) into form cells, whose text stays editable
    // in the fields-only mode, or back.
    int ConvertCell();
    int SetTableReadOnly(bool readOnly);

    // ---- Pictures and objects (positions and sizes in tenths of a millimetre) ----

    // A picture in the line at the caret: chosen in a file dialog, or from a file.
    int InsertPicture();
    int InsertPicture(const QString& file);
    // A picture at a fixed place of the caret's page (the first page of a freshly loaded
    // document); note the order: height before width.
    int InsertPictureFile(int x, int y, const QString& file, int height, int width);
    // A line or rectangle at the caret, following the text, selected; or at a given place of its
    // page.
    int InsertLine();
    int InsertRectangle();
    int InsertLine(int x, int y, int width, int height);
    int InsertRectangle(int x, int y, int width, int height);
    int NameLastObject(const QString& name);
    // Selects the last object of that name.
    int SelectObject(const QString& name);
    // The selected object: locked against the mouse (or unlocked), fixed on its page, behind
    // the text, hung from the text, aligned with the margins.
    int LockObject(bool lock = true);
    // Every object of that name; `lock` non-zero locks.
    int LockObjectByName(const QString& name, int lock);
    int LockAbsolute();
    int SendToBack();
    int SetFollowText(bool follow);
    int AlignObjectLeft();
    int AlignObjectRight();
    int AlignObjectCentre();
    int DeleteObject();
    int ObjectPropertiesDialog();
    std::vector<PageObject> GetObjects() const;

    // ---- Printing ----

    // Prints the active sheet on the printer chosen in PrintSetupDialog (the system's default
    // until then), or only pages fromPage to toPage (counted from 1). Non-zero when there is no
    // printer or printing fails.
    int PrintDocument();
    int PrintDocument(int fromPage, int toPage);
    // Whether PrintDocument has somewhere to print: a printer, or a PDF file chosen in the set-up.
    bool CanPrint();
    // The set-up also offers printing into a PDF file, for workstations without a printer.
    int PrintSetupDialog();
    int PrintPreview();
    // Writes the pages of the active sheet (or pages fromPage to toPage), exactly as printing
    // would, as a PDF file.
    int ExportPdf(const QString& path);
    int ExportPdf(const QString& path, int fromPage, int toPage);
    // Puts the caret at the start of a page (counted from 1), where objects placed at a fixed
    // position then go. Non-zero for a page the sheet does not have.
    int GoToPage(int page);

signals:
    // Before each edit attempt; see the class comment.
    void BeforeEdit(EditRequest* request);
    // Before the editor's own context menu opens.
    void BeforeShowContextMenu(ContextMenuRequest* request);
    // The document now has, or no longer has, unsaved edits.
    void ModifiedChanged(bool modified);
    void ActiveSheetChanged(const QString& name);

private:
    // The operations run at the page view's caret.
    class ViewCaret;
    // The editor's own tests reach its model, controller and view through this.
    friend struct EditorInternals;

    QPrinter& printer();
    void updateTabs();

    EditorDocument* m_document;
    EditController* m_controller;
    EditorView* m_view;
    Ruler* m_horizontalRuler;
    Ruler* m_verticalRuler;
    QTabBar* m_tabs;
    QString m_messageTitle;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<ViewCaret> m_caret;
    std::unique_ptr<EditorOperations> m_operations;
};
