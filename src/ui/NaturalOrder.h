#pragma once

#include <QVariant>

// Orders two stored cell values the way a reader expects: numbers by value (also when the
// database hands them over as text), dates and times chronologically, text by Chinese collation
// with runs of digits compared as numbers ("2床" before "10床"). Empty values come first.
// Returns <0, 0 or >0.
int compareNaturally(const QVariant& left, const QVariant& right);
