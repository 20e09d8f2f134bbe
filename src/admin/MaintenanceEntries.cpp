/*
 * Describes the maintenance window's entries and checks edits before they are written. all()
 * builds the list once: four dictionary entries whose only required column is 3, then operators,
 * record types, disease codes and system settings, each with its own widths, read-only columns,
 * note lines and required columns. of() finds an entry by its enum, and the pick-list functions
 * supply the values offered in particular columns. check() walks a batch's changes and inserts,
 * returns the first refusal text it finds, and converts record-type numbers in place, so the batch
 * it was given is what gets written.
 */
#include "admin/MaintenanceEntries.h"

using MaintenanceTables::Entry;

namespace {

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << utf8(t);
    return out;
}

const QStringList& operatorNote()
{
    // Built on the first call and kept for the rest of the program; all() copies it into the
    // Operator entry.
    static const QStringList note = lines({
        "级别：医师按资历分级，级别高的医师可以修改级别低的医师书写的病历。",
        "职称：只作显示，不决定任何权限。",
        "用户名称：登录时列在所选科室的用户列表中。",
        "科室：可以直接录入，也可以从下拉列表中选择。",
        "密码：不在表中显示，选中操作员后点击“密码”设置。",
    });
    return note;
}

// The record-type dialog explains the modes 1 to 6 in these words; mode 7 is the submission
// mode.
const QStringList& traceNote()
{
    static const QStringList note = lines({
        "留痕类型中的参数：",
        "参数“1”",
        "    ①这种类型的病历只有上级医师和病历书写者本人才可以修改，别人无权修改。",
        "    ②当这种类型的病历在经过上级医师修改后，如果自己再次进行修改，会产生自己的修改痕迹。",
        "    ③如果这种类型的病历打印过，无论是自己打印的还是上级医师打印的，如果自己再次进行修改，"
        "会产生自己的修改痕迹。",
        "    ④只有本人与上级医师才可以打印，别人无权打印。",
        "    ⑤打印后不允许删除这种病历类型",
        "参数“2”",
        "    ①这种类型的病历上级医师、下级医师、病历书写人本人都可以修改，并且都不产生痕迹。",
        "    ②这种类型的病历所有本科医师都可以打印。",
        "    ③这种类型的病历打印后不产生痕迹。",
        "参数“3”",
        "    "
        "①这种类型的病历上级医师、下级医师、都不可以修改，只有病历书写者本人可以修改，并且不产生"
        "痕迹。",
        "    ②只有本人可以打印，别人无权打印。",
        "    ③这种类型的病历打印后不产生痕迹。",
        "    ",
        "参数“4”",
        "    ①这种类型的病历上级医师、下级医师、病历书写人本人都可以修改,都产生痕迹。",
        "    ②如果这种类型的病历打印过，如果自己对原来的内容进行修改操作，会产生自己的修改痕迹。",
        "    ③本科所有医师都可以打印，打印后如果修改已经打印过的内容会产生痕迹。。",
        "    ④打印后不允许删除这种病历类型",
        "参数“5”",
        "    ①这种类型的病历上级医师、病历书写人本人可以修改,并且不产生痕迹,下级医师无权修改。",
        "    "
        "②如果这种类型的病历打印过，如果上级医师、病历书写人本人对原来的内容进行修改操作，不产生"
        "痕迹。",
        "    ③只有上级医师、病历书写人本人可以打印，别人无权打印。。",
        "    ④这种类型的病历打印后不产生痕迹",
        "参数“6”",
        "    ①这种类型的病历只有上级医师和病历书写者本人才可以修改，别人无权修改。",
        "    ②当这种类型的病历在经过上级医师修改后，如果自己再次进行修改，会产生自己的修改痕迹。",
        "    ③只有本人与上级医师才可以打印，别人无权打印。",
        "参数“7”",
        "    ①这种类型的病历在提交以前由病历书写者本人修改，不产生痕迹。",
        "    ②病历书写者点击“提交”后，本人和同级、下级医师都不能再修改，只有上级医师可以修改，"
        "并且产生痕迹。",
    });
    return note;
}

// A dictionary entry has no widths, read-only columns or note. Only column 3 is required, and it
// is reported under the entry's own caption; for example, 职业 refuses a row whose column 3 is blank
// with "职业不能为空,请重新录入！".
MaintenanceEntry dictionary(Entry entry, const char* caption)
{
    const QString title = utf8(caption);
    return {entry, title, {}, {}, {}, {{3, title}}};
}

bool isBlank(const QVariant& v)
{
    // An invalid value, a null value and text that is only whitespace all count as blank, so a
    // cell of spaces fails a required column.
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// An empty number is no number (NULL); a number typed as text is stored as one.
bool toNumber(QVariant& v, bool forInsert)
{
    if (isBlank(v)) {
        // A blank value becomes an invalid QVariant for inserts and an int-typed QVariant for
        // changes, and it always passes. Only non-blank text that is not an integer fails. For
        // example, " 12 " becomes the int 12, while "12a" returns false and leaves v unchanged.
        v = forInsert ? QVariant() : QVariant(QMetaType::fromType<int>());
        return true;
    }
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (ok)
        v = n;
    return ok;
}

} // namespace

namespace MaintenanceEntries {

const QList<MaintenanceEntry>& all()
{
    // The list order is the order the window shows, and of() falls back to its first element.
    static const QList<MaintenanceEntry> entries = {
        dictionary(Entry::Occupation, "职业"),
        dictionary(Entry::Folk, "民族"),
        dictionary(Entry::Marriage, "婚姻"),
        dictionary(Entry::Office, "科室"),
        {Entry::Operator,
         utf8("操作员"),
         {},
         {},
         operatorNote(),
         {{1, utf8("用户名称")}, {4, utf8("科室")}}},
        {Entry::RecordType, utf8("病历类型"), {}, {}, traceNote(), {{1, utf8("病历类型")}}},
        {Entry::DiseaseCode,
         utf8("疾病编码"),
         {53, 94, 108, 254},
         {},
         {},
         {{0, QStringLiteral("ICD")}, {3, utf8("疾病名称")}}},
        {Entry::System, utf8("系统设置"), {53, 100, 100, 150}, {0, 1, 3}, {}, {}},
    };
    return entries;
}

const MaintenanceEntry& of(Entry entry)
{
    for (const MaintenanceEntry& e : all())
        if (e.entry == entry)
            return e;
    // An entry missing from the list yields the first one, Occupation, rather than failing.
    return all().first();
}

PickList levels()
{
    // Five titles map to levels 9 down to 6; two of the titles share 9.
    return PickList({{utf8("主任医师"), QStringLiteral("9")},
                     {utf8("副主任医师"), QStringLiteral("9")},
                     {utf8("主治医师"), QStringLiteral("8")},
                     {utf8("住院医师"), QStringLiteral("7")},
                     {utf8("医师"), QStringLiteral("6")}});
}

PickList showFlags()
{
    return PickList::choices({QStringLiteral("1"), QStringLiteral("0")});
}

PickList traceModes()
{
    return PickList::choices({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                              QStringLiteral("7")});
}

PickList yesNo()
{
    return PickList::choices({utf8("是"), utf8("否")}, true);
}

QString check(Entry entry, MaintenanceTables::Batch& batch)
{
    const MaintenanceEntry& e = of(entry);
    // A value is refused only when its column is among the entry's required columns and the value
    // is blank; the title of the first matching requirement is used.
    const auto blankRequired = [&](int column, const QVariant& value) -> QString {
        for (const MaintenanceEntry::Required& r : e.required)
            if (r.column == column && isBlank(value))
                return r.title + QStringLiteral("不能为空,请重新录入！");
        return {};
    };
    // Checks run in a fixed order: required columns first, then the administrator name in operator
    // column 1, then the integer conversion of record-type column 0. The conversion writes back
    // into the batch cell.
    const auto checkCell = [&](int column, QVariant& value, bool forInsert) -> QString {
        if (QString why = blankRequired(column, value); !why.isEmpty())
            return why;
        // The administrator is never listed: a user of that name would vanish from the grid.
        if (entry == Entry::Operator && column == 1 &&
            value.toString().trimmed() == MaintenanceTables::Administrator)
            return QStringLiteral("“%1”是系统管理员的名称,请另取用户名称！")
                .arg(MaintenanceTables::Administrator);
        if (entry == Entry::RecordType && column == 0 && !toNumber(value, forInsert))
            return QStringLiteral("编号必须是整数,请重新录入！");
        return {};
    };
    // Changes are checked with forInsert false, so blanking a record-type number stores an
    // int-typed value.
    for (MaintenanceTables::Batch::Change& c : batch.changes)
        if (QString why = checkCell(c.column, c.value, false); !why.isEmpty())
            return why;
    for (QVariantList& values : batch.inserts) {
        // values.value() returns an invalid QVariant past the end of a short row, so a missing
        // required column counts as blank.
        for (const MaintenanceEntry::Required& r : e.required)
            if (isBlank(values.value(r.column)))
                return r.title + QStringLiteral("不能为空,请重新录入！");
        for (int column = 0; column < values.size(); ++column)
            if (values[column].isValid())
                if (QString why = checkCell(column, values[column], true); !why.isEmpty())
                    return why;
    }
    // An empty result means the batch may be written.
    return {};
}

} // namespace MaintenanceEntries
