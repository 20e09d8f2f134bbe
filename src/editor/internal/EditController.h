#pragma once

#include "editor/internal/Private.h"

#include "editor/EditRequest.h"
#include "editor/internal/RevisionEditing.h"

#include <QObject>
#include <QTextCursor>
#include <functional>

class EditorDocument;
class QMimeData;

// Carries out every edit of the active sheet: it shows the attempt to the host first, applies the
// document mode, records revisions when tracking is on and groups undo steps the way a user sees
// them (a typed word, a run of Backspaces, one paste). Views turn input into calls here; they
// never change the text themselves.
class EditController : public QObject
{
    Q_OBJECT
public:
    enum Mode
    {
        FreeMode = 0,
        ReadOnlyMode = 1,
        FieldsOnlyMode = 2,
    };
    // How far a deletion key reaches when nothing is selected.
    enum class Reach
    {
        PreviousCharacter,
        NextCharacter,
        PreviousWord,
        NextWord,
        EndOfParagraph,
    };

    explicit EditController(EditorDocument* document, QObject* parent = nullptr);

    bool setMode(int mode);
    int mode() const { return m_mode; }
    void setTracking(bool on) { m_tracking = on; }
    bool tracking() const { return m_tracking; }
    void setUserName(const QString& name) { m_userName = name; }
    const QString& userName() const { return m_userName; }
    // Revision times come from here; tests put in a fixed clock. An empty one is the real clock.
    void setClock(std::function<QDateTime()> clock);

    // Edits at a cursor of the active sheet. Each returns false when the host or the mode refused
    // it or there was nothing to do; the cursor then is unchanged.
    bool type(QTextCursor& cursor, const QString& text, int key, Qt::KeyboardModifiers modifiers);
    bool commitInput(QTextCursor& cursor, const QString& text);
    bool insertText(QTextCursor& cursor, const QString& text);
    bool insertMimeData(QTextCursor& cursor, const QMimeData* data, EditKind kind);
    bool remove(QTextCursor& cursor, Reach reach, int key, Qt::KeyboardModifiers modifiers);
    // `copy` runs once the cut is allowed, before the selection goes.
    bool cut(QTextCursor& cursor, const std::function<void()>& copy);
    // A change to the selection or at the caret, such as a format; `name` is what the host sees.
    // Refused inside a read-only table unless `inReadOnlyTables` (only for unlocking one).
    bool command(QTextCursor& cursor, const QString& name,
                 const std::function<void(QTextCursor&)>& change, bool inReadOnlyTables = false);
    // Inserts `text` (a field, a picture: an object character) in `format`, replacing the
    // selection, as the command `name`; tracked like typed text.
    bool insertSpecial(QTextCursor& cursor, const QString& name, const QString& text,
                       const QTextCharFormat& format);
    // A change to the sheet beyond its text (objects, page set-up) at the user's command: shown
    // to the host, refused in the read-only and fields-only modes. `change` records its own undo
    // step.
    bool documentCommand(const QString& name, const std::function<void()>& change);
    bool undo(QTextCursor& cursor, bool byUser);
    bool redo(QTextCursor& cursor, bool byUser);

    // Whole-document operations of the program itself: no host check, any mode.
    int replaceAll(const QString& find, const QString& replacement, Qt::CaseSensitivity cs);
    void acceptAll();

    // Ends the current undo group, so the next edit starts a step of its own.
    void breakGroup() { m_group = {}; }

    // The user and time edits are made under now, and whether they are tracked.
    EditAuthor author();

signals:
    void beforeEdit(EditRequest* request);

private:
    struct Group
    {
        QTextDocument* text = nullptr;
        EditKind kind = EditKind::Command;
        int key = 0;
        int position = -1;
        bool endsWithSpace = false;
    };

    bool ask(EditRequest& request);
    bool mayInsertAt(const QTextCursor& cursor, QTextCharFormat& base) const;
    bool mayRemove(QTextDocument* text, int from, int to) const;
    bool mayEditCursor(const QTextCursor& cursor) const;
    int replaceIn(QTextDocument* text, const QString& find, const QString& replacement,
                  Qt::CaseSensitivity cs);
    bool replaceSelectionWith(QTextCursor& cursor, const QString& text, EditKind kind, bool join);
    void open(QTextCursor& cursor, bool join);

    EditorDocument* m_document;
    int m_mode = FreeMode;
    bool m_tracking = false;
    QString m_userName;
    std::function<QDateTime()> m_clock;
    Group m_group;
};
