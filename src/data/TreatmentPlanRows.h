#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The treatment plans (EH_ClinicProgram): one scrambled text per medicine kind ("西医", "中医"),
// unit and disease.
namespace TreatmentPlanRows {

struct Unit
{
    QString name;
    QStringList diseases;
};

struct Plan
{
    QString kind;    // UnitType
    QString unit;    // UnitName
    QString disease; // JiBingMingCheng
    QString scrambledContent;
};

// The units of a kind with their diseases, both in order.
QList<Unit> units(const QSqlDatabase& db, const QString& kind);
// The scrambled text of a plan; empty when there is no such plan.
std::optional<QString> content(const QSqlDatabase& db, const QString& kind, const QString& unit,
                               const QString& disease);

struct StoreCount
{
    int added = 0;
    int replaced = 0;
};
// Stores the plans in one transaction: a plan of the same kind, unit and disease is replaced.
StoreCount store(const QSqlDatabase& db, const QList<Plan>& plans);
// Stores plans inside the caller's transaction (the demo ward).
void insert(const QSqlDatabase& db, const QList<Plan>& plans);

} // namespace TreatmentPlanRows
