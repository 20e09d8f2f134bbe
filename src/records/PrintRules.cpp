/*
 * Decides whether the open record may be printed and what printing records. refusal checks three
 * things in order: a record type is chosen; an operator who is not the main doctor has a higher
 * level unless the trace mode lets anyone print; and the record is saved. markFor turns the trace
 * mode and trace sequence into a Mark that the print window applies after a successful print.
 */
#include "records/PrintRules.h"

#include "core/WorkContext.h"

namespace PrintRules {

using RecordStates::TraceMode;

QString refusal(const WorkContext& ctx)
{
    if (ctx.MedType == WorkContext::NoTypeSelected)
        return QStringLiteral("没有选择病历类型,没有文书需要打印");
    // The main doctor always passes this step. Anyone else needs a level number greater than the
    // main doctor's. For example, doctor 2 with operator 3 passes, while 3 with 3, or 3 with 2, is
    // refused.
    if (ctx.MainDoctor().trimmed() != ctx.Operator.trimmed()) {
        bool okDoctor = false, okOwn = false;
        const int doctor = ctx.MainDoctorLevel.trimmed().toInt(&okDoctor);
        const int own = ctx.OperatorLevel.trimmed().toInt(&okOwn);
        const TraceMode mode = RecordStates::traceMode(ctx.TraceMode);
        const bool anyoneMayPrint = mode == TraceMode::Untraced || mode == TraceMode::AllTraced;
        // Under Untraced or AllTraced the level numbers are parsed but never checked, so missing
        // levels do not block printing.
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
    // The save check comes last, so an unsaved record first reports any permission refusal.
    if (!RecordStates::saved(ctx.SaveFlag))
        return QStringLiteral("请保存后再进行打印操作");
    return {};
}

Mark markFor(TraceMode mode, const QString& traceSeq)
{
    Mark m;
    switch (mode) {
    // With print left false, nothing is printed and nothing is written.
    case TraceMode::None:
    case TraceMode::Unknown:
        return m;
    // These modes print without reading traceSeq, so the generation is left unchanged.
    case TraceMode::Untraced:
    case TraceMode::Private:
        m.print = true;
        m.revisionState = QStringLiteral("未修订中");
        return m;
    case TraceMode::SuperiorsTraced:
        m.contextLastPrinter = true;
        m.revisionState = QStringLiteral("修订中");
        break;
    case TraceMode::AllTraced:
        m.revisionState = QStringLiteral("修订中");
        break;
    case TraceMode::SuperiorsUntraced:
    case TraceMode::TracedAfterCorrection:
    case TraceMode::SubmitForReview:
        m.contextLastPrinter = true;
        break;
    }
    // The remaining modes need a numeric sequence: " 4 " gives newMarkState "5". A non-number
    // returns a fresh Mark that carries only the error, so print stays false.
    bool ok = false;
    const int seq = traceSeq.trimmed().toInt(&ok);
    if (!ok) {
        Mark refused;
        refused.error =
            QStringLiteral("病历的留痕序号“%1”不是数字，不能打印，请与管理员联系。").arg(traceSeq);
        return refused;
    }
    m.print = true;
    m.newMarkState = QString::number(seq + 1);
    return m;
}

} // namespace PrintRules
