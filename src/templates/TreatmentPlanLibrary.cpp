#include "templates/TreatmentPlanLibrary.h"

#include "core/Messages.h"
#include "core/ScramblerKeys.h"
#include "core/WorkContext.h"
#include "data/MaintenanceTables.h"
#include "data/Users.h"
#include "templates/ScrambledText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// A plan file's text, or a reason it cannot be one.
std::optional<QString> planText(const QString& file, QString* problem)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("无法打开");
        return std::nullopt;
    }
    // The whole file is decoded in one call, so hasError afterwards reports an invalid UTF-8
    // sequence anywhere in it.
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(f.readAll());
    if (decode.hasError()) {
        *problem = QStringLiteral("不是 UTF-8 编码的文本");
        return std::nullopt;
    }
    // Windows line ends become "\n", so every stored plan uses one line-end form.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A file of only blanks counts as empty; the text itself is kept untrimmed.
    if (text.trimmed().isEmpty()) {
        *problem = QStringLiteral("内容为空");
        return std::nullopt;
    }
    return text;
}

} // namespace

TreatmentPlanLibrary::TreatmentPlanLibrary(QSqlDatabase db, const WorkContext& ctx)
    : m_db(std::move(db)), m_ctx(ctx)
{}

// An empty result means the database call failed; an empty list means the kind has no units.
std::optional<QList<TreatmentPlanRows::Unit>> TreatmentPlanLibrary::units(const QString& kind) const
{
    return Messages::catchDbError([&] { return TreatmentPlanRows::units(m_db, kind); });
}

// scramble and unscramble share the treatment-plan key, so text stored by importFolder is read
// back by plan() with the same key.
QString TreatmentPlanLibrary::scramble(const QString& text)
{
    return ScrambledText::store(text, ScramblerKeys::treatmentPlans());
}

std::optional<QString> TreatmentPlanLibrary::unscramble(const QString& stored)
{
    return ScrambledText::read(stored, ScramblerKeys::treatmentPlans());
}

std::optional<QString> TreatmentPlanLibrary::plan(const QString& kind, const QString& unit,
                                                  const QString& disease) const
{
    // stored is a nested optional: the outer one is empty on a database error, the inner one when
    // no row matches this kind, unit and disease.
    const auto stored = Messages::catchDbError(
        [&] { return TreatmentPlanRows::content(m_db, kind, unit, disease); });
    if (!stored)
        return std::nullopt;
    if (!*stored) {
        Messages::info(QStringLiteral("找不到此诊疗方案，可能已被删除。"));
        return std::nullopt;
    }
    // unscramble yields nothing when the stored text cannot be read back with the key.
    auto text = unscramble(**stored);
    if (!text)
        Messages::warn(QStringLiteral("此诊疗方案的内容无法读取，可能已经损坏。"));
    return text;
}

TreatmentPlanLibrary::Folder TreatmentPlanLibrary::readFolder(const QString& path)
{
    Folder out;
    const QDir root(path);
    // Only the two folders named by kinds() are looked at; anything else directly under the root
    // is ignored, and a missing kind folder is skipped.
    for (const QString& kind : kinds()) {
        const QDir kindDir(root.filePath(kind));
        if (!kindDir.exists())
            continue;
        const QStringList unitDirs =
            kindDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& unit : unitDirs) {
            const QDir unitDir(kindDir.filePath(unit));
            // Only *.txt files directly in a unit folder are read, in name order; deeper folders
            // are not looked at.
            const QStringList files =
                unitDir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
            for (const QString& name : files) {
                const QString file = unitDir.filePath(name);
                // The file's place relative to the root, used in problem lines, e.g.
                // "西医/内科/感冒.txt".
                const QString shown = kind + QLatin1Char('/') + unit + QLatin1Char('/') + name;
                // completeBaseName drops only the last suffix, so "a.b.txt" gives the disease
                // "a.b".
                const QString disease = QFileInfo(name).completeBaseName().trimmed();
                QString problem;
                std::optional<QString> text;
                // Empty names are caught before the file is opened, so such a file is never read.
                if (unit.trimmed().isEmpty() || disease.isEmpty())
                    problem = QStringLiteral("科室或疾病名称为空");
                else
                    text = planText(file, &problem);
                if (!text) {
                    out.problems << shown + QStringLiteral("：") + problem;
                    continue;
                }
                // The unit is stored trimmed, while the folder path above keeps its untrimmed
                // name.
                out.plans.append({kind, unit.trimmed(), disease, *text});
            }
        }
    }
    return out;
}

bool TreatmentPlanLibrary::mayImport() const
{
    // The people who administer the ward's tables: the users of 信息科 and the administrator.
    return m_ctx.OperatorOffice.trimmed() == Users::InformationOffice ||
           m_ctx.Operator.trimmed() == MaintenanceTables::Administrator;
}

bool TreatmentPlanLibrary::importFolder(const QString& path) const
{
    // Checked first, so a refused operator's folder is never read.
    if (!mayImport()) {
        Messages::info(QStringLiteral("您无权导入诊疗方案,信息科操作员有此权限！"));
        return false;
    }
    Folder folder = readFolder(path);
    // One bad file stops the whole import, so the database never holds half a folder.
    if (!folder.problems.isEmpty()) {
        Messages::warn(QStringLiteral("以下文件不能导入，未导入任何诊疗方案：\n") +
                       folder.problems.join(QLatin1Char('\n')));
        return false;
    }
    if (folder.plans.isEmpty()) {
        Messages::info(QStringLiteral("文件夹中没有诊疗方案。方案应按“西医/科室/疾病名称.txt”"
                                      "或“中医/科室/疾病名称.txt”存放，UTF-8 编码。"));
        return false;
    }
    QList<TreatmentPlanRows::Plan> plans;
    for (const PlanFile& p : folder.plans)
        plans.append({p.kind, p.unit, p.disease, scramble(p.text)});
    // store reports how many plans were new and how many replaced one of the same kind, unit and
    // disease; e.g. 5 plans of which 2 existed give 3 added and 2 replaced, shown as 5 in all.
    const auto count =
        Messages::catchDbError([&] { return TreatmentPlanRows::store(m_db, plans); });
    if (!count)
        return false;
    Messages::info(QStringLiteral("已导入诊疗方案 %1 个（新增 %2 个，替换 %3 个）。")
                       .arg(count->added + count->replaced)
                       .arg(count->added)
                       .arg(count->replaced));
    return true;
}
