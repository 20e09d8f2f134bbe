/*
 * Converts the hospital name between its stored form, which lacks the final 院, and the shown or
 * typed form, which ends in 院. save trims the input, refuses empty input or a lone 院, requires 院
 * at the end, and writes the name with that character chopped off. message turns each outcome into
 * dialog text.
 */
#include "admin/HospitalName.h"

#include "core/LocalConfig.h"

namespace {
const QString Final = QStringLiteral("院");
}

namespace HospitalName {

QString shown(const QString& stored)
{
    // Nothing stored is shown as nothing, not as a lone "院".
    if (stored.isEmpty() || stored.endsWith(Final))
        return stored;
    return stored + Final;
}

QString shown()
{
    return shown(LocalConfig::hospitalName());
}

Outcome save(const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty() || name == Final)
        return Outcome::Empty;
    if (!name.endsWith(Final))
        return Outcome::NoFinalCharacter;
    // For example, " 人民医院 " is trimmed, passes the ending check and is stored as 人民医; shown() then
    // adds 院 back.
    return LocalConfig::setHospitalName(name.chopped(1)) ? Outcome::Saved : Outcome::WriteFailed;
}

QString message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Saved:
        return QStringLiteral("医院名称修改成功");
    case Outcome::Empty:
        return QStringLiteral("请输入医院名称！");
    case Outcome::NoFinalCharacter:
        return QStringLiteral("医院名称应以“院”字结尾,请重新录入！");
    case Outcome::WriteFailed:
        // WriteFailed, and any value outside the enum, falls through to the failure text.
        break;
    }
    return QStringLiteral("医院名称修改失败");
}

} // namespace HospitalName
