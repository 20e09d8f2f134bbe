#pragma once

#include <QString>
#include <Qt>

// What kind of change an edit attempt would make.
enum class EditKind
{
    Typing,      // a key that enters text, Enter and Tab included
    InputMethod, // text committed by an input method
    Delete,      // Backspace, Delete and their word-wise forms
    Paste,
    Drop,
    Cut,
    InsertText, // the InsertText operation
    Command,    // formatting and other commands that change the selection or the caret's place
    Undo,
    Redo,
};

// One edit attempt, shown to the host before anything changes. A handler that calls refuse()
// stops it; the document is then exactly as it was.
class EditRequest
{
public:
    EditRequest(EditKind kind, QString text, int key = 0, Qt::KeyboardModifiers modifiers = {})
        : m_kind(kind), m_text(std::move(text)), m_key(key), m_modifiers(modifiers)
    {}

    EditKind kind() const { return m_kind; }
    // The text the edit would enter (typed, committed, pasted, dropped or inserted); empty for
    // deletions, cuts and undo.
    const QString& text() const { return m_text; }
    // The key for keyboard edits (a Qt::Key), 0 otherwise.
    int key() const { return m_key; }
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

    void refuse() { m_refused = true; }
    bool isRefused() const { return m_refused; }

private:
    EditKind m_kind;
    QString m_text;
    int m_key;
    Qt::KeyboardModifiers m_modifiers;
    bool m_refused = false;
};
