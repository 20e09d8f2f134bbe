/*
 * Turns the registration window's inputs into checked results: open() picks the numbering mode and
 * proposes the next number, confirmNumber() checks a typed number, and save() completes the form
 * and stores the admission. Each returns a plain struct of flags, the number to show, the field to
 * focus and notices, and leaves all widget work to the caller. The database is reached through
 * SystemParams and PatientRows. Automatic numbers come from PatientNumbers::next with the same
 * PatIdRules in open() and in save().
 */
#include "patients/PatientRegistration.h"

#include "core/DateTimeText.h"
#include "core/DbError.h"
#include "data/PatientTree.h"
#include "patients/PatientRules.h"

namespace {

// Stored instead of any birth date that does not parse in DateTimeText::DateFormat, an empty one
// included.
const QString kDefaultBirthDate = QStringLiteral("1980-10-01");

QString incompleteMessage()
{
    return QStringLiteral(
        "病人信息不全,请重新录入！\r请检查<住院号,姓名,住院科室，主治医师>是否已经录入");
}

} // namespace

// Operator and office are trimmed once here, and save() writes them into every admission as the
// attending doctor and the department.
PatientRegistration::PatientRegistration(QSqlDatabase db, const PatIdRules& rules,
                                         const QString& operatorName, const QString& office)
    : m_db(std::move(db)), m_rules(rules), m_operator(operatorName.trimmed()),
      m_office(office.trimmed())
{}

QString PatientRegistration::counterMessage(const QString& counter) const
{
    return QStringLiteral("系统参数“当前住院号”的值“%1”不是整数，无法自动生成住院号！\r"
                          "请在系统维护中改正后再登记。")
        .arg(counter.trimmed());
}

PatientRegistration::Opening PatientRegistration::open() const
{
    Opening o;
    o.automatic = SystemParams::isOn(m_db, SystemParams::AutoPatId);
    // In typed mode the counter is never read, so number stays empty and no notice is added.
    if (!o.automatic)
        return o;
    const QString counter = SystemParams::value(m_db, SystemParams::CurrentPatId);
    // A counter that is not a whole number leaves number empty and only warns, so the window still
    // opens.
    if (const auto next = PatientNumbers::next(counter, m_rules))
        o.number = *next;
    else
        o.notices << Notice::warn(counterMessage(counter));
    return o;
}

PatientRegistration::NumberCheck PatientRegistration::confirmNumber(const QString& typed) const
{
    NumberCheck c;
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) {
        c.notices << Notice::warn(QStringLiteral("请输入住院号！！！"));
        return c;
    }
    // An illegal number comes back trimmed but unpadded, with accepted and clear both false, so
    // the field keeps what was typed.
    if (!PatIdRules::isValid(trimmed)) {
        c.number = trimmed;
        c.notices << Notice::warn(PatientNumbers::illegalCharacterMessage());
        return c;
    }
    c.number = m_rules.pad(trimmed);
    // The lookup uses the padded form, which is the form save() stores.
    if (PatientRows::patIdTaken(m_db, c.number)) {
        c.notices << Notice::warn(QStringLiteral("病人信息已经登记！"));
        c.number.clear();
        c.clear = true;
        return c;
    }
    c.accepted = true;
    return c;
}

PatientRegistration::Saved PatientRegistration::save(const PatientData& form, bool automatic) const
{
    Saved s;
    PatientData data = form.trimmed();
    // Only the name is required in automatic mode, and in typed mode the number is required as
    // well. The focus goes to the field the user must fill in that mode.
    if ((!automatic && data[PatientField::PatId].isEmpty()) ||
        data[PatientField::PatName].isEmpty()) {
        s.notices << Notice::info(incompleteMessage());
        s.focus = automatic ? Focus::Name : Focus::Number;
        return s;
    }
    data[PatientField::MedOffice] = m_office;
    data[PatientField::MainDoctor] = m_operator;
    if (!QDate::fromString(data[PatientField::Birthdate], DateTimeText::DateFormat).isValid())
        data[PatientField::Birthdate] = kDefaultBirthDate;
    // An unreadable admission time becomes the current time. A readable one is rewritten with
    // DateTimeText::format, so every stored value has the same layout.
    if (!DateTimeText::parse(data[PatientField::InDate]).isValid())
        data[PatientField::InDate] = DateTimeText::now();
    else
        data[PatientField::InDate] =
            DateTimeText::format(DateTimeText::parse(data[PatientField::InDate]));

    try {
        PatientRows::Registration r;
        // The counter rule is handed over as a callback rather than as a finished number, and it
        // is the same rule open() uses.
        if (automatic) {
            r = PatientRows::insertAutomatic(
                m_db, data, DateTimeText::now(), m_operator,
                [this](const QString& counter) { return PatientNumbers::next(counter, m_rules); });
        } else {
            // The number is padded and checked here as well: "  保存  " does not take the focus
            // from the number field, so a number typed last was never confirmed.
            const QString typed = data[PatientField::PatId];
            if (!PatIdRules::isValid(typed)) {
                s.number = typed;
                s.focus = Focus::Number;
                s.notices << Notice::warn(PatientNumbers::illegalCharacterMessage());
                return s;
            }
            data[PatientField::PatId] = m_rules.pad(typed);
            r = PatientRows::insertTyped(m_db, data, DateTimeText::now(), m_operator);
        }
        // s.number carries the number PatientRows reports in every outcome except a typed
        // NumberTaken, which clears it below.
        s.number = r.patId;
        switch (r.result) {
        case PatientRows::Registered::CounterNotNumber:
            s.notices << Notice::warn(counterMessage(r.counter));
            return s;
        case PatientRows::Registered::NumberTaken:
            // An automatic collision points the user at the counter and leaves the number shown. A
            // typed one empties the number field and puts the focus back on it, as confirmNumber
            // does.
            if (automatic) {
                s.notices << Notice::warn(
                    QStringLiteral("自动生成的住院号%1已有病人使用，病人未登记。\r"
                                   "请在系统维护中检查“当前住院号”。")
                        .arg(r.patId));
            } else {
                s.notices << Notice::warn(QStringLiteral("病人信息已经登记！"));
                s.number.clear();
                s.clearNumber = true;
                s.focus = Focus::Number;
            }
            return s;
        case PatientRows::Registered::Inserted:
            break;
        }
    } catch (const DbError& e) {
        s.notices << Notice::error(e.text()) << Notice::info(QStringLiteral("病人登记失败 ！"));
        return s;
    }
    s.stored = true;
    s.notices << Notice::info(QStringLiteral("病人登记成功\r当前病人信息\r住院号:") + s.number +
                              QStringLiteral("\r") + QStringLiteral("姓  名:") +
                              data[PatientField::PatName]);
    return s;
}

// Trims the three fields and lets PatientTree::Patient::nodeText build the text, which is the same
// function the tree uses for its node texts.
QString PatientRegistration::nodeText(const PatientData& data)
{
    PatientTree::Patient p;
    p.PatId = data[PatientField::PatId].trimmed();
    p.PatName = data[PatientField::PatName].trimmed();
    p.BedNumber = data[PatientField::BedNumber].trimmed();
    return p.nodeText();
}
