/*
 * Maps a search condition text to a kind of search, pads typed in-hospital numbers, and returns
 * the index of the first patient that matches. A bed search first looks up the number that holds
 * the bed.
 */
#include "patients/PatientLocator.h"

namespace PatientLocator {

By fromCondition(const QString& condition)
{
    if (condition == QStringLiteral("姓名"))
        return By::Name;
    if (condition == QStringLiteral("床号"))
        return By::Bed;
    // Any other text, 住院号 included, searches by number.
    return By::PatId;
}

QString prepareValue(const PatIdRules& rules, By by, const QString& value)
{
    return by == By::PatId ? rules.pad(value) : value;
}

int find(const QList<PatientTree::Patient>& patients, By by, const QString& value,
         const std::function<QString(const QString&)>& bedLookup)
{
    QString patId = value;
    if (by == By::Bed) {
        // With no lookup, or an empty result, -1 comes back without a scan.
        patId = bedLookup ? bedLookup(value) : QString();
        if (patId.isEmpty())
            return -1;
    }
    for (int i = 0; i < patients.size(); ++i) {
        const PatientTree::Patient& p = patients[i];
        if (by == By::Name ? p.PatName == value : p.PatId == patId)
            return i;
    }
    return -1;
}

} // namespace PatientLocator
