#include "codes/CodeWindows.h"

#include "codes/DiseaseCodeWindow.h"
#include "editor/DocumentEditor.h"

namespace CodeWindows {

void connect(MainWindowCommands& window, QSqlDatabase db, DocumentEditor& editor, QWidget* parent)
{
    window.onCommand(Command::DiseaseCodes, [db, &editor, parent] {
        // The editor asks the open record whether the text may go in, exactly as for a key; a
        // refusal (no record open, no right to change it) leaves the document as it was.
        DiseaseCodeWindow w(
            db,
            [&editor](const QString& text) {
                return editor.isVisible() && editor.InsertText(text) == 0;
            },
            parent);
        w.exec();
    });
}

} // namespace CodeWindows
