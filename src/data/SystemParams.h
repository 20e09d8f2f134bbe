#pragma once

#include <QSqlDatabase>
#include <QString>

// The installation's switches, one row of EH_System per parameter (name in Type, value in
// Parameter).
namespace SystemParams {

inline const QString FixedPatIdLength = QStringLiteral("限定住院号长度");
inline const QString AutoPatId = QStringLiteral("是否自动生成住院号");
inline const QString CurrentPatId = QStringLiteral("当前住院号");
inline const QString RestrictTransferDoctor = QStringLiteral("是否限制转科医师");
inline const QString DeleteRecordType = QStringLiteral("删除病历类型");

// The Parameter of the first row with that Type, as stored (untrimmed); empty when there is none.
QString raw(const QSqlDatabase& db, const QString& type);
// The same, trimmed.
QString value(const QSqlDatabase& db, const QString& type);
// True when the trimmed value is "是".
bool isOn(const QSqlDatabase& db, const QString& type);

} // namespace SystemParams

// The rule on the length of in-hospital numbers, read once at start.
struct PatIdRules
{
    QString PatIdLimit = QStringLiteral("否"); // "是" when numbers have a fixed length
    int PatIdLen = 0;                          // meaningful only when PatIdLimit is "是"

    static PatIdRules load(const QSqlDatabase& db);

    bool limited() const { return PatIdLimit == QStringLiteral("是"); }
    // Puts "0" in front until the number has at least PatIdLen characters; longer numbers stay.
    QString pad(const QString& patId) const;
    // In-hospital numbers consist of letters and digits only.
    static bool isAllowedChar(QChar c);
    static bool isValid(const QString& patId);
};
