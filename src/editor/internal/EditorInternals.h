#pragma once

#include "editor/internal/Private.h"

class DocumentEditor;
class EditController;
class EditorDocument;
class EditorView;

// What a DocumentEditor is made of, for the editor's own tests and benchmarks: they type into
// the page view and look into the document model and the edit controller. Everything else goes
// through the editor's named operations.
struct EditorInternals
{
    static EditorDocument& document(DocumentEditor& editor);
    static EditController& controller(DocumentEditor& editor);
    static EditorView* view(DocumentEditor& editor);
};
