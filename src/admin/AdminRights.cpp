/*
 * A user counts as an administrator when his trimmed office equals Users::InformationOffice or his
 * trimmed name equals MaintenanceTables::Administrator.
 */
#include "admin/AdminRights.h"

#include "data/MaintenanceTables.h"
#include "data/Users.h"

namespace AdminRights {

bool isAdministrator(const QString& office, const QString& userName)
{
    return office.trimmed() == Users::InformationOffice ||
           userName.trimmed() == MaintenanceTables::Administrator;
}

} // namespace AdminRights
