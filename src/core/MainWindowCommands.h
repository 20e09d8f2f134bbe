#pragma once

#include <QString>

// The few things other windows ask of the main window. Windows receive this interface, never the
// main window itself, so that feature folders do not depend on each other.
class MainWindowCommands
{
public:
    virtual ~MainWindowCommands() = default;
    // Builds the patient tree again and re-selects the patient that was selected.
    virtual void rebuildPatientTree() = 0;
    // Selects and expands the tree node whose text equals nodeText.
    virtual void selectNode(const QString& nodeText) = 0;
};
