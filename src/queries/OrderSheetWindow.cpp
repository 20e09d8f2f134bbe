/*
 * Builds a dialog in which the user types an in-hospital number, picks one of the admission dates
 * listed for it and a sheet kind, then confirms to read and show that order sheet. Finishing an
 * edit of the number runs loadDates, which pads the number, refills the date list from the order
 * database and records in m_listedFor which number the list belongs to. confirm reloads the list
 * when that recorded number no longer matches the padded text, then checks the inputs, reads the
 * sheet and passes a document to m_showSheet. showEvent clears the number, the list and
 * m_listedFor each time the dialog appears.
 */
#include "queries/OrderSheetWindow.h"

#include "core/Messages.h"
#include "queries/OrderSheetDocument.h"
#include "queries/OrderSheetPreview.h"
#include "queries/OrderSheetRules.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

OrderSheetWindow::OrderSheetWindow(const PatIdRules& rules, QString hospitalName,
                                   std::function<QSqlDatabase()> orders, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_rules(rules), m_hospitalName(std::move(hospitalName)), m_orders(std::move(orders))
{
    setWindowTitle(QStringLiteral("出院医嘱查询"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("确定"), this, &OrderSheetWindow::confirm);
    bar->addAction(QStringLiteral("退出"), this, &QDialog::reject);

    m_patId = new QLineEdit(this);
    m_inDate = new QComboBox(this);
    m_inDate->setEditable(false);
    m_inDate->setMinimumContentsLength(19);
    m_longTerm = new QRadioButton(QStringLiteral("长期医嘱"), this);
    m_temporary = new QRadioButton(QStringLiteral("临时医嘱"), this);
    // Long-term is the default kind; both radio buttons share this dialog as parent, so checking
    // one unchecks the other.
    m_longTerm->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("住院号"), m_patId);
    form->addRow(QStringLiteral("入院日期"), m_inDate);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_longTerm);
    kinds->addWidget(m_temporary);
    kinds->addStretch();
    form->addRow(QString(), kinds);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(form);
    layout->addStretch();

    // Enter, and leaving the field, both confirm the number.
    connect(m_patId, &QLineEdit::editingFinished, this, [this] { loadDates(); });
    // By default the sheet opens in a modal preview, and confirm returns only after it closes;
    // setShowSheet replaces this.
    m_showSheet = [this](const OrderSheetDocument& document) {
        OrderSheetPreview preview(document, this);
        preview.exec();
    };
    resize(360, 170);
}

void OrderSheetWindow::showEvent(QShowEvent* event)
{
    // Clearing the list and m_listedFor on every show makes a reopened dialog start empty, so the
    // next confirm reloads the dates.
    m_patId->clear();
    m_inDate->clear();
    m_listedFor.clear();
    // screen() may be null, and then the dialog is not centred.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

OrderSheets::Kind OrderSheetWindow::kind() const
{
    return m_longTerm->isChecked() ? OrderSheets::Kind::LongTerm : OrderSheets::Kind::Temporary;
}

bool OrderSheetWindow::loadDates()
{
    const QString number = OrderSheetRules::padPatId(m_patId->text(), m_rules);
    // The field is rewritten only when padding changed the text.
    if (number != m_patId->text())
        m_patId->setText(number);
    m_inDate->clear();
    m_listedFor.clear();
    // An empty number leaves the list and m_listedFor empty and still counts as success; confirm's
    // checks then decide.
    if (number.isEmpty())
        return true;
    const auto dates =
        Messages::catchDbError([&] { return OrderSheets::admissionDates(m_orders(), number); });
    // catchDbError gives an empty result when DbError was thrown; the list stays cleared and
    // m_listedFor empty, so the next confirm tries again.
    if (!dates)
        return false;
    m_inDate->addItems(*dates);
    m_listedFor = number;
    return true;
}

void OrderSheetWindow::confirm()
{
    // The number may have been typed without Enter or leaving the field.
    if (OrderSheetRules::padPatId(m_patId->text(), m_rules) != m_listedFor && !loadDates())
        return;
    const QString number = m_patId->text().trimmed();
    // The no-admissions message is only for a non-empty number within MaxPatIdLength; an empty or
    // longer number goes on to checkInputs.
    if (!number.isEmpty() && number.size() <= OrderSheets::MaxPatIdLength &&
        m_inDate->count() == 0) {
        Messages::info(OrderSheetRules::noAdmissionsMessage(number));
        return;
    }
    const QString inDate = m_inDate->currentText().trimmed();
    if (const QString refusal = OrderSheetRules::checkInputs(number, inDate); !refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    // The kind is read once, so the read, the document and the no-orders message all use the same
    // one.
    const OrderSheets::Kind k = kind();
    const auto sheet =
        Messages::catchDbError([&] { return OrderSheets::read(m_orders(), k, number, inDate); });
    if (!sheet)
        return;
    if (sheet->orders.isEmpty()) {
        Messages::info(OrderSheetRules::noOrdersMessage(k));
        return;
    }
    m_showSheet(OrderSheetDocument(*sheet, k, m_hospitalName));
}
