#pragma once

#include "editor/internal/Private.h"

#include "editor/PageObjects.h"
#include "editor/PageSetup.h"

#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextTableFormat>
#include <functional>
#include <vector>

class EditController;
class EditorDocument;
class QDateTime;
class QTextDocument;
class QTextTable;

// The editor's named operations, without a window: a document, its edit controller and a caret.
// DocumentEditor runs them at the caret of its page view and HeadlessDocument at a caret of its
// own, so that a document built either way comes out the same. What each operation does is
// described once, in DocumentEditor.h; results are 0 for success, as there.
class EditorOperations
{
public:
    // Where the operations find the caret and leave it, and what they tell whoever shows the
    // document.
    class Caret
    {
    public:
        virtual ~Caret() = default;
        // The caret and the selection, in the story being edited: the active sheet's text, or its
        // header or footer.
        virtual QTextCursor cursor() const = 0;
        virtual void setCursor(const QTextCursor& cursor) = 0;
        virtual QTextDocument* story() const = 0;
        // The page the caret is on, counted from 0.
        virtual int currentPage() const = 0;
        // The page object picked by the user or by the program; 0 for none.
        virtual int selectedObject() const = 0;
        virtual void selectObject(int id) = 0;
        // An author's colours changed: marks already on show are coloured again.
        virtual void recolourMarks() = 0;
    };

    EditorOperations(EditorDocument* document, EditController* controller, Caret* caret);

    // ---- The document ----

    int LoadFromText(const QString& text);
    QString SaveToText() const;
    QString GetPlainText() const;
    QString GetHeaderFooterText() const;
    QString GetParagraphsContaining(const QString& characters) const;
    int NewDocument();
    int ReplaceAll(const QString& find, const QString& replacement, int options = 0);
    int InsertText(const QString& text);
    QTextCharFormat GetCharFormat(int position) const;

    int DeleteSheet(const QString& name);
    int RenameSheet(const QString& from, const QString& to);
    QString GetActiveSheetName() const;
    int SetActiveSheet(const QString& name);
    QStringList GetSheetNames() const;
    int CopySheet();
    int PasteSheet();

    int SetDocumentMode(int mode);
    int GetDocumentMode() const;
    int MarkField(const QString& name);
    int InsertField(const QString& name, const QString& text);

    int SetRevisionMode(bool on);
    int GetRevisionMode() const;
    int SetUserName(const QString& name);
    QString GetUserName() const;
    int SetRevisionTime(const QDateTime& time);
    int SetRevisionInsertColor(const QString& user, int color);
    int SetRevisionDeleteColor(const QString& user, int color);
    int GetRevisionInsertColor(const QString& user) const;
    int GetRevisionDeleteColor(const QString& user) const;
    QStringList GetRevisionAuthors() const;
    int AcceptAllRevisions();

    int Undo();
    int Redo();
    int ClearUndoHistory();

    void NotifySaved();
    bool IsModified() const;

    // ---- Pages ----

    int GetPageCount() const;
    PageSetup GetPageSetup() const;
    int SetPageSetup(const PageSetup& setup);
    int InsertPageNumber();
    int InsertPageCount();
    int InsertDate();
    int ExportPdf(const QString& path, int fromPage = 0, int toPage = 0);
    int GoToPage(int page);

    // ---- Formatting and the caret ----

    int SetFontName(const QString& family);
    int SetFontSize(double size);
    static double FontSizePoints(double size);
    int SetBold(bool on);
    int SetItalic(bool on);
    int SetUnderline(bool on);
    int SetScript(int script);
    int SetAlignment(int alignment);
    int SetParagraphFormat(const QTextBlockFormat& format);
    int ReplaceParagraphFormat(const QTextBlockFormat& format, const QTextCharFormat& charFormat);
    int SetListStyle(int kind);
    int SetListLevel(int level);
    int GetListStyle() const;
    int GetListLevel() const;
    int InsertParagraphBreak();
    int DeleteSelection();
    int Find(const QString& text, bool matchCase = false);
    int MoveCaret(QTextCursor::MoveOperation operation, int count = 1);
    int MoveCaretToStart();

    // A command at the caret of the story being edited, which keeps the caret it leaves; `name`
    // is what the host sees.
    int atCaret(const QString& name, const std::function<void(QTextCursor&)>& change,
                bool inReadOnlyTables = false);
    // Merges into the selection's character format, or into what is typed next at the caret.
    int mergeCharFormat(const QString& name, const QTextCharFormat& format);

    // ---- Tables ----

    int InsertTable(int rows, int columns);
    int InsertTable(int rows, int columns, const QTextTableFormat& format);
    int InsertRowBefore();
    int InsertRowAfter();
    int DeleteRow();
    int InsertColumnBefore();
    int InsertColumnAfter();
    int DeleteColumn();
    int MergeTable();
    int SplitTable();
    int EqualRowHeights();
    int EqualColumnWidths();
    int SetTableFormat(const QTextTableFormat& format);
    int ConvertCell();
    int SetTableReadOnly(bool readOnly);

    // The table at the caret and the cell rectangle the caret or cell selection covers.
    QTextTable* caretTable(int* row, int* rows, int* column, int* columns) const;
    // A command on the table at the caret, given that rectangle; `change` returns false when
    // there was nothing to do.
    int tableCommand(const QString& name,
                     const std::function<bool(QTextTable*, int, int, int, int)>& change);

    // ---- Pictures and objects ----

    int InsertPicture(const QString& file);
    int InsertPictureFile(int x, int y, const QString& file, int height, int width);
    int InsertLine();
    int InsertRectangle();
    int InsertLine(int x, int y, int width, int height);
    int InsertRectangle(int x, int y, int width, int height);
    int NameLastObject(const QString& name);
    int LockObject(bool lock);
    int LockObjectByName(const QString& name, int lock);
    int LockAbsolute();
    int SendToBack();
    int SetFollowText(bool follow);
    int AlignObjectLeft();
    int AlignObjectRight();
    int AlignObjectCentre();
    int DeleteObject();
    std::vector<PageObject> GetObjects() const;
    // The selected object takes what the user chose for it in the properties dialog, as the
    // command `name`; whether it follows the text changes as the user asked.
    int setObjectProperties(const QString& name, const PageObject& chosen);
    // The user dragged the selected object to a new place; one that follows the text hangs from
    // the line it was dropped at.
    int moveObject(int page, const QRect& box);

private:
    bool editingBody() const;
    // Records a change of the active sheet's objects as one undo step.
    void changeObjects(const std::function<void(std::vector<PageObject>&)>& change);
    int objectCommand(const QString& name,
                      const std::function<void(std::vector<PageObject>&, PageObject&)>& change);
    int insertObject(const PageObject& object);
    int insertAtCaret(const QString& command, PageObject object);

    EditorDocument* m_document;
    EditController* m_controller;
    Caret* m_caret;
};
