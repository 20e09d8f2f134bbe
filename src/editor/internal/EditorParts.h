#pragma once

#include "editor/internal/Internals.h"

class DocumentEditor;
class EditController;
class EditorDocument;
class EditorView;

// The parts a DocumentEditor is made of, for the editor's own tests and benchmarks: they type into
// the page view and look into the document model and the edit controller. Everything else goes
// through the editor's named operations.
struct EditorParts
{
    static EditorDocument& document(DocumentEditor& editor);
    static EditController& controller(DocumentEditor& editor);
    static EditorView* view(DocumentEditor& editor);
};
