#pragma once

#include "editor/ContextMenuRequest.h"
#include "editor/EditRequest.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class EditController;
class EditorDocument;
class EditorView;
class QTabBar;
class Ruler;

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
    // One empty sheet "sheet1".
    int NewDocument();
    // Replaces every occurrence in the active sheet, tracked when tracking is on. `options`: 0
    // matches case exactly, 1 ignores case. Non-zero only for an empty `find`.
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

    // 0 free editing, 1 read-only, 2 only form fields editable.
    int SetDocumentMode(int mode);
    int GetDocumentMode() const;
    // Marks the selection as a form field, or inserts a new field at the caret.
    int MarkField(const QString& name = QString());
    int InsertField(const QString& name, const QString& text);

    int SetRevisionMode(bool on);
    int GetRevisionMode() const;
    int SetUserName(const QString& name);
    QString GetUserName() const;
    int SetRevisionInsertColor(const QString& user, int color);
    int SetRevisionDeleteColor(const QString& user, int color);
    int AcceptAllRevisions();

    int Undo();
    int Redo();

    void ShowHorizontalRuler(bool show);
    void ShowVerticalRuler(bool show);
    // Captions of the own context menu, one per line: undo, redo, cut, copy, paste, select all.
    // Empty lines keep the current caption.
    void SetContextMenuText(const QString& text);
    // The caption of the editor's own message boxes.
    void SetMessageTitle(const QString& title);
    QString MessageTitle() const { return messageTitle_; }

    // Called after the document was stored: it is no longer modified.
    void NotifySaved();
    bool IsModified() const;

    EditorDocument& document() { return *document_; }
    EditController& controller() { return *controller_; }
    EditorView* view() const { return view_; }

signals:
    // Before each edit attempt; see the class comment.
    void BeforeEdit(EditRequest* request);
    // Before the editor's own context menu opens.
    void BeforeShowContextMenu(ContextMenuRequest* request);
    // The document now has, or no longer has, unsaved edits.
    void ModifiedChanged(bool modified);
    void ActiveSheetChanged(const QString& name);

private:
    void updateTabs();

    EditorDocument* document_;
    EditController* controller_;
    EditorView* view_;
    Ruler* horizontalRuler_;
    Ruler* verticalRuler_;
    QTabBar* tabs_;
    QString messageTitle_;
};
