#pragma once

#include <QString>

// Who administers the ward's tables and passwords: the users of 信息科 and the administrator
// "Manager". Anybody else could otherwise raise his own level or change who may edit whose
// records.
namespace AdminRights {

bool isAdministrator(const QString& office, const QString& userName);

inline const QString MaintenanceRefused =
    QStringLiteral("您无权进行系统设置,信息科操作员有此权限！");
inline const QString SetPasswordRefused = QStringLiteral("您无权设置密码,信息科操作员有此权限！");

} // namespace AdminRights
