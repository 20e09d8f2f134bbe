#include "records/SaveRules.h"

#include "records/TraceRules.h"

namespace SaveRules {

namespace {

bool level(const QString& text, int* out)
{
    bool ok = false;
    *out = text.trimmed().toInt(&ok);
    return ok;
}

Plan refuse(const QString& message)
{
    return {Plan::Kind::Refuse, message, false, false};
}

} // namespace

Plan plan(const Facts& f)
{
    const QString mode = TraceRules::normalizeMode(f.mode);
    // Modes 1 to 6 let a long enough record of a limited type be saved late without asking;
    // mode 7 always asks.
    const bool askLate7 = f.late;
    const bool askLate = f.late && !(f.limit == QLatin1String("1") && f.plainLength > 100);
    const Plan::Kind own = f.author ? Plan::Kind::AuthorSave : Plan::Kind::SuperiorSave;

    if (mode == QLatin1String("2"))
        return {own, {}, askLate, !f.late && !f.author};
    if (mode == QLatin1String("4"))
        return {own, {}, askLate, false};
    if (mode == QLatin1String("3"))
        return f.author ? Plan{Plan::Kind::AuthorSave, {}, askLate, false} : refuse(PrivateNoRight);
    if (mode == QLatin1String("7") && f.submitFlag != QLatin1String("1"))
        return {own, {}, askLate7, false};

    const bool ranked = mode == QLatin1String("1") || mode == QLatin1String("5") ||
                        mode == QLatin1String("6") || mode == QLatin1String("7");
    if (!ranked)
        return {};
    int ownLevel = 0, doctorLevel = 0;
    if (!level(f.ownLevel, &ownLevel))
        return refuse(QStringLiteral("您的级别未设置或不是数字，不能保存此病历，请与管理员联系。"));
    if (!level(f.doctorLevel, &doctorLevel))
        return refuse(
            QStringLiteral("找不到主治医师在本科室的级别，不能保存此病历，请与管理员联系。"));
    if (mode == QLatin1String("7")) // submitted: only superiors
        return ownLevel > doctorLevel ? Plan{Plan::Kind::SuperiorSave, {}, askLate7, false}
                                      : refuse(NoRight);
    if (ownLevel > doctorLevel)
        return {Plan::Kind::SuperiorSave, {}, false, false};
    if (ownLevel == doctorLevel && f.author)
        return {Plan::Kind::AuthorSave, {}, askLate, false};
    return refuse(NoRight);
}

} // namespace SaveRules
