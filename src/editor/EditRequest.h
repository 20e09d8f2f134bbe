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
        : kind_(kind), text_(std::move(text)), key_(key), modifiers_(modifiers)
    {}

    EditKind kind() const { return kind_; }
    // The text the edit would enter (typed, committed, pasted, dropped or inserted); empty for
    // deletions, cuts and undo.
    const QString& text() const { return text_; }
    // The key for keyboard edits (a Qt::Key), 0 otherwise.
    int key() const { return key_; }
    Qt::KeyboardModifiers modifiers() const { return modifiers_; }

    void refuse() { refused_ = true; }
    bool isRefused() const { return refused_; }

private:
    EditKind kind_;
    QString text_;
    int key_;
    Qt::KeyboardModifiers modifiers_;
    bool refused_ = false;
};
