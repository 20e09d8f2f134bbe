#pragma once

#include "data/MaintenanceTables.h"
#include "ui/PickList.h"

#include <QList>
#include <QString>

// The eight entries of the system-maintenance window, in the order the list shows them, with what
// each sets on the grid, and the checks a batch passes before it is written.
struct MaintenanceEntry
{
    MaintenanceTables::Entry entry;
    QString caption;
    QList<int> widths; // pixels per column; empty: fitted to the contents
    QList<int> readOnlyColumns;
    QStringList note; // the lines shown under the grid; empty: no note
    struct Required
    {
        int column;
        QString title;
    };
    QList<Required> required; // columns no row may leave empty
};

namespace MaintenanceEntries {

const QList<MaintenanceEntry>& all();
const MaintenanceEntry& of(MaintenanceTables::Entry entry);

// 级别 of the users: a title shown, a level stored; both 主任医师 and 副主任医师 store 9.
PickList levels();
// 显示 of the record types.
PickList showFlags();
// 留痕类型 of the record types: the modes 1 to 6 and the submission mode 7.
PickList traceModes();
// 值 of the first row of 系统设置: 是 or 否, other text still allowed.
PickList yesNo();

// Why the batch may not be written, empty when it may. Record-type numbers typed as text are
// turned into integers.
QString check(MaintenanceTables::Entry entry, MaintenanceTables::Batch& batch);

} // namespace MaintenanceEntries
