#pragma once

#include "data/SystemParams.h"

#include <QSqlDatabase>
#include <QString>

// Saves the registration, change, transfer and un-archiving windows into `out`.
void savePatientWindows(const QSqlDatabase& db, const PatIdRules& rules, const QString& out);
