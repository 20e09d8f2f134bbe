#pragma once

#include "editor/internal/Private.h"

#include "editor/PageObjects.h"
#include "editor/PageSetup.h"

#include <vector>

class SheetText;

// Changes to a sheet beyond its text, each recorded on the sheet's undo stack, so that Undo takes
// back an inserted object or a new paper size the way it takes back typing.
namespace SheetUndo {

void setObjects(SheetText& sheet, std::vector<PageObject> objects);
void setPageSetup(SheetText& sheet, const PageSetup& setup);

} // namespace SheetUndo
