#include "records/PrintRules.h"

#include "core/WorkContext.h"
#include "records/TraceRules.h"

namespace PrintRules {

QString refusal(const WorkContext& ctx)
{
    if (ctx.MedType == WorkContext::NoTypeSelected)
        return QStringLiteral("没有选择病历类型,没有文书需要打印");
    if (ctx.MainDoctor().trimmed() != ctx.Operator.trimmed()) {
        bool okDoctor = false, okOwn = false;
        const int doctor = ctx.MainDoctorLevel.trimmed().toInt(&okDoctor);
        const int own = ctx.OperatorLevel.trimmed().toInt(&okOwn);
        const QString mode = TraceRules::normalizeMode(ctx.TraceMode);
        const bool anyoneMayPrint = mode == QLatin1String("2") || mode == QLatin1String("4");
        if (!anyoneMayPrint) {
            if (!okOwn)
                return QStringLiteral("您的级别未设置或不是数字，不能打印此病历，请与管理员联系。");
            if (!okDoctor)
                return QStringLiteral(
                    "找不到主治医师在本科室的级别，不能打印此病历，请与管理员联系。");
            if (doctor >= own)
                return QStringLiteral("您无权打印此病历!");
        }
    }
    if (ctx.SaveFlag != QStringLiteral("已保存"))
        return QStringLiteral("请保存后再进行打印操作");
    return {};
}

Mark markFor(const QString& traceMode, const QString& traceSeq)
{
    Mark m;
    const QString mode = TraceRules::normalizeMode(traceMode);
    const bool known = mode.size() == 1 && mode >= QLatin1String("1") && mode <= QLatin1String("7");
    if (!known)
        return m;
    m.print = true;
    if (mode == QLatin1String("2") || mode == QLatin1String("3")) {
        m.revisionState = QStringLiteral("未修订中");
        return m;
    }
    bool ok = false;
    const int seq = traceSeq.trimmed().toInt(&ok);
    if (!ok) {
        m.print = false;
        m.error =
            QStringLiteral("病历的留痕序号“%1”不是数字，不能打印，请与管理员联系。").arg(traceSeq);
        return m;
    }
    m.newMarkState = QString::number(seq + 1);
    if (mode == QLatin1String("1")) {
        m.contextLastPrinter = true;
        m.revisionState = QStringLiteral("修订中");
    } else if (mode == QLatin1String("4")) {
        m.revisionState = QStringLiteral("修订中");
    } else {
        m.contextLastPrinter = true;
    }
    return m;
}

} // namespace PrintRules
