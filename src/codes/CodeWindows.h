#pragma once

#include "core/MainWindowCommands.h"

#include <QSqlDatabase>

class DocumentEditor;
class QWidget;

// The disease-code command of the main window.
namespace CodeWindows {

// Enables "疾病编码"; a chosen code goes into the record open in `editor`, through the editor's
// edit check like any typing.
void connect(MainWindowCommands& window, QSqlDatabase db, DocumentEditor& editor, QWidget* parent);

} // namespace CodeWindows
