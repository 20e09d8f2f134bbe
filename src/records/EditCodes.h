#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// What the editor toolbar's boxes and a few editing commands pass to the editor.
namespace EditCodes {

// The font-size box's items in their order: the Chinese named sizes first, then point sizes.
QStringList fontSizeItems();
// The value for the editor: named sizes as their codes ("小四" -8), numbers as points; nothing
// for any other text.
std::optional<int> fontSizeValue(const QString& text);

// The zoom box: percentages, or "页宽" 2, "双页" 3, "整页" 4; nothing for any other text.
std::optional<int> zoomValue(const QString& text);

// The heading of a ward-round note: the date and time to the minute, seven blanks, the
// operator's name and title, and "查房记录".
QString wardRoundHeading(const QDateTime& now, const QString& operatorName, const QString& title);

} // namespace EditCodes
