/*
 * Implements the change and deletion rules on top of a shared lookUp, which pads the typed number
 * and loads that number's latest admission. Results carry notices and flags instead of showing
 * anything. The windows keep the LoadedAdmission they receive and pass it back to save or remove.
 * Both refuse to act when the number in the form no longer matches the one that was loaded.
 */
#include "patients/PatientEditing.h"

#include "core/DateTimeText.h"
#include "core/DbError.h"
#include "patients/PatientRules.h"

namespace {

const QString kNotFound = QStringLiteral("无此病人信息！！！");
const QString kWrongNumber = QStringLiteral("住院号不正确！");

// If nothing is found, the result carries a warning, an emptied number and the clear flag, so the
// window can empty its field and keep the focus there.
AdmissionLookup lookUp(const QSqlDatabase& db, const PatIdRules& rules, const QString& typed)
{
    AdmissionLookup l;
    l.number = rules.pad(typed.trimmed());
    l.loaded = latestAdmission(db, l.number);
    if (!l.loaded) {
        l.notices << Notice::warn(kNotFound);
        l.number.clear();
        l.clear = true;
    }
    return l;
}

} // namespace

std::optional<LoadedAdmission> latestAdmission(const QSqlDatabase& db, const QString& number)
{
    const QList<PatientRows::Admission> all = PatientRows::admissions(db, number);
    if (all.isEmpty())
        return std::nullopt;
    // The last entry of the list is taken as the latest admission, just as Archiving does.
    return LoadedAdmission{number, all.last().patNo, all.last().data};
}

PatientChange::PatientChange(QSqlDatabase db, const PatIdRules& rules, const QString& operatorName)
    : m_db(std::move(db)), m_rules(rules), m_operator(operatorName.trimmed())
{}

AdmissionLookup PatientChange::load(const QString& typed) const
{
    // An empty field warns without running a query. Deletion's load, by contrast, stays silent.
    if (typed.trimmed().isEmpty()) {
        AdmissionLookup l;
        l.notices << Notice::warn(QStringLiteral("请输入住院号！！！"));
        return l;
    }
    return lookUp(m_db, m_rules, typed);
}

std::optional<int> PatientChange::ageFromBirthDate(const QString& maskText, const QDate& today)
{
    const QDate birth = QDate::fromString(maskText.trimmed(), DateTimeText::DateFormat);
    // An invalid date, or one later than today, gives nullopt instead of a negative age.
    if (!birth.isValid() || birth > today)
        return std::nullopt;
    return PatientAge::years(birth, today);
}

PatientChange::Saved PatientChange::save(const PatientData& form,
                                         const std::optional<LoadedAdmission>& loaded) const
{
    Saved s;
    // All checks below use the trimmed copy, but the warnings quote the text exactly as the user
    // typed it.
    PatientData data = form.trimmed();
    if (data[PatientField::PatId].isEmpty() || data[PatientField::PatName].isEmpty() ||
        data[PatientField::MedOffice].isEmpty() || data[PatientField::MainDoctor].isEmpty()) {
        s.notices << Notice::info(QStringLiteral(
            "病人信息不全,请重新录入！\r请检查<住院号,姓名,住院科室，主治医师>是否已经录入"));
        s.focusNumber = true;
        return s;
    }
    // This refuses a number edited after loading; the check uses the padded number stored in
    // `loaded`.
    if (!loaded || data[PatientField::PatId] != loaded->number) {
        s.notices << Notice::info(kWrongNumber);
        return s;
    }
    const QString failed = QStringLiteral("病人信息修改失败 ！");
    // The stored dates must be dates: a blank or half-typed mask is refused, not stored.
    const QDate birth = QDate::fromString(data[PatientField::Birthdate], DateTimeText::DateFormat);
    if (!birth.isValid()) {
        s.notices << Notice::warn(QStringLiteral("出生日期“%1”不是有效的日期，请按“年-月-日”输入！")
                                      .arg(form[PatientField::Birthdate]))
                  << Notice::info(failed);
        return s;
    }
    // The format has no seconds field, so the parsed time has zero seconds.
    const QDateTime inDate =
        QDateTime::fromString(data[PatientField::InDate], QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!inDate.isValid()) {
        s.notices << Notice::warn(QStringLiteral("入院时间“%1”不是有效的时间！")
                                      .arg(form[PatientField::InDate]))
                  << Notice::info(failed);
        return s;
    }
    // The dates are re-formatted through DateTimeText, so what gets stored is its canonical text,
    // not the mask text.
    data[PatientField::Birthdate] = DateTimeText::formatDate(birth);
    data[PatientField::InDate] = DateTimeText::format(inDate);
    try {
        // A false return from change and a thrown DbError both end with the failure notice; a
        // DbError also adds its own text before it.
        if (!PatientRows::change(m_db, loaded->patNo, data, DateTimeText::now(), m_operator)) {
            s.notices << Notice::info(failed);
            return s;
        }
    } catch (const DbError& e) {
        s.notices << Notice::error(e.text()) << Notice::info(failed);
        return s;
    }
    s.stored = true;
    s.notices << Notice::info(QStringLiteral("档案修改成功！"));
    return s;
}

RegistrationDeletion::RegistrationDeletion(QSqlDatabase db, const PatIdRules& rules,
                                           const QString& operatorName)
    : m_db(std::move(db)), m_rules(rules), m_operator(operatorName.trimmed())
{}

AdmissionLookup RegistrationDeletion::load(const QString& typed) const
{
    // An empty field returns a default lookup: nothing loaded, no notices, and clear left false.
    if (typed.trimmed().isEmpty())
        return {};
    return lookUp(m_db, m_rules, typed);
}

RegistrationDeletion::Deleted
RegistrationDeletion::remove(const QString& typed,
                             const std::optional<LoadedAdmission>& loaded) const
{
    Deleted d;
    if (!loaded || typed.trimmed() != loaded->number) {
        d.notices << Notice::info(kWrongNumber);
        return d;
    }
    const QString doctor = loaded->data[PatientField::MainDoctor];
    // The loaded doctor must exactly match the trimmed operator name. The refusal notice names the
    // doctor who holds the right.
    if (doctor != m_operator) {
        d.notices << Notice::info(QStringLiteral("您无权删除此病人的病历！\r<") + doctor +
                                  QStringLiteral(">") + QStringLiteral("有删除该病历资料的权限"));
        return d;
    }
    // If this throws a DbError, remove exits before `deleted` is set or the success notice is
    // added.
    PatientRows::markDeleted(m_db, loaded->number);
    d.deleted = true;
    d.notices << Notice::info(QStringLiteral("删除成功！"));
    return d;
}
