/*
 * Builds the admission form as a grid of caption-and-field pairs whose rows, widget kinds and
 * Enter order depend on the mode, and then keeps the rules that live in the fields. The
 * constructor calls build, which creates each widget through makeField and records it in m_fields
 * and m_fieldOf (a list's line edit too), then fills the Enter map and hooks up the cascading
 * address lists. Every write by the program goes through setValue, setItems or a cascade refill,
 * which raise m_setting so the change handlers call userChanged only for edits made by the user.
 * eventFilter maps a Return or Enter key press back to its field, runs that field's hook and moves
 * the focus along m_enterOrder.
 */
#include "patients/PatientForm.h"

#include "core/DateTimeText.h"
#include "core/DbError.h"
#include "core/Messages.h"
#include "data/PatientLists.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>

using F = PatientField;
using AddressRules::Group;
using AddressRules::Level;

namespace {

// Used by the masked birth date in the change and deletion windows; each 0 is one digit place in
// Qt's mask syntax, so the field holds ten characters.
const QString kDateMask = QStringLiteral("0000-00-00");
// Sixteen places, which is why setValue cuts the masked admission time to its first 16 characters.
const QString kDateTimeMask = QStringLiteral("0000-00-00 00:00");
// Display format of the registration window's admission time picker, which shows it to the minute.
const QString kMinuteFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// AgeUnit has no caption because it shares the Age cell, and build makes captions only for row
// cells; any field not listed gets an empty string.
QString captionOf(F f)
{
    switch (f) {
    case F::PatId:
        return QStringLiteral("住院号:");
    case F::PatName:
        return QStringLiteral("姓名:");
    case F::Sex:
        return QStringLiteral("性别:");
    case F::IDNumber:
        return QStringLiteral("身份证号:");
    case F::Folk:
        return QStringLiteral("民族:");
    case F::Occupation:
        return QStringLiteral("职业:");
    case F::Marriage:
        return QStringLiteral("婚姻:");
    case F::Birthdate:
        return QStringLiteral("出生日期:");
    case F::Age:
        return QStringLiteral("年龄:");
    case F::Birthplace:
        return QStringLiteral("出生地:");
    case F::Native:
        return QStringLiteral("籍贯:");
    case F::CurrentAddress:
        return QStringLiteral("现住址:");
    case F::AnmeldungAddress:
        return QStringLiteral("户口地址:");
    case F::BirthplaceCity:
    case F::NativeCity:
    case F::CurrentCity:
    case F::AnmelAddCity:
        return QStringLiteral("市:");
    case F::BirthplaceCounties:
    case F::CurrentCounties:
    case F::AnmelAddCounties:
        return QStringLiteral("县区:");
    case F::CurrAddressTel:
    case F::LinkmanTel:
        return QStringLiteral("电话:");
    case F::CurrAddressZipCode:
    case F::AnmelAddZipCode:
    case F::WorkAddressZipCode:
        return QStringLiteral("邮编:");
    case F::DetailedAddress:
        return QStringLiteral("详细住址:");
    case F::InHisApproach:
        return QStringLiteral("入院途径:");
    case F::WorkAddress:
        return QStringLiteral("工作单位:");
    case F::WorkAddressTel:
        return QStringLiteral("单位电话:");
    case F::Linkman:
        return QStringLiteral("联系人:");
    case F::LinkmanRelation:
        return QStringLiteral("关系:");
    case F::LinkmanAddress:
        return QStringLiteral("地址:");
    case F::MedOffice:
        return QStringLiteral("住院科室:");
    case F::BedRoom:
        return QStringLiteral("病房:");
    case F::BedNumber:
        return QStringLiteral("床号:");
    case F::InDate:
        return QStringLiteral("入院时间:");
    case F::MainDoctor:
        return QStringLiteral("主治医师:");
    case F::MainNarrative:
        return QStringLiteral("主诉:");
    case F::OutpatientDiagnosis:
        return QStringLiteral("门急诊诊断:");
    case F::Diagnosis1:
        return QStringLiteral("诊断1:");
    case F::Diagnosis2:
        return QStringLiteral("诊断2:");
    case F::Diagnosis3:
        return QStringLiteral("诊断3:");
    case F::Diagnosis4:
        return QStringLiteral("诊断4:");
    case F::AgeUnit:
        break;
    }
    return {};
}

// Fields built as editable combo boxes. Birthdate and InDate are absent: they are pickers in
// registration and masked line edits otherwise.
bool isList(F f)
{
    switch (f) {
    case F::Sex:
    case F::Folk:
    case F::Occupation:
    case F::Marriage:
    case F::AgeUnit:
    case F::Birthplace:
    case F::BirthplaceCity:
    case F::BirthplaceCounties:
    case F::Native:
    case F::NativeCity:
    case F::CurrentAddress:
    case F::CurrentCity:
    case F::CurrentCounties:
    case F::AnmeldungAddress:
    case F::AnmelAddCity:
    case F::AnmelAddCounties:
    case F::InHisApproach:
    case F::LinkmanRelation:
        return true;
    default:
        return false;
    }
}

// The child lists of the cascades. They are built as CascadeBox so that the static_cast in
// setUpCascade is valid; every child passed to setUpCascade is listed here.
bool isCascaded(F f)
{
    switch (f) {
    case F::BirthplaceCity:
    case F::BirthplaceCounties:
    case F::NativeCity:
    case F::CurrentCity:
    case F::CurrentCounties:
    case F::AnmelAddCity:
    case F::AnmelAddCounties:
        return true;
    default:
        return false;
    }
}

// The rows as the window shows them; each cell a field and the number of caption-field pairs it
// spans (a row holds five).
using Row = QList<std::pair<F, int>>;

// Registration layout. Spans add up to five per row, e.g. 1+1+1+2; a span of 2 gives the field
// 2*2-1 = 3 grid columns after its caption.
const Row kIdRow = {{F::PatId, 1}, {F::PatName, 1}, {F::Sex, 1}, {F::IDNumber, 2}};
const Row kPersonRow = {
    {F::Folk, 1}, {F::Occupation, 1}, {F::Marriage, 1}, {F::Birthdate, 1}, {F::Age, 1}};
// Change and deletion layout: birth date and age move into the first row and the ID number into
// the second.
const Row kIdRowEarlier = {
    {F::PatId, 1}, {F::PatName, 1}, {F::Sex, 1}, {F::Birthdate, 1}, {F::Age, 1}};
const Row kPersonRowEarlier = {
    {F::Folk, 1}, {F::Occupation, 1}, {F::Marriage, 1}, {F::IDNumber, 2}};
const Row kBirthRow = {{F::Birthplace, 1},
                       {F::BirthplaceCity, 1},
                       {F::BirthplaceCounties, 1},
                       {F::Native, 1},
                       {F::NativeCity, 1}};
const Row kCurrentRow = {{F::CurrentAddress, 1},
                         {F::CurrentCity, 1},
                         {F::CurrentCounties, 1},
                         {F::CurrAddressTel, 1},
                         {F::CurrAddressZipCode, 1}};
// Only four pairs, so the last two grid columns of this row stay empty.
const Row kRegisteredRow = {{F::AnmeldungAddress, 1},
                            {F::AnmelAddCity, 1},
                            {F::AnmelAddCounties, 1},
                            {F::AnmelAddZipCode, 1}};
// The detailed address spans three pairs, so its field takes five grid columns.
const Row kDetailRow = {{F::DetailedAddress, 3}, {F::InHisApproach, 2}};
const Row kWorkRow = {{F::WorkAddress, 3}, {F::WorkAddressTel, 1}, {F::WorkAddressZipCode, 1}};
const Row kContactRow = {
    {F::Linkman, 1}, {F::LinkmanRelation, 1}, {F::LinkmanTel, 1}, {F::LinkmanAddress, 2}};
const Row kWardRow = {{F::MedOffice, 1}, {F::BedRoom, 1}, {F::BedNumber, 1}, {F::InDate, 2}};
// The complaint and the outpatient diagnosis each take two pairs, three field columns apiece.
const Row kDoctorRow = {{F::MainDoctor, 1}, {F::MainNarrative, 2}, {F::OutpatientDiagnosis, 2}};
// The diagnosis rows split 2 + 3 pairs, so the second diagnosis of each row is the wider one.
const Row kDiagnosisRow1 = {{F::Diagnosis1, 2}, {F::Diagnosis2, 3}};
const Row kDiagnosisRow2 = {{F::Diagnosis3, 2}, {F::Diagnosis4, 3}};

using Pairs = QList<std::pair<F, F>>;

// Enter from 工作单位 on, the same in every mode.
const Pairs kEnterFromWork = {
    {F::WorkAddress, F::WorkAddressTel},
    {F::WorkAddressTel, F::WorkAddressZipCode},
    {F::WorkAddressZipCode, F::Linkman},
    {F::Linkman, F::LinkmanRelation},
    {F::LinkmanRelation, F::LinkmanTel},
    {F::LinkmanTel, F::LinkmanAddress},
    {F::LinkmanAddress, F::MedOffice},
    {F::MedOffice, F::BedRoom},
    {F::BedRoom, F::BedNumber},
    {F::BedNumber, F::InDate},
    {F::InDate, F::MainDoctor},
    {F::MainDoctor, F::MainNarrative},
    {F::MainNarrative, F::OutpatientDiagnosis},
    {F::OutpatientDiagnosis, F::Diagnosis1},
    {F::Diagnosis1, F::Diagnosis2},
    {F::Diagnosis2, F::Diagnosis3},
    {F::Diagnosis3, F::Diagnosis4},
};

// Shared by every mode. Native's city leads straight to the current province because no native
// county exists. Neither zip code is a key here, since their targets differ by mode and come from
// the mode's own list.
const Pairs kEnterAddresses = {
    {F::Birthplace, F::BirthplaceCity},         {F::BirthplaceCity, F::BirthplaceCounties},
    {F::BirthplaceCounties, F::Native},         {F::Native, F::NativeCity},
    {F::NativeCity, F::CurrentAddress},         {F::CurrentAddress, F::CurrentCity},
    {F::CurrentCity, F::CurrentCounties},       {F::CurrentCounties, F::CurrAddressTel},
    {F::CurrAddressTel, F::CurrAddressZipCode}, {F::AnmeldungAddress, F::AnmelAddCity},
    {F::AnmelAddCity, F::AnmelAddCounties},     {F::AnmelAddCounties, F::AnmelAddZipCode},
};

// Follows the registration layout. After the current zip code, Enter jumps to the registered zip
// code, passing over the registered province, city and county lists. PatId has no entry in any
// mode, so Enter there moves nothing.
const Pairs kEnterRegister = {
    {F::PatName, F::Sex},
    {F::Sex, F::IDNumber},
    {F::IDNumber, F::Folk},
    {F::Folk, F::Occupation},
    {F::Occupation, F::Marriage},
    {F::Marriage, F::Birthdate},
    {F::Birthdate, F::Age},
    {F::Age, F::AgeUnit},
    {F::AgeUnit, F::Birthplace},
    {F::CurrAddressZipCode, F::AnmelAddZipCode},
    {F::AnmelAddZipCode, F::DetailedAddress},
    {F::DetailedAddress, F::InHisApproach},
    {F::InHisApproach, F::WorkAddress},
};

// The change and deletion windows keep the earlier order of the first rows.
const Pairs kEnterEarlier = {
    {F::PatName, F::Sex},         {F::Sex, F::Birthdate},     {F::Birthdate, F::Age},
    {F::Age, F::AgeUnit},         {F::AgeUnit, F::Folk},      {F::Folk, F::Occupation},
    {F::Occupation, F::Marriage}, {F::Marriage, F::IDNumber}, {F::IDNumber, F::Birthplace},
};

// The change layout puts the detail row above the registered row, so after the admission route the
// focus goes to the registered province and follows the address chain to its zip code.
const Pairs kEnterChange = {
    {F::CurrAddressZipCode, F::DetailedAddress},
    {F::DetailedAddress, F::InHisApproach},
    {F::InHisApproach, F::AnmeldungAddress},
    {F::AnmelAddZipCode, F::WorkAddress},
};

// The deletion layout keeps the registered row above the detail row, with the same jumps as
// registration.
const Pairs kEnterDelete = {
    {F::CurrAddressZipCode, F::AnmelAddZipCode},
    {F::AnmelAddZipCode, F::DetailedAddress},
    {F::DetailedAddress, F::InHisApproach},
    {F::InHisApproach, F::WorkAddress},
};

// Fields whose text the chosen input method serves: names, addresses, diagnoses.
const QList<F> kInputMethodFields = {
    F::PatName,
    F::WorkAddress,
    F::DetailedAddress,
    F::WorkAddressTel,
    F::WorkAddressZipCode,
    F::Linkman,
    F::LinkmanAddress,
    F::MainNarrative,
    F::Diagnosis1,
    F::Diagnosis2,
    F::Diagnosis3,
    F::Diagnosis4,
    F::Folk,
    F::Occupation,
    F::Marriage,
    F::Birthplace,
    F::BirthplaceCity,
    F::BirthplaceCounties,
    F::CurrentAddress,
    F::CurrentCity,
    F::CurrentCounties,
    F::AnmeldungAddress,
    F::AnmelAddCity,
    F::AnmelAddCounties,
};

// A text field as the patient windows draw them: no border, a soft line underneath, the window's
// colour; sky blue while the mouse is over it, until it moves on.
class FieldEdit : public QLineEdit
{
public:
    // Frameless, with the base colour set to the window's so the field blends into the form and
    // only the drawn underline marks it.
    explicit FieldEdit(QWidget* parent) : QLineEdit(parent)
    {
        setFrame(false);
        setTextMargins(2, 1, 2, 1);
        setColour(palette().color(QPalette::Window));
    }

protected:
    // Sky blue while the mouse is over the field; leaveEvent puts the window colour back.
    void enterEvent(QEnterEvent* e) override
    {
        setColour(QColor(0x87, 0xce, 0xeb));
        QLineEdit::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override
    {
        setColour(palette().color(QPalette::Window));
        QLineEdit::leaveEvent(e);
    }
    // Paints the normal line edit first, then the line along its bottom pixel row in the palette's
    // Mid colour.
    void paintEvent(QPaintEvent* e) override
    {
        QLineEdit::paintEvent(e);
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    // Works on a copy of the palette and swaps only Base, the colour the line edit fills its text
    // area with.
    void setColour(const QColor& c)
    {
        QPalette pal = palette();
        pal.setColor(QPalette::Base, c);
        setPalette(pal);
    }
};

} // namespace

// Without a hook the list opens as usual. A hook that returns false keeps it closed, after it may
// already have emptied the list.
void CascadeBox::showPopup()
{
    if (beforePopup && !beforePopup())
        return;
    QComboBox::showPopup();
}

// build must come first: setUpCascade and the connections below look widgets up with comboBox.
// Native has only a city level, so it gets a single cascade.
PatientForm::PatientForm(Mode mode, QSqlDatabase db, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_db(std::move(db))
{
    build();
    buildEnterOrder();
    setUpCascade(Group::Birthplace, F::Birthplace, F::BirthplaceCity, Level::City);
    setUpCascade(Group::Birthplace, F::BirthplaceCity, F::BirthplaceCounties, Level::County);
    setUpCascade(Group::Native, F::Native, F::NativeCity, Level::City);
    setUpCascade(Group::Current, F::CurrentAddress, F::CurrentCity, Level::City);
    setUpCascade(Group::Current, F::CurrentCity, F::CurrentCounties, Level::County);
    setUpCascade(Group::Registered, F::AnmeldungAddress, F::AnmelAddCity, Level::City);
    setUpCascade(Group::Registered, F::AnmelAddCity, F::AnmelAddCounties, Level::County);
    // Only these four lists react to the user: the birthplace city and county, and the current
    // city and county. The native and registered lists have no change handler.
    for (F f : {F::BirthplaceCity, F::BirthplaceCounties, F::CurrentCity, F::CurrentCounties}) {
        connect(comboBox(f), &QComboBox::currentTextChanged, this, [this, f] {
            // m_setting is true during every programmatic write, including those that
            // copyBirthplace and composeAddress make, so those writes never loop back into
            // userChanged.
            if (!m_setting)
                userChanged(f);
        });
    }
}

// Registration gets date pickers for the birth date and admission time; the other modes get masked
// FieldEdits for them. Lists are editable, and NoInsert keeps typed text from being added as an
// item.
QWidget* PatientForm::makeField(F f)
{
    QWidget* w = nullptr;
    if (f == F::Birthdate && m_mode == Mode::Register) {
        auto* d = new QDateEdit(this);
        d->setDisplayFormat(DateTimeText::DateFormat);
        w = d;
    } else if (f == F::InDate && m_mode == Mode::Register) {
        auto* d = new QDateTimeEdit(this);
        d->setDisplayFormat(kMinuteFormat);
        w = d;
    } else if (isList(f)) {
        QComboBox* box = isCascaded(f) ? new CascadeBox(this) : new QComboBox(this);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(20);
        w = box;
    } else {
        auto* e = new FieldEdit(this);
        if (f == F::Birthdate)
            e->setInputMask(kDateMask);
        if (f == F::InDate) {
            e->setInputMask(kDateTimeMask);
            // In the change window the admission time can be read but not edited.
            e->setReadOnly(m_mode == Mode::Change);
        }
        // Office and doctor are read-only in every mode.
        if (f == F::MedOffice || f == F::MainDoctor)
            e->setReadOnly(true);
        w = e;
    }
    // The object name is the field's column name.
    w->setObjectName(PatientData::column(f));
    w->installEventFilter(this);
    m_fields.insert(int(f), w);
    m_fieldOf.insert(w, f);
    // An editable list's keys reach its line edit, so the filter and the reverse lookup cover that
    // too; otherwise Enter typed in a list would not be found.
    if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit()) {
        box->lineEdit()->installEventFilter(this);
        m_fieldOf.insert(box->lineEdit(), f);
    }
    return w;
}

// The mode picks the first six rows; the change window swaps the registered and detail rows to
// match kEnterChange. The six shared rows follow, giving twelve rows in every mode.
QList<QList<PatientForm::Cell>> PatientForm::rows() const
{
    QList<Row> rows;
    if (m_mode == Mode::Register)
        rows = {kIdRow, kPersonRow, kBirthRow, kCurrentRow, kRegisteredRow, kDetailRow};
    else if (m_mode == Mode::Change)
        rows = {kIdRowEarlier, kPersonRowEarlier, kBirthRow,
                kCurrentRow,   kDetailRow,        kRegisteredRow};
    else
        rows = {kIdRowEarlier, kPersonRowEarlier, kBirthRow,
                kCurrentRow,   kRegisteredRow,    kDetailRow};
    rows << kWorkRow << kContactRow << kWardRow << kDoctorRow << kDiagnosisRow1 << kDiagnosisRow2;
    QList<QList<Cell>> out;
    for (const Row& r : rows) {
        QList<Cell> cells;
        for (const auto& [f, span] : r)
            cells.append({f, span});
        out.append(cells);
    }
    return out;
}

// Each cell takes a caption column and then 2*span-1 field columns. For example, InDate with span
// 2 in the ward row starts at column 6: the caption is at 6, the field covers columns 7 to 9, and
// the next pair would start at 10.
void PatientForm::build()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(7);
    const QList<QList<Cell>> layout = rows();
    for (int r = 0; r < layout.size(); ++r) {
        int column = 0;
        for (const Cell& c : layout[r]) {
            auto* caption = new QLabel(captionOf(c.field), this);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(caption, r, column);
            QWidget* w = makeField(c.field);
            const int span = 2 * c.span - 1;
            // Age and InDate share their cell with the age unit and the ward list; the stretch
            // factors of 1 and 1 split the space evenly.
            if (c.field == F::Age || c.field == F::InDate) {
                // The age unit and the ward list stand beside their field, in the same cell.
                auto* cell = new QHBoxLayout;
                cell->setSpacing(2);
                cell->addWidget(w, 1);
                QWidget* second = nullptr;
                if (c.field == F::Age) {
                    second = makeField(F::AgeUnit);
                } else {
                    // The ward list is made here and not through makeField, so it is not in
                    // m_fields or m_fieldOf and Enter in it is not handled.
                    m_wardList = new QComboBox(this);
                    m_wardList->setEditable(true);
                    m_wardList->setInsertPolicy(QComboBox::NoInsert);
                    m_wardList->setObjectName(QStringLiteral("wardList"));
                    second = m_wardList;
                }
                cell->addWidget(second, 1);
                grid->addLayout(cell, r, column + 1, 1, span);
            } else {
                grid->addWidget(w, r, column + 1, 1, span);
            }
            // The buddy is the field widget, even where the field shares a layout cell.
            caption->setBuddy(w);
            column += 2 * c.span;
        }
    }
    // Only the odd, field columns stretch, 1, 3, 5, 7 and 9, so captions keep their natural width.
    for (int c = 1; c < 10; c += 2)
        grid->setColumnStretch(c, 1);

    comboBox(F::Sex)->addItems({QStringLiteral("男"), QStringLiteral("女")});
    QStringList units = {QStringLiteral("岁"), QStringLiteral("月"), QStringLiteral("天")};
    // Only the registration window offers hours as an age unit.
    if (m_mode == Mode::Register)
        units << QStringLiteral("小时");
    comboBox(F::AgeUnit)->addItems(units);
    comboBox(F::InHisApproach)
        ->addItems({QStringLiteral("门诊"), QStringLiteral("急诊"),
                    QStringLiteral("其他医疗机构转入"), QStringLiteral("其他")});

    // Leaves the lists filled but with nothing picked. It needs m_wardList, which every layout
    // creates through its InDate cell.
    clear();
}

// Addresses and the part from the work address on are common to all modes. The mode's list
// completes the first rows and the jumps around the registered and detail rows.
void PatientForm::buildEnterOrder()
{
    Pairs pairs = kEnterAddresses + kEnterFromWork;
    if (m_mode == Mode::Register)
        pairs += kEnterRegister;
    else
        pairs += kEnterEarlier + (m_mode == Mode::Change ? kEnterChange : kEnterDelete);
    for (const auto& [from, to] : pairs)
        m_enterOrder.insert(int(from), to);
}

// In every mode nullopt comes back for PatId and Diagnosis4, which are never keys.
std::optional<PatientField> PatientForm::enterTarget(PatientField from) const
{
    const auto it = m_enterOrder.constFind(int(from));
    if (it == m_enterOrder.constEnd())
        return std::nullopt;
    return *it;
}

// One hook per field; a second call for the same field replaces the first.
void PatientForm::setEnterHook(PatientField f, std::function<bool()> hook)
{
    m_enterHooks.insert(int(f), std::move(hook));
}

// Null when the field is another kind of widget, e.g. a list or a date picker.
QLineEdit* PatientForm::lineEdit(PatientField f) const
{
    return qobject_cast<QLineEdit*>(field(f));
}

QComboBox* PatientForm::comboBox(PatientField f) const
{
    return qobject_cast<QComboBox*>(field(f));
}

// QDateEdit derives from QDateTimeEdit, so it is tested first; otherwise a date picker would be
// formatted with its time. A field without a widget yields an empty string.
QString PatientForm::value(PatientField f) const
{
    QWidget* w = field(f);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<QComboBox*>(w))
        return b->currentText();
    if (auto* d = qobject_cast<QDateEdit*>(w))
        return DateTimeText::formatDate(d->date());
    if (auto* d = qobject_cast<QDateTimeEdit*>(w))
        return DateTimeText::format(d->dateTime());
    return {};
}

// The rollback puts back the flag's earlier value on return, so setValue can run inside another
// guarded write.
void PatientForm::setValue(PatientField f, const QString& v)
{
    const QScopedValueRollback<bool> guard(m_setting, true);
    QWidget* w = field(f);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A mask keeps only as many characters as it has places: the admission time shows year
        // to minute.
        e->setText(f == F::InDate && !e->inputMask().isEmpty() ? v.left(16) : v);
        e->setCursorPosition(0); // a long value shows its beginning

    } else if (auto* b = qobject_cast<QComboBox*>(w)) {
        // The index is reset first so the text is shown even when no item matches, and no earlier
        // item stays picked.
        b->setCurrentIndex(-1);
        b->setEditText(v);
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        d->setDate(QDate::fromString(v, DateTimeText::DateFormat));
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
        d->setDateTime(DateTimeText::parse(v));
    }
}

// One entry for each field of allFields; the ward list's text is left out.
PatientData PatientForm::values() const
{
    PatientData out;
    for (F f : PatientData::allFields())
        out[f] = value(f);
    return out;
}

void PatientForm::setValues(const PatientData& data)
{
    for (F f : PatientData::allFields())
        setValue(f, data[f]);
}

// Only line edits and lists are emptied, so the registration window's date pickers keep their
// dates.
void PatientForm::clear()
{
    for (F f : PatientData::allFields()) {
        QWidget* w = field(f);
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            setValue(f, QString());
    }
    const QScopedValueRollback<bool> guard(m_setting, true);
    m_wardList->setCurrentIndex(-1);
    m_wardList->setEditText(QString());
}

// The typed text survives the refill. Index -1 stops the first new item from being picked
// automatically, and the guard keeps the text changes quiet.
void PatientForm::setItems(PatientField f, const QStringList& items)
{
    const QScopedValueRollback<bool> guard(m_setting, true);
    QComboBox* box = comboBox(f);
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// Leaves no item picked. Unlike setItems it does not raise m_setting.
void PatientForm::setWardItems(const QStringList& items)
{
    m_wardList->clear();
    m_wardList->addItems(items);
    m_wardList->setCurrentIndex(-1);
}

// The hook reads the parent's text only when the list drops down, so it always uses the current
// parent. A blank parent shows the group's message and keeps the list shut.
void PatientForm::setUpCascade(Group group, PatientField parent, PatientField child, Level level)
{
    auto* box = static_cast<CascadeBox*>(comboBox(child));
    box->beforePopup = [this, group, parent, child, level] {
        const QString filter = value(parent);
        if (filter.trimmed().isEmpty()) {
            Messages::info(AddressRules::missingParentMessage(group, level));
            return false;
        }
        // The list is replaced, its text too: a value copied into it is picked again.
        const auto items = Messages::catchDbError([&] {
            return level == Level::City ? PatientLists::cities(m_db, filter)
                                        : PatientLists::counties(m_db, filter);
        });
        const QScopedValueRollback<bool> guard(m_setting, true);
        QComboBox* b = comboBox(child);
        // The old items and text go before the query result is checked, so a database error leaves
        // the list empty and closed.
        b->clear();
        b->setEditText(QString());
        if (!items)
            return false;
        b->addItems(*items);
        // Nothing is picked after the refill, so the user must choose a city or county.
        b->setCurrentIndex(-1);
        b->setEditText(QString());
        return true;
    };
}

// A birthplace county choice copies the birthplace everywhere first. It then composes the address
// without the county suffix in registration and with it in deletion. Any other list composes with
// the suffix, and the change window never composes.
void PatientForm::userChanged(PatientField f)
{
    if (f == F::BirthplaceCounties) {
        copyBirthplace();
        if (m_mode != Mode::Change)
            composeAddress(m_mode == Mode::Delete);
        return;
    }
    if (m_mode != Mode::Change)
        composeAddress(true);
}

// The native place gets province and city only, since it has no county field; the current and
// registered addresses get all three. These writes go through setValue, so the copied current
// county does not recompose the address.
void PatientForm::copyBirthplace()
{
    const QString province = value(F::Birthplace);
    const QString city = value(F::BirthplaceCity);
    const QString county = value(F::BirthplaceCounties);
    for (F p : {F::Native, F::CurrentAddress, F::AnmeldungAddress})
        setValue(p, province);
    for (F c : {F::NativeCity, F::CurrentCity, F::AnmelAddCity})
        setValue(c, city);
    for (F c : {F::CurrentCounties, F::AnmelAddCounties})
        setValue(c, county);
}

// Overwrites the detailed address, so text typed there by hand is replaced.
void PatientForm::composeAddress(bool countySuffix)
{
    setValue(F::DetailedAddress,
             AddressRules::compose(value(F::CurrentAddress), value(F::CurrentCity),
                                   value(F::CurrentCounties), countySuffix));
}

namespace {

// A list takes the focus in its own line edit.
void addWithLineEdit(QList<QWidget*>& out, QWidget* w)
{
    // Both the list and its line edit are returned, so a caller that sets input methods reaches
    // the widget that really takes the keys.
    out << w;
    if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit())
        out << box->lineEdit();
}

} // namespace

// Returned in the order of kInputMethodFields, each list followed by its line edit.
QList<QWidget*> PatientForm::inputMethodFields() const
{
    QList<QWidget*> out;
    for (F f : kInputMethodFields)
        addWithLineEdit(out, field(f));
    return out;
}

// Returns every other field in allFields order, read-only ones and pickers included, and then the
// ward list.
QList<QWidget*> PatientForm::otherTextFields() const
{
    QList<QWidget*> out;
    for (F f : PatientData::allFields())
        if (!kInputMethodFields.contains(f))
            addWithLineEdit(out, field(f));
    addWithLineEdit(out, m_wardList);
    return out;
}

// Only Return or Enter key presses are handled; other events go to QWidget's filter.
bool PatientForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    const auto it = m_fieldOf.constFind(watched);
    // An object that is not a field is left to handle the key itself.
    if (it == m_fieldOf.constEnd())
        return false;
    const F from = *it;
    const auto hook = m_enterHooks.constFind(int(from));
    // A refusing hook consumes the key, and the focus stays put.
    if (hook != m_enterHooks.constEnd() && !(*hook)())
        return true;
    // For example, Enter in the name field of the registration window moves to the sex list. The
    // key is consumed even when no target exists.
    if (const auto to = enterTarget(from))
        field(*to)->setFocus(Qt::TabFocusReason);
    return true;
}
