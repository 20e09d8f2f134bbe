#pragma once

#include "data/OrderSheets.h"
#include "data/SystemParams.h"

#include <QString>

// The checks of the order-sheet window, apart from the window.
namespace OrderSheetRules {

// The typed number, trimmed and padded with "0" in front to the fixed length when numbers have
// one (nothing is added while no length was loaded).
QString padPatId(const QString& typed, const PatIdRules& rules);

// What to tell the user instead of asking for the sheet; empty when the inputs can be sent. The
// procedures take at most 10 and 25 characters: a longer text is refused rather than cut short,
// because a number cut to ten characters could be another patient's.
QString checkInputs(const QString& patId, const QString& inDate);

// What to tell the user when the order database has no admission of that number at all.
QString noAdmissionsMessage(const QString& patId);

// What to tell the user when the order database holds no orders of that kind for the admission.
QString noOrdersMessage(OrderSheets::Kind kind);

// "长期医嘱单" or "临时医嘱单".
QString sheetTitle(OrderSheets::Kind kind);

} // namespace OrderSheetRules
