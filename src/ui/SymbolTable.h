#pragma once

#include <QStringList>

// The symbols offered for insertion, in three groups of a fixed order. An empty entry leaves its
// cell blank.
namespace SymbolTable {

QStringList signs(); // 80: relations, shapes, brackets, arrows, units
QStringList
numbers();           // 80: Chinese capital numerals, Roman numerals, circled and bracketed numbers
QStringList greek(); // 70: Greek letters and vertical punctuation

} // namespace SymbolTable
