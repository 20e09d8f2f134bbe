/*
 * Drives one admission form in one of three modes: it builds a toolbar, the form and an
 * input-method row, then hands every decision to the registration, change or deletion object that
 * matches the mode and shows the notices those objects return. The patient number field is the
 * hub. The event filter refuses disallowed characters and turns leaving the field into a deferred
 * confirmation, while the Enter hook confirms at once. m_confirmed holds the last confirmed text
 * so the two paths do not ask twice. In change and deletion modes, confirming loads an admission
 * into the form and into m_loaded, and the later save or remove passes m_loaded back. After a
 * successful store the main window's patient tree is rebuilt.
 */
#include "patients/PatientWindow.h"

#include "core/DateTimeText.h"
#include "core/MainWindowCommands.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/PatientLists.h"
#include "patients/InputMethods.h"
#include "patients/PatientRules.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using F = PatientField;

namespace {

// The birth date the registration window starts with, as it always has.
const QDate kInitialBirthDate(2011, 12, 26);

// Delete mode, and any value the switch does not list, reach the final return, so the deletion
// caption is the fallback.
QString captionOf(PatientForm::Mode mode)
{
    switch (mode) {
    case PatientForm::Mode::Register:
        return QStringLiteral("病人档案登记");
    case PatientForm::Mode::Change:
        return QStringLiteral("病人信息修改");
    case PatientForm::Mode::Delete:
        break;
    }
    return QStringLiteral("删除登记");
}

} // namespace

// All three rule objects are built here whatever the mode, from the same database, rules and
// operator; only the registration object also gets the operator's office.
PatientWindow::PatientWindow(Mode mode, QSqlDatabase db, WorkContext& ctx, const PatIdRules& rules,
                             MainWindowCommands& commands, InputMethodSource& inputMethods,
                             QWidget* parent)
    : QDialog(parent), m_mode(mode), m_db(db), m_ctx(ctx), m_rules(rules), m_commands(commands),
      m_registration(db, rules, ctx.Operator, ctx.OperatorOffice),
      m_change(db, rules, ctx.Operator), m_deletion(db, rules, ctx.Operator)
{
    setWindowTitle(captionOf(mode));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_main = bar->addAction(mode == Mode::Delete ? QStringLiteral("  删除  ")
                                                 : QStringLiteral("  保存  "));
    m_exit = bar->addAction(QStringLiteral("  退出  "));
    column->addWidget(bar);

    m_form = new PatientForm(mode, m_db, this);
    column->addWidget(m_form, 1);

    auto* bottom = new QWidget(this);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(10, 4, 10, 6);
    if (mode == Mode::Register) {
        m_hint = new QLabel(
            QStringLiteral("提示：输入身份证号后按回车键，可以自动计算出生日期及年龄。"), bottom);
        m_hint->setStyleSheet(QStringLiteral("color: #1d5a8a;"));
        bottomRow->addWidget(m_hint);
    }
    bottomRow->addStretch();
    bottomRow->addWidget(new QLabel(QStringLiteral("默认输入法："), bottom));
    m_inputMethodBox = new QComboBox(bottom);
    m_inputMethodBox->setMinimumWidth(160);
    bottomRow->addWidget(m_inputMethodBox);
    column->addWidget(bottom);

    // The chooser fills the combo box and watches the form's input-method and other text fields;
    // automatic switching is on only for registration.
    m_chooser = new InputMethodChooser(inputMethods, m_inputMethodBox, this);
    m_chooser->watch(m_form->inputMethodFields(), m_form->otherTextFields());
    m_chooser->setSwitching(mode == Mode::Register);

    // The validator silently refuses anything outside ASCII letters and digits. The event filter
    // installed just before it beeps and warns for printable characters that PatIdRules rejects.
    QLineEdit* number = m_form->lineEdit(F::PatId);
    number->installEventFilter(this);
    number->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), number));
    // Enter in the number field always confirms it, and the hook returns false. PatientForm
    // decides what that return value means.
    m_form->setEnterHook(F::PatId, [this] {
        confirmNumber();
        return false;
    });
    if (mode == Mode::Register)
        m_form->setEnterHook(F::IDNumber, [this] { return identityCardEntered(); });
    if (mode == Mode::Change)
        m_form->setEnterHook(F::Birthdate, [this] { return birthDateEntered(); });

    connect(m_main, &QAction::triggered, this, [this] {
        if (m_mode == Mode::Register)
            save();
        else if (m_mode == Mode::Change)
            saveChange();
        else
            remove();
    });
    connect(m_exit, &QAction::triggered, this, &QDialog::reject);
    // open() runs inside the constructor, so m_automatic and the number are set before the first
    // showEvent, which relies on them.
    open();
}

PatientWindow::~PatientWindow() = default;

// Called after every clear(), both on opening and after a change is saved, so the operator is
// restored as main doctor and office.
void PatientWindow::resetOperatorFields()
{
    m_form->setValue(F::MainDoctor, m_ctx.Operator);
    m_form->setValue(F::MedOffice, m_ctx.OperatorOffice);
}

void PatientWindow::fillLists()
{
    // All dictionary queries run inside one catchDbError call. The four address fields share one
    // province list that is queried only once.
    Messages::catchDbError([&] {
        using PatientLists::Dictionary;
        m_form->setItems(F::Folk, PatientLists::names(m_db, Dictionary::Folk));
        m_form->setItems(F::Marriage, PatientLists::names(m_db, Dictionary::Marriage));
        m_form->setItems(F::LinkmanRelation, PatientLists::names(m_db, Dictionary::Relation));
        m_form->setItems(F::Occupation, PatientLists::names(m_db, Dictionary::Occupation));
        m_form->setWardItems(PatientLists::names(m_db, Dictionary::Ward));
        const QStringList provinces = PatientLists::provinces(m_db);
        for (F f : {F::Birthplace, F::Native, F::CurrentAddress, F::AnmeldungAddress})
            m_form->setItems(f, provinces);
    });
}

// Registration pre-fills the form, then asks the registration object for the opening number. If
// that query fails, m_automatic stays false and the number field stays editable. Delete mode
// leaves only the operator fields filled.
void PatientWindow::open()
{
    m_form->clear();
    resetOperatorFields();
    const QDateTime now = QDateTime::currentDateTime();
    switch (m_mode) {
    case Mode::Register: {
        m_form->setValue(F::InDate, DateTimeText::format(now));
        m_form->setValue(F::AgeUnit, QStringLiteral("岁"));
        m_form->setValue(F::Birthdate, DateTimeText::formatDate(kInitialBirthDate));
        fillLists();
        const auto opening = Messages::catchDbError([&] { return m_registration.open(); });
        if (opening) {
            m_automatic = opening->automatic;
            m_form->setValue(F::PatId, opening->number);
            // With automatic numbering the number comes from registration and cannot be edited;
            // confirmNumber also returns early in that case.
            m_form->field(F::PatId)->setEnabled(!m_automatic);
            // Shown once the window is up, over it.
            if (!opening->notices.isEmpty())
                QTimer::singleShot(0, this, [n = opening->notices] { PatientNotices::show(n); });
        }
        break;
    }
    case Mode::Change:
        fillLists();
        m_form->setValue(F::InDate, now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        break;
    case Mode::Delete:
        break;
    }
}

// m_shown limits the initial focus to the first show. With automatic numbering the focus goes to
// the name, because the number field is disabled.
void PatientWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    if (m_mode == Mode::Register)
        m_form->field(m_automatic ? F::PatName : F::PatId)->setFocus();
}

// Only the number field is handled. A printable key whose character PatIdRules rejects is
// swallowed by returning true. Keys such as Enter or Backspace have empty or non-printable text
// and pass through.
bool PatientWindow::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* number = m_form->lineEdit(F::PatId);
    if (watched != number)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !PatIdRules::isAllowedChar(text.at(0))) {
            QApplication::beep();
            Messages::warn(PatientNumbers::illegalCharacterMessage());
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the field confirms the number like Enter; a message box taking the focus,
        // or the window going to the background, is not leaving it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to window activation or a popup is ignored, as is a disabled field. Text
        // equal to the last confirmed number is also skipped: if Enter confirmed A001, tabbing
        // away with A001 still in the field schedules nothing.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            number->isEnabled() && (!m_confirmed || *m_confirmed != number->text()))
            QTimer::singleShot(0, this, [this] {
                if (m_form->field(F::PatId)->hasFocus())
                    return; // back in the field before the event loop came round
                confirmNumber();
            });
    }
    return QDialog::eventFilter(watched, event);
}

// byEnter is read before anything moves the focus. A call from the deferred focus-out finds the
// field without focus, so it never pushes the focus on to the name.
void PatientWindow::confirmNumber()
{
    QLineEdit* number = m_form->lineEdit(F::PatId);
    const bool byEnter = number->hasFocus();
    const QString typed = number->text();
    if (m_mode == Mode::Register) {
        if (m_automatic)
            return;
        const auto check =
            Messages::catchDbError([&] { return m_registration.confirmNumber(typed); });
        if (!check)
            return;
        // The field is rewritten only if a number came back or clearing was requested; an empty
        // number without clear leaves the typed text in place.
        if (!check->number.isEmpty() || check->clear)
            m_form->setValue(F::PatId, check->number);
        // m_confirmed records the field text after any rewrite, so a later focus-out with that
        // same text does nothing.
        m_confirmed = number->text();
        PatientNotices::show(check->notices);
        if (check->clear)
            number->setFocus();
        else if (check->accepted && byEnter)
            m_form->field(F::PatName)->setFocus(Qt::TabFocusReason);
        return;
    }
    // Change and deletion look the number up through their own object. On a database error nothing
    // changes, m_confirmed included, so the next focus-out asks again.
    const auto lookup = Messages::catchDbError(
        [&] { return m_mode == Mode::Change ? m_change.load(typed) : m_deletion.load(typed); });
    if (!lookup)
        return;
    m_confirmed = typed;
    loadAdmission(*lookup);
    if (lookup->clear)
        number->setFocus();
    else if (lookup->loaded && byEnter)
        m_form->field(F::PatName)->setFocus(Qt::TabFocusReason);
}

// A lookup with neither loaded nor clear leaves the form and m_loaded as they were, so an earlier
// admission stays loaded. m_confirmed then takes the number shown, which may differ from what was
// typed.
void PatientWindow::loadAdmission(const AdmissionLookup& lookup)
{
    if (lookup.loaded) {
        m_loaded = lookup.loaded;
        m_form->setValues(lookup.loaded->data);
        m_form->setValue(F::PatId, lookup.loaded->number);
    } else if (lookup.clear) {
        m_form->setValue(F::PatId, QString());
    }
    m_confirmed = m_form->value(F::PatId);
    PatientNotices::show(lookup.notices);
}

// The ID number is read against today's date. Malformed input or a wrong check digit warns and
// returns false. A bad date clears only the age. A full read fills birth date, age and sex.
bool PatientWindow::identityCardEntered()
{
    const IdentityCard::Reading r =
        IdentityCard::read(m_form->value(F::IDNumber), QDate::currentDate());
    switch (r.outcome) {
    case IdentityCard::Outcome::Ignored:
        return true;
    case IdentityCard::Outcome::Malformed:
    case IdentityCard::Outcome::WrongCheck:
        Messages::warn(r.message);
        return false;
    case IdentityCard::Outcome::BadDate:
        m_form->setValue(F::Age, QString());
        return true;
    case IdentityCard::Outcome::Read:
        break;
    }
    m_form->setValue(F::Birthdate, DateTimeText::formatDate(r.birthDate));
    m_form->setValue(F::Age, QString::number(r.age));
    m_form->setValue(F::Sex, r.sex);
    return true;
}

// The age is rewritten only when a value can be computed from the birth date; otherwise it keeps
// its text. The hook always returns true.
bool PatientWindow::birthDateEntered()
{
    if (const auto age =
            PatientChange::ageFromBirthDate(m_form->value(F::Birthdate), QDate::currentDate()))
        m_form->setValue(F::Age, QString::number(*age));
    return true;
}

// With manual numbering, a returned number replaces the field; with automatic numbering only a
// clear request touches it. On failure the focus goes to the number (manual numbering only) or to
// the name, unless Focus::None.
void PatientWindow::save()
{
    PatientData data = m_form->values();
    const PatientRegistration::Saved s = m_registration.save(data, m_automatic);
    if (s.clearNumber || (!m_automatic && !s.number.isEmpty()))
        m_form->setValue(F::PatId, s.number);
    if (!m_automatic)
        m_confirmed = m_form->value(F::PatId);
    PatientNotices::show(s.notices);
    if (!s.stored) {
        if (s.focus == PatientRegistration::Focus::Number && !m_automatic)
            m_form->field(F::PatId)->setFocus();
        else if (s.focus != PatientRegistration::Focus::None)
            m_form->field(F::PatName)->setFocus();
        return;
    }
    // The stored number is put into data so that nodeText names the new patient; the tree is
    // rebuilt before that node is selected.
    data[F::PatId] = s.number;
    m_commands.rebuildPatientTree();
    m_commands.selectNode(PatientRegistration::nodeText(data));
    m_form->clear();
    accept();
}

// A successful change keeps the window open. The context's patient is cleared, the tree rebuilt,
// and the form, m_loaded and m_confirmed reset so the next number is looked up afresh. The focus
// may move to the number even when nothing was stored.
void PatientWindow::saveChange()
{
    const PatientChange::Saved s = m_change.save(m_form->values(), m_loaded);
    PatientNotices::show(s.notices);
    if (s.focusNumber)
        m_form->field(F::PatId)->setFocus();
    if (!s.stored)
        return;
    m_ctx.setPatId(QString());
    m_commands.rebuildPatientTree();
    m_form->clear();
    m_loaded.reset();
    m_confirmed.reset();
    resetOperatorFields();
}

// The number currently in the field is passed together with m_loaded, and the deletion object
// decides whether they fit. On success the notices are shown after the tree is rebuilt.
void PatientWindow::remove()
{
    const auto d = Messages::catchDbError(
        [&] { return m_deletion.remove(m_form->value(F::PatId), m_loaded); });
    if (!d)
        return;
    if (!d->deleted) {
        PatientNotices::show(d->notices);
        return;
    }
    m_commands.rebuildPatientTree();
    PatientNotices::show(d->notices);
    m_form->clear();
    accept();
}
