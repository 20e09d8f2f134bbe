#pragma once

#include "editor/internal/Private.h"

#include <QFont>
#include <QString>
#include <QTextListFormat>

class QTextBlock;

// Bulleted and numbered lists: the kinds a user can choose, the list formats behind them, and the
// marker each item shows. A list is a QTextList; each level of nesting is a list of its own whose
// format's indent is the level (1 for the outermost).
namespace ListMarkers {

// The kinds of list the list command offers, as its argument.
enum Kind
{
    NoList = 0,
    Bullet = 1,       // ●, ○ and ■ by level
    Decimal = 2,      // 1.
    DecimalParen = 3, // （1）
    Chinese = 4,      // 一、
    ChineseParen = 5, // （一）
};
constexpr int MaxLevel = 9;

QTextListFormat formatFor(Kind kind, int level);
// The kind a list format stands for; lists of other styles (pasted letters or Roman numerals)
// count as Decimal.
Kind kindOf(const QTextListFormat& format);
int levelOf(const QTextListFormat& format);

// The marker of a paragraph that is a list item ("3.", "（二）", "●"); empty for other paragraphs.
QString markerText(const QTextBlock& block);
// The widest marker the list is likely to show, for the room its items leave before their text.
QString widestMarker(const QTextListFormat& format);
// 1 → 一, 12 → 十二, 105 → 一百零五; digits from 10000 on.
QString chineseNumber(int n);

} // namespace ListMarkers
