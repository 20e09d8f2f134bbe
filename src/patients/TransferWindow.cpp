/*
 * A modal dialog that moves one admission to another department. Enter in the number field looks
 * the admission up and fills the read-only fields; leaving the field only pads the number. The
 * confirm action hands the number, the looked-up patient and the chosen department and doctor to
 * the transfer object. A successful transfer rebuilds the patient tree and closes the dialog,
 * while cancel only clears the fields.
 */
#include "patients/TransferWindow.h"

#include "core/DbError.h"
#include "core/MainWindowCommands.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/Transfers.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

TransferWindow::TransferWindow(QSqlDatabase db, WorkContext& ctx, const PatIdRules& rules,
                               MainWindowCommands& commands, QWidget* parent)
    : QDialog(parent), m_db(db), m_rules(rules), m_commands(commands),
      m_transfer(db, rules, ctx.Operator, ctx.OperatorOffice)
{
    setWindowTitle(QStringLiteral("病人转科"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    m_confirm = bar->addAction(QStringLiteral("  确定  "));
    m_cancel = bar->addAction(QStringLiteral("  取消  "));
    m_exit = bar->addAction(QStringLiteral("  退出  "));
    column->addWidget(bar);

    auto* fields = new QFormLayout;
    fields->setContentsMargins(24, 12, 24, 16);
    fields->setVerticalSpacing(8);
    const auto readOnly = [this] {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        return e;
    };
    m_number = new QLineEdit(this);
    m_name = readOnly();
    m_sex = readOnly();
    m_age = readOnly();
    m_office = readOnly();
    m_doctor = readOnly();
    m_toOffice = new QComboBox(this);
    m_toDoctor = new QComboBox(this);
    fields->addRow(QStringLiteral("住院号"), m_number);
    fields->addRow(QStringLiteral("姓名"), m_name);
    fields->addRow(QStringLiteral("性别"), m_sex);
    fields->addRow(QStringLiteral("年龄"), m_age);
    fields->addRow(QStringLiteral("现住科室"), m_office);
    fields->addRow(QStringLiteral("当前医师"), m_doctor);
    fields->addRow(QStringLiteral("转入科室"), m_toOffice);
    fields->addRow(QStringLiteral("主治医师"), m_toDoctor);
    column->addLayout(fields);
    setMinimumWidth(320);

    // A blank first entry, then the departments if the query succeeds; index -1 leaves nothing
    // chosen at the start.
    m_toOffice->addItem(QStringLiteral(" "));
    if (const auto offices = Messages::catchDbError([&] { return Transfers::departments(m_db); }))
        m_toOffice->addItems(*offices);
    m_toOffice->setCurrentIndex(-1);
    // The doctors follow the department chosen, however it was chosen.
    connect(m_toOffice, &QComboBox::currentTextChanged, this, &TransferWindow::fillDoctors);

    m_number->installEventFilter(this);
    connect(m_confirm, &QAction::triggered, this, &TransferWindow::transfer);
    connect(m_cancel, &QAction::triggered, this, &TransferWindow::clearFields);
    connect(m_exit, &QAction::triggered, this, &QDialog::reject);
}

// A blank or empty department leaves the doctor list empty. Index -1 leaves no doctor chosen, so
// currentText stays empty until the user picks one.
void TransferWindow::fillDoctors()
{
    m_toDoctor->clear();
    const QString office = m_toOffice->currentText().trimmed();
    if (office.isEmpty())
        return;
    if (const auto doctors =
            Messages::catchDbError([&] { return Transfers::doctors(m_db, office); }))
        m_toDoctor->addItems(*doctors);
    m_toDoctor->setCurrentIndex(-1);
}

void TransferWindow::clearFields()
{
    for (QLineEdit* e : {m_number, m_name, m_sex, m_age, m_office, m_doctor})
        e->clear();
    // If a department was chosen, resetting the index empties its text, and the currentTextChanged
    // signal makes fillDoctors clear the doctor list.
    m_toOffice->setCurrentIndex(-1);
    m_toDoctor->setCurrentIndex(-1);
    m_looked.reset();
}

// The field shows the number the lookup returns. Without a patient, clearFields then empties every
// field, that number included.
void TransferWindow::lookUp()
{
    const auto lookup = Messages::catchDbError([&] { return m_transfer.load(m_number->text()); });
    if (!lookup)
        return;
    m_number->setText(lookup->number);
    PatientNotices::show(lookup->notices);
    if (!lookup->patient) {
        clearFields();
        return;
    }
    m_looked = lookup->patient;
    m_name->setText(m_looked->name);
    m_sex->setText(m_looked->sex);
    m_age->setText(m_looked->age);
    m_office->setText(m_looked->office);
    m_doctor->setText(m_looked->doctor);
}

// m_looked goes to the transfer object even when empty, so that object checks it against the
// number. The tree is rebuilt before the notices are shown.
void TransferWindow::transfer()
{
    const auto done = Messages::catchDbError([&] {
        return m_transfer.transfer(m_number->text(), m_looked, m_toOffice->currentText(),
                                   m_toDoctor->currentText());
    });
    if (!done)
        return;
    if (done->transferred)
        m_commands.rebuildPatientTree();
    PatientNotices::show(done->notices);
    if (done->focusNumber)
        m_number->setFocus();
    if (done->transferred)
        accept();
}

// Enter is consumed so it goes no further. Focus-out pads the trimmed text with the rules but does
// not look it up.
bool TransferWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_number && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lookUp();
            return true;
        }
    } else if (watched == m_number && event->type() == QEvent::FocusOut) {
        // Leaving the field pads the number; only Enter looks it up.
        m_number->setText(m_rules.pad(m_number->text().trimmed()));
    }
    return QDialog::eventFilter(watched, event);
}
