/*
 * Drives the patient windows with real key presses and focus changes: PatientWindow in its
 * register, change and delete modes, the transfer window and the archive window. The fixture adds
 * ward users, a few administrative divisions and folk names, and gives every window a WorkContext,
 * fake main-window commands and a fake input-method source. Afterwards the tests read back which
 * tree rebuilds, node selections and input-method switches a window asked for, and compare the
 * message texts collected by RecordingMessages. Every window gets the eight-digit number rule.
 */
#include "PatientFixtures.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include "core/MainWindowCommands.h"
#include "core/WorkContext.h"
#include "data/seed/ResidentId.h"
#include "patients/ArchiveWindow.h"
#include "patients/InputMethods.h"
#include "patients/PatientWindow.h"
#include "patients/TransferWindow.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace PatientFixtures;
using F = PatientField;
using Mode = PatientWindow::Mode;

namespace {

// Counts tree rebuilds and records selected node texts. Menu and tool actions are null and command
// handlers are dropped, so the windows are tested without main-window actions.
class FakeCommands : public MainWindowCommands
{
public:
    int rebuilds = 0;
    QStringList selected;
    void rebuildPatientTree() override { ++rebuilds; }
    void selectNode(const QString& text) override { selected << text; }
    QAction* menuAction(Command) const override { return nullptr; }
    QAction* toolAction(Command) const override { return nullptr; }
    void onCommand(Command, std::function<void()>) override {}
};

// Offers `list`, reports `now` as the current method (it starts as keyboard-us), and makes each
// activated id current while recording it, so a later switch back shows up in `activated`.
class FakeInputMethods : public InputMethodSource
{
public:
    QList<Method> list;
    QString now = QStringLiteral("keyboard-us");
    QStringList activated;
    QList<Method> methods() override { return list; }
    QString current() override { return now; }
    void activate(const QString& id) override
    {
        activated << id;
        now = id;
    }
};

// The field that has the focus, also when it is a list's own line edit.
std::optional<F> focusedField(const PatientForm& form)
{
    // A field counts as focused when its widget or any child of it has the focus, so the inner
    // line edit of an editable combo box counts too. Gives nullopt when no widget in the form has
    // the focus.
    QWidget* w = QApplication::focusWidget();
    for (F f : PatientData::allFields()) {
        QWidget* field = form.field(f);
        if (w && (w == field || field->isAncestorOf(w)))
            return f;
    }
    return std::nullopt;
}

void pressEnter()
{
    // Sends Return to whatever widget has the focus, as a user pressing Enter would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

class PatientWindowsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Operator and office are set before any window opens; a new registration shows them as
        // its doctor and department.
        addWard(db());
        ctx.Operator = Wu;
        ctx.OperatorOffice = Cardio;
        // Codes have two digits for a province, four for a city and six for a county, with the
        // lower names empty. Jiangsu has two cities and Nanjing two counties, which the address
        // test counts.
        const char* divisions[][4] = {
            {"32", "江苏省", "", ""},
            {"3201", "江苏省", "南京市", ""},
            {"320102", "江苏省", "南京市", "玄武区"},
            {"320104", "江苏省", "南京市", "秦淮区"},
            {"3202", "江苏省", "无锡市", ""},
            {"320205", "江苏省", "无锡市", "锡山区"},
            {"33", "浙江省", "", ""},
            {"3301", "浙江省", "杭州市", ""},
        };
        for (const auto& d : divisions)
            Sql::exec(db(),
                      QStringLiteral("INSERT INTO EH_AllCity (Areacode, Province, City, County) "
                                     "VALUES (?, ?, ?, ?)"),
                      {QString::fromUtf8(d[0]), QString::fromUtf8(d[1]), QString::fromUtf8(d[2]),
                       QString::fromUtf8(d[3])});
        // "汉族 " equals "汉族" once trimmed, so the folk list is expected to hold two entries.
        for (const char* folk : {"汉族", "回族", "汉族 "})
            Sql::exec(db(), QStringLiteral("INSERT INTO EH_Folk (Folk) VALUES (?)"),
                      {QString::fromUtf8(folk)});
    }

    std::unique_ptr<PatientWindow> open(Mode mode)
    {
        // Focus and key events need a shown, active window. EXPECT is used instead of ASSERT
        // because ASSERT cannot be used in a function that returns a value.
        auto w =
            std::make_unique<PatientWindow>(mode, db(), ctx, eightDigits(), commands, inputMethods);
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // Presses Enter from `start` on and lists where the focus goes, until it stays.
    QList<F> walk(PatientWindow& w, F start)
    {
        // Stops when the focus leaves the form or stays on the same field, which is how the last
        // field takes Enter. 60 presses is a limit in case the focus goes around in a loop.
        QList<F> path{start};
        w.form()->field(start)->setFocus();
        for (int i = 0; i < 60; ++i) {
            pressEnter();
            const std::optional<F> now = focusedField(*w.form());
            if (!now || *now == path.last())
                break;
            path << *now;
        }
        return path;
    }

    WorkContext ctx;
    FakeCommands commands;
    FakeInputMethods inputMethods;
    RecordingMessages messages;
};

TEST_P(PatientWindowsTest, enter_moves_the_focus_in_each_windows_order)
{
    // The common tail of every mode, from the work address to the fourth diagnosis; the walk ends
    // there because the focus stays put.
    const QList<F> fromWork = {F::WorkAddress,
                               F::WorkAddressTel,
                               F::WorkAddressZipCode,
                               F::Linkman,
                               F::LinkmanRelation,
                               F::LinkmanTel,
                               F::LinkmanAddress,
                               F::MedOffice,
                               F::BedRoom,
                               F::BedNumber,
                               F::InDate,
                               F::MainDoctor,
                               F::MainNarrative,
                               F::OutpatientDiagnosis,
                               F::Diagnosis1,
                               F::Diagnosis2,
                               F::Diagnosis3,
                               F::Diagnosis4};
    const QList<F> addresses = {
        F::Birthplace,     F::BirthplaceCity,    F::BirthplaceCounties, F::Native,
        F::NativeCity,     F::CurrentAddress,    F::CurrentCity,        F::CurrentCounties,
        F::CurrAddressTel, F::CurrAddressZipCode};
    const QList<F> earlier = {F::PatName, F::Sex,        F::Birthdate, F::Age,     F::AgeUnit,
                              F::Folk,    F::Occupation, F::Marriage,  F::IDNumber};
    const QList<F> registered = {F::AnmeldungAddress, F::AnmelAddCity, F::AnmelAddCounties,
                                 F::AnmelAddZipCode};
    struct Case
    {
        Mode mode;
        QList<F> path;
    };
    // Register goes from sex to the ID number, then folk and the others, and jumps from the
    // current postcode straight to the registered postcode. Change visits the ID number last of
    // the personal fields and runs the whole registered address after the admission route. Delete
    // keeps the change order for personal fields but jumps to the registered postcode, as register
    // does.
    const Case cases[] = {
        {Mode::Register, QList<F>{F::PatName, F::Sex, F::IDNumber, F::Folk, F::Occupation,
                                  F::Marriage, F::Birthdate, F::Age, F::AgeUnit} +
                             addresses +
                             QList<F>{F::AnmelAddZipCode, F::DetailedAddress, F::InHisApproach} +
                             fromWork},
        {Mode::Change, earlier + addresses + QList<F>{F::DetailedAddress, F::InHisApproach} +
                           registered + fromWork},
        {Mode::Delete, earlier + addresses +
                           QList<F>{F::AnmelAddZipCode, F::DetailedAddress, F::InHisApproach} +
                           fromWork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        auto w = open(c.mode);
        // Both walks start from the name, so the number field, and its check when it is left, only
        // come into play where a window starts with the focus there.
        EXPECT_EQ(walk(*w, F::PatName), c.path);
        // The registered address runs into its postcode in every window.
        EXPECT_EQ(walk(*w, F::AnmeldungAddress).mid(0, 4), registered);
        EXPECT_TRUE(w->isVisible());
    }
    // Leaving the empty number field asks for a number; nothing else is said.
    for (const QString& text : messages.texts())
        EXPECT_EQ(text, QStringLiteral("请输入住院号！！！"));
}

TEST_P(PatientWindowsTest, address_lists_fill_on_drop_down_and_the_birthplace_is_copied)
{
    auto w = open(Mode::Register);
    PatientForm& form = *w->form();
    // Two provinces in the division table; the folk list has trimmed names with no duplicates.
    EXPECT_EQ(form.comboBox(F::Birthplace)->count(), 2);
    EXPECT_EQ(form.comboBox(F::Folk)->count(), 2); // trimmed, each once

    // A county list without its city: the message, and the list as it was.
    form.setValue(F::CurrentCounties, QStringLiteral("旧值"));
    // Opening a county list while its city is empty shows the message, keeps the typed value and
    // leaves the list unfilled.
    form.comboBox(F::CurrentCounties)->showPopup();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请选择现住址城市！")});
    EXPECT_EQ(form.value(F::CurrentCounties), QStringLiteral("旧值"));
    EXPECT_EQ(form.comboBox(F::CurrentCounties)->count(), 0);

    form.comboBox(F::Birthplace)->setCurrentIndex(0); // 江苏省
    QComboBox* city = form.comboBox(F::BirthplaceCity);
    // Opening the city list fills it with the chosen province's two cities but selects none of
    // them.
    city->showPopup();
    city->hidePopup();
    EXPECT_EQ(city->count(), 2);
    EXPECT_EQ(city->currentText(), QString());
    city->setCurrentIndex(0); // 南京市
    QComboBox* county = form.comboBox(F::BirthplaceCounties);
    county->showPopup();
    county->hidePopup();
    EXPECT_EQ(county->count(), 2);
    county->setCurrentIndex(1); // 秦淮区

    // The county copies the birthplace into the other addresses and composes the address.
    for (F f : {F::Native, F::CurrentAddress, F::AnmeldungAddress})
        EXPECT_EQ(form.value(f), QStringLiteral("江苏省"));
    for (F f : {F::NativeCity, F::CurrentCity, F::AnmelAddCity})
        EXPECT_EQ(form.value(f), QStringLiteral("南京市"));
    for (F f : {F::CurrentCounties, F::AnmelAddCounties})
        EXPECT_EQ(form.value(f), QStringLiteral("秦淮区"));
    EXPECT_EQ(form.value(F::DetailedAddress), QStringLiteral("江苏省南京市秦淮区"));

    // A typed beginning finds the cities of the provinces it begins; the copied city goes.
    form.comboBox(F::CurrentAddress)->setEditText(QStringLiteral("浙"));
    form.comboBox(F::CurrentCity)->showPopup();
    form.comboBox(F::CurrentCity)->hidePopup();
    EXPECT_EQ(form.value(F::CurrentCity), QString());
    EXPECT_EQ(form.comboBox(F::CurrentCity)->itemText(0), QStringLiteral("杭州市"));
    form.comboBox(F::CurrentCity)->setCurrentIndex(0);
    EXPECT_EQ(form.value(F::DetailedAddress), QStringLiteral("浙省杭州市秦淮区"));
    // Only the county message from earlier has been shown.
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_P(PatientWindowsTest, the_identity_card_number_fills_birth_date_age_and_sex)
{
    auto w = open(Mode::Register);
    PatientForm& form = *w->form();
    // Sequence 124 is expected to read as female, where 123 in the rules test reads as male.
    const QString number = ResidentId::make(QStringLiteral("320102"), QDate(1958, 7, 14), 124);
    const QString before = form.value(F::Birthdate);
    // Seventeen characters are ignored: Enter moves on without a message and the birth date and
    // age stay as they were.
    form.lineEdit(F::IDNumber)->setText(number.left(17));
    form.field(F::IDNumber)->setFocus();
    pressEnter();
    EXPECT_EQ(focusedField(form), F::Folk);
    EXPECT_EQ(form.value(F::Birthdate), before);
    EXPECT_EQ(form.value(F::Age), QString());

    QString wrong = number;
    // A wrong check character keeps the focus on the field, shows its message and changes nothing.
    wrong[17] = number[17] == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    form.lineEdit(F::IDNumber)->setText(wrong);
    form.field(F::IDNumber)->setFocus();
    pressEnter();
    EXPECT_EQ(focusedField(form), F::IDNumber);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("身份证号校验位不正确，请核对！")});
    EXPECT_EQ(form.value(F::Birthdate), before);

    // The expected age is computed from the current date, because the window reads the number
    // against today.
    form.lineEdit(F::IDNumber)->setText(number);
    pressEnter();
    EXPECT_EQ(focusedField(form), F::Folk);
    EXPECT_EQ(form.value(F::Birthdate), QStringLiteral("1958-07-14"));
    EXPECT_EQ(form.value(F::Age),
              QString::number(PatientAge::years(QDate(1958, 7, 14), QDate::currentDate())));
    EXPECT_EQ(form.value(F::Sex), QStringLiteral("女"));
    EXPECT_EQ(form.value(F::AgeUnit), QStringLiteral("岁"));
}

TEST_P(PatientWindowsTest, registering_a_typed_number_rebuilds_the_tree_with_the_patient_chosen)
{
    auto w = open(Mode::Register);
    PatientForm& form = *w->form();
    // Without the automatic-number parameter the number is typed, so the focus starts on the
    // number field.
    EXPECT_FALSE(w->automaticNumbers());
    EXPECT_EQ(focusedField(form), F::PatId);
    EXPECT_EQ(form.value(F::MainDoctor), Wu);
    EXPECT_EQ(form.value(F::MedOffice), Cardio);
    EXPECT_EQ(form.value(F::Birthdate), QStringLiteral("2011-12-26"));
    EXPECT_EQ(w->hint()->text(),
              QStringLiteral("提示：输入身份证号后按回车键，可以自动计算出生日期及年龄。"));

    // Only letters and digits go into the number.
    QTest::keyClicks(form.field(F::PatId), QStringLiteral("1'2"));
    EXPECT_EQ(form.value(F::PatId), QStringLiteral("12"));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("非法字符！\r\r住院号只能是字母或数字！")});
    // Enter pads "12" to eight characters and moves on to the name.
    pressEnter();
    EXPECT_EQ(form.value(F::PatId), QStringLiteral("00000012"));
    EXPECT_EQ(focusedField(form), F::PatName);
    QTest::keyClicks(form.field(F::PatName), QStringLiteral("O'Neil"));
    form.setValue(F::BedNumber, QStringLiteral("7"));
    // Saving accepts the dialog, asks once for a tree rebuild, selects the new node by its label
    // text and stores the name with its quote as typed.
    w->mainAction()->trigger();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(commands.rebuilds, 1);
    EXPECT_EQ(commands.selected, QStringList{QStringLiteral("00000012：O'Neil_7")});
    EXPECT_EQ(messages.last(),
              QStringLiteral("病人登记成功\r当前病人信息\r住院号:00000012\r姓  名:O'Neil"));
    EXPECT_EQ(column(db(), QStringLiteral("00000012"), QStringLiteral("PatName")),
              QStringLiteral("O'Neil"));
}

TEST_P(PatientWindowsTest, automatic_numbers_show_in_a_disabled_field)
{
    // Counter "41" with automatic numbers shows 42 padded to "00000042" in a disabled field, so
    // the focus starts on the name.
    Fixtures::setParam(db(), QStringLiteral("是否自动生成住院号"), QStringLiteral("是"));
    Fixtures::setParam(db(), QStringLiteral("当前住院号"), QStringLiteral("41"));
    auto w = open(Mode::Register);
    EXPECT_TRUE(w->automaticNumbers());
    EXPECT_FALSE(w->form()->field(F::PatId)->isEnabled());
    EXPECT_EQ(w->form()->value(F::PatId), QStringLiteral("00000042"));
    EXPECT_EQ(focusedField(*w->form()), F::PatName);
}

TEST_P(PatientWindowsTest, leaving_an_empty_number_field_asks_for_a_number)
{
    auto w = open(Mode::Register);
    // Moves the focus out of the empty number field with the mouse reason. The wait and
    // processEvents let pending events run before the messages are read.
    w->form()->field(F::PatName)->setFocus(Qt::MouseFocusReason);
    QTest::qWait(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请输入住院号！！！")});
}

TEST_P(PatientWindowsTest, the_change_window_loads_saves_and_stays_open_for_the_next)
{
    // The stored admission time has seconds (09:30:45). The window shows only minutes, and after
    // saving the row holds 09:30:00.
    Fixtures::addPatient(db(), QStringLiteral("00001001"), QStringLiteral("陈建华"), Cardio, Wu,
                         QStringLiteral("0"), QStringLiteral("2026-02-20 09:30:45"));
    // After saving, the context's current patient is expected to be cleared.
    ctx.setPatId(QStringLiteral("00001001"));
    auto w = open(Mode::Change);
    PatientForm& form = *w->form();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("病人信息修改"));
    EXPECT_EQ(w->hint(), nullptr);
    EXPECT_EQ(form.comboBox(F::AgeUnit)->count(), 3);
    // A typed "1001" is padded to "00001001" and the patient is loaded on Enter.
    form.lineEdit(F::PatId)->setText(QStringLiteral("1001"));
    form.field(F::PatId)->setFocus();
    pressEnter();
    EXPECT_EQ(focusedField(form), F::PatName);
    EXPECT_EQ(form.value(F::PatId), QStringLiteral("00001001"));
    EXPECT_EQ(form.value(F::InDate), QStringLiteral("2026-02-20 09:30"));
    EXPECT_EQ(form.value(F::Birthdate), QStringLiteral("1970-03-05"));
    EXPECT_TRUE(form.lineEdit(F::InDate)->isReadOnly());

    // A birth date that is no date leaves the age alone; a real one sets it.
    form.lineEdit(F::Birthdate)->setText(QStringLiteral("1970-02-30"));
    form.field(F::Birthdate)->setFocus();
    pressEnter();
    EXPECT_EQ(focusedField(form), F::Age);
    EXPECT_EQ(form.value(F::Age), QStringLiteral("56"));
    form.lineEdit(F::Birthdate)->setText(QStringLiteral("1960-03-05"));
    form.field(F::Birthdate)->setFocus();
    pressEnter();
    EXPECT_EQ(form.value(F::Age),
              QString::number(PatientAge::years(QDate(1960, 3, 5), QDate::currentDate())));

    // Saving in change mode keeps the window open, clears the form apart from its defaults such as
    // the doctor, asks for one rebuild and writes the new birth date.
    w->mainAction()->trigger();
    EXPECT_EQ(messages.last(), QStringLiteral("档案修改成功！"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(ctx.PatId().isEmpty());
    EXPECT_EQ(commands.rebuilds, 1);
    EXPECT_EQ(form.value(F::PatId), QString());
    EXPECT_EQ(form.value(F::MainDoctor), Wu);
    EXPECT_EQ(column(db(), QStringLiteral("00001001"), QStringLiteral("Birthdate")),
              QStringLiteral("1960-03-05"));
    EXPECT_EQ(column(db(), QStringLiteral("00001001"), QStringLiteral("InDate")),
              QStringLiteral("2026-02-20 09:30:00"));
}

TEST_P(PatientWindowsTest, the_input_method_chooser_switches_only_for_the_listed_fields)
{
    // The chooser lists the system default first, then each offered method by its name.
    inputMethods.list = {{QStringLiteral("pinyin"), QStringLiteral("拼音")},
                         {QStringLiteral("wbx"), QStringLiteral("五笔")}};
    {
        auto w = open(Mode::Register);
        QComboBox* box = w->inputMethodBox();
        ASSERT_EQ(box->count(), 3);
        EXPECT_EQ(box->itemText(0), InputMethodChooser::SystemDefault);
        EXPECT_EQ(box->itemText(1), QStringLiteral("拼音"));
        // With the system default chosen, focusing a field switches nothing.
        w->form()->field(F::PatName)->setFocus();
        EXPECT_TRUE(inputMethods.activated.isEmpty()); // the system default: nothing switched
        // With pinyin chosen, moving through the ID number and a diagnosis records a single switch
        // to pinyin. A telephone field then brings back keyboard-us, the method in use when the
        // window opened.
        box->setCurrentIndex(1);
        w->form()->field(F::IDNumber)->setFocus();
        w->form()->field(F::Diagnosis2)->setFocus();
        EXPECT_EQ(inputMethods.activated, QStringList{QStringLiteral("pinyin")});
        w->form()->field(F::Folk)->setFocus();
        w->form()->field(F::CurrAddressTel)->setFocus();
        EXPECT_EQ(inputMethods.activated,
                  (QStringList{QStringLiteral("pinyin"), QStringLiteral("keyboard-us")}));
        // The window is destroyed at the end of this block, which is when the method is given
        // back.
        w->form()->field(F::MainNarrative)->setFocus();
    }
    // Closing the window gives back the method in use before.
    EXPECT_EQ(inputMethods.activated.last(), QStringLiteral("keyboard-us"));

    // The change window only shows the list.
    inputMethods.activated.clear();
    // The change window does not switch methods, even when a method is chosen and a text field
    // gets the focus.
    auto w = open(Mode::Change);
    w->inputMethodBox()->setCurrentIndex(1);
    w->form()->field(F::PatName)->setFocus();
    EXPECT_TRUE(inputMethods.activated.isEmpty());
}

// With no input framework running, as on a build machine, the chooser offers the system default
// alone and switches nothing.
TEST_P(PatientWindowsTest, without_an_input_framework_only_the_system_default_is_offered)
{
    // With no D-Bus or IBus address and an empty config directory, systemInputMethods can find no
    // framework. The variables are restored right after it is created: a null saved value means
    // the variable was unset before, so it is unset again.
    QTemporaryDir config;
    const QByteArray saved[] = {qgetenv("DBUS_SESSION_BUS_ADDRESS"), qgetenv("XDG_RUNTIME_DIR"),
                                qgetenv("IBUS_ADDRESS"), qgetenv("XDG_CONFIG_HOME")};
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("IBUS_ADDRESS");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const std::unique_ptr<InputMethodSource> none = systemInputMethods();
    const char* names[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "IBUS_ADDRESS",
                           "XDG_CONFIG_HOME"};
    for (int i = 0; i < 4; ++i)
        if (!saved[i].isNull())
            qputenv(names[i], saved[i]);
        else
            qunsetenv(names[i]);
    EXPECT_TRUE(none->methods().isEmpty());
    EXPECT_TRUE(none->current().isEmpty());

    // Built without being shown; the chooser is filled when the window is constructed.
    PatientWindow w(Mode::Register, db(), ctx, eightDigits(), commands, *none);
    ASSERT_EQ(w.inputMethodBox()->count(), 1);
    EXPECT_EQ(w.inputMethodBox()->currentText(), InputMethodChooser::SystemDefault);
}

TEST_P(PatientWindowsTest, transfer_window_lists_departments_then_their_doctors)
{
    // The department list starts with a blank entry followed by the two departments and cannot be
    // typed in. Doctors appear only once a department is chosen, and cancelling empties the doctor
    // list again.
    TransferWindow w(db(), ctx, eightDigits(), commands);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("病人转科"));
    ASSERT_EQ(w.departmentList()->count(), 3);
    EXPECT_EQ(w.departmentList()->itemText(0), QStringLiteral(" "));
    EXPECT_FALSE(w.departmentList()->isEditable());
    EXPECT_EQ(w.doctorList()->count(), 0);
    w.departmentList()->setCurrentText(Surgery);
    EXPECT_EQ(w.doctorList()->count(), 1);
    EXPECT_EQ(w.doctorList()->itemText(0), Zheng);
    w.cancelAction()->trigger();
    EXPECT_EQ(w.doctorList()->count(), 0);
}

TEST_P(PatientWindowsTest, archive_window_shows_details_once_a_patient_is_found)
{
    Fixtures::addPatient(db(), QStringLiteral("00001003"), QStringLiteral("黄伟"), Cardio, Wu,
                         QStringLiteral("0"), QStringLiteral("2026-02-20 09:30:00"));
    // The details stay hidden until Enter on the number finds the patient. The number is padded to
    // eight characters and the admission time is shown with its seconds. Confirming shows one
    // message, asks for one rebuild and accepts the dialog.
    ArchiveWindow w(ArchiveWindow::Direction::Archive, db(), ctx, eightDigits(), commands);
    w.show();
    EXPECT_FALSE(w.details()->isVisible());
    w.numberField()->setText(QStringLiteral("1003"));
    w.numberField()->setFocus();
    QTest::keyClick(w.numberField(), Qt::Key_Return);
    EXPECT_TRUE(w.details()->isVisible());
    EXPECT_EQ(w.numberField()->text(), QStringLiteral("00001003"));
    EXPECT_EQ(w.inDateField()->text(), QStringLiteral("2026-02-20 09:30:00"));
    w.confirmAction()->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("病历归档成功！")});
    EXPECT_EQ(commands.rebuilds, 1);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// What the windows do with the fields is the same on both engines; the rules behind them are
// tested on both.
INSTANTIATE_TEST_SUITE_P(Engines, PatientWindowsTest,
                         testing::Values(ConnectionSettings::Engine::SQLite), EngineName());
