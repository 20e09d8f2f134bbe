/*
 * Modal window that archives a patient's record or takes the archiving back, chosen by Direction.
 * The user types a number; Enter, or leaving the field with a number other than the one shown,
 * asks Archiving to load the patient, and showLookup fills the read-only details. Archive mode
 * shows one admission date, the other mode a list to pick from, and chosenInDate passes whichever
 * is current to load and confirm. A confirm that reports done rebuilds the patient tree and
 * accepts the window.
 */
#include "patients/ArchiveWindow.h"

#include "core/MainWindowCommands.h"
#include "core/Messages.h"
#include "core/WorkContext.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

ArchiveWindow::ArchiveWindow(Direction direction, QSqlDatabase db, WorkContext& ctx,
                             const PatIdRules& rules, MainWindowCommands& commands, QWidget* parent)
    : QDialog(parent), m_direction(direction), m_commands(commands),
      m_archiving(std::move(db), rules, ctx.Operator, direction)
{
    const bool archive = direction == Direction::Archive;
    setWindowTitle(archive ? QStringLiteral("病历归档") : QStringLiteral("撤销归档"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    m_confirm = bar->addAction(archive ? QStringLiteral("  确定  ") : QStringLiteral("确定"));
    m_cancel = bar->addAction(archive ? QStringLiteral("  取消  ") : QStringLiteral("取消"));
    m_exit = bar->addAction(archive ? QStringLiteral("  退出  ") : QStringLiteral("退出"));
    column->addWidget(bar);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(20, 12, 20, 4);
    top->addWidget(new QLabel(QStringLiteral("住院号"), this));
    m_number = new QLineEdit(this);
    top->addWidget(m_number, 1);
    column->addLayout(top);
    auto* note = new QLabel(QStringLiteral("说明：输入住院号并按回车键。"), this);
    note->setContentsMargins(20, 0, 20, 4);
    note->setStyleSheet(QStringLiteral("color: #1d5a8a;"));
    column->addWidget(note);

    m_details = new QWidget(this);
    auto* form = new QFormLayout(m_details);
    form->setContentsMargins(20, 4, 20, 14);
    // Each detail field is read-only and a child of m_details, so hiding m_details hides them all.
    const auto readOnly = [this] {
        auto* e = new QLineEdit(m_details);
        e->setReadOnly(true);
        return e;
    };
    m_name = readOnly();
    form->addRow(QStringLiteral("姓名"), m_name);
    // Only one of m_inDate and m_inDates is made; chosenInDate, clearFields and showLookup tell
    // the modes apart by testing m_inDate.
    if (archive) {
        m_inDate = readOnly();
        form->addRow(QStringLiteral("入院日期"), m_inDate);
    } else {
        m_inDates = new QComboBox(m_details);
        form->addRow(QStringLiteral("入院日期"), m_inDates);
    }
    m_office = readOnly();
    m_doctor = readOnly();
    form->addRow(QStringLiteral("住院科室"), m_office);
    form->addRow(QStringLiteral("主治医师"), m_doctor);
    column->addWidget(m_details);
    // Hidden until the first lookup that finds a patient; nothing hides it again.
    m_details->hide();
    column->addStretch();
    setMinimumWidth(340);

    // Lets eventFilter catch Enter and focus loss on the number field.
    m_number->installEventFilter(this);
    connect(m_confirm, &QAction::triggered, this, &ArchiveWindow::confirm);
    connect(m_cancel, &QAction::triggered, this, &ArchiveWindow::clearFields);
    connect(m_exit, &QAction::triggered, this, &QDialog::reject);
}

QString ArchiveWindow::chosenInDate() const
{
    // In list mode the selected entry is passed, so picking another date changes what load and
    // confirm receive.
    return m_inDate ? m_inDate->text() : m_inDates->currentText();
}

void ArchiveWindow::clearFields()
{
    // The number is cleared too, but m_details stays visible and m_confirmed is left as it is.
    for (QLineEdit* e : {m_number, m_name, m_office, m_doctor})
        e->clear();
    if (m_inDate)
        m_inDate->clear();
    else
        m_inDates->clear();
}

void ArchiveWindow::showLookup(const Archiving::Lookup& lookup)
{
    // A failed lookup clears the typed number as well and remembers an empty number, so leaving
    // the now-empty field does not look up again.
    if (!lookup.found) {
        clearFields();
        m_confirmed = QString();
        return;
    }
    m_number->setText(lookup.number);
    // Remembered so that focus loss does not repeat a lookup for the number already shown.
    m_confirmed = lookup.number;
    m_details->show();
    m_name->setText(lookup.name);
    m_office->setText(lookup.office);
    m_doctor->setText(lookup.doctor);
    if (m_inDate) {
        m_inDate->setText(lookup.chosen);
    } else {
        m_inDates->clear();
        // The list is rebuilt from the lookup before the chosen date is selected; if that date is
        // not among the entries, the first stays current.
        m_inDates->addItems(lookup.inDates);
        m_inDates->setCurrentText(lookup.chosen);
    }
}

void ArchiveWindow::lookUp()
{
    const auto lookup =
        Messages::catchDbError([&] { return m_archiving.load(m_number->text(), chosenInDate()); });
    // An empty result leaves the window as it was.
    if (!lookup)
        return;
    showLookup(*lookup);
    PatientNotices::show(lookup->notices);
}

void ArchiveWindow::confirm()
{
    const auto done = Messages::catchDbError(
        [&] { return m_archiving.confirm(m_number->text(), chosenInDate()); });
    if (!done)
        return;
    // The lookup and its notices are shown even when confirm did not go through.
    showLookup(done->lookup);
    PatientNotices::show(done->notices);
    if (!done->done)
        return;
    // The tree is rebuilt before the window closes.
    m_commands.rebuildPatientTree();
    accept();
}

bool ArchiveWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_number)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lookUp();
            // Consumed, so the key reaches neither the line edit nor the dialog's own Enter
            // handling.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Skipped when the window lost activation or a popup opened, and when the number equals
        // the one last shown.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            (!m_confirmed || *m_confirmed != m_number->text()))
            QTimer::singleShot(0, this, [this] {
                if (!m_number->hasFocus())
                    lookUp();
            });
    }
    // Every other event, and focus loss after scheduling, goes on to the normal handling.
    return QDialog::eventFilter(watched, event);
}
