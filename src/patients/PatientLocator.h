#pragma once

#include "data/PatientTree.h"
#include "data/SystemParams.h"

#include <functional>

// Finds a patient of the tree by in-hospital number, name or bed label.
namespace PatientLocator {

enum class By
{
    PatId,
    Name,
    Bed
};

By fromCondition(const QString& condition); // "住院号", "姓名", "床号"

// What Enter in the value box makes of the typed value: a number is padded to the fixed length.
QString prepareValue(const PatIdRules& rules, By by, const QString& value);

// The index of the first matching patient in tree order, or -1. bedLookup turns a bed label into
// the in-hospital number that holds it (empty when none).
int find(const QList<PatientTree::Patient>& patients, By by, const QString& value,
         const std::function<QString(const QString&)>& bedLookup);

} // namespace PatientLocator
