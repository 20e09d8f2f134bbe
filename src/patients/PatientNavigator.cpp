/*
 * Connects the patient tree, the card view, the locate panel and the text panel to the shared
 * WorkContext. build loads the patients for the chosen scope and filter into the tree and the
 * cards. Tree clicks, card clicks, located patients and selectNode all end in choose, which passes
 * the choice to TreeSelection and emits the close and page signals. Before any step that leaves an
 * open record, mayLeave asks the leave guard; when it refuses, the controls or the selection go
 * back.
 */
#include "patients/PatientNavigator.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/Sql.h"
#include "patients/LocatePanel.h"
#include "patients/PatientCardView.h"
#include "patients/PatientLocator.h"
#include "patients/PatientPanel.h"
#include "patients/PatientTexts.h"
#include "patients/PatientTreeWidget.h"
#include "patients/TreeSelection.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>

// The widgets are made without a parent, and the cards stay hidden until build finds patients. The
// panel passes the search kind as an int, and locate casts it back.
PatientNavigator::PatientNavigator(QSqlDatabase db, WorkContext& ctx, const PatIdRules& rules,
                                   QObject* parent)
    : QObject(parent), m_db(std::move(db)), m_ctx(ctx), m_rules(rules)
{
    m_tree = new PatientTreeWidget;
    m_cards = new PatientCardView;
    m_cards->hide();
    m_locate = new LocatePanel(m_rules);
    m_panel = new PatientPanel;

    connect(m_tree, &QTreeWidget::itemClicked, this, &PatientNavigator::onItemClicked);
    connect(m_cards, &PatientCardView::cardClicked, this, &PatientNavigator::onCardClicked);
    connect(m_locate, &LocatePanel::locateRequested, this,
            [this](PatientLocator::By by, const QString& value) { locate(int(by), value); });
}

void PatientNavigator::attach(QRadioButton* attending, QRadioButton* department, QComboBox* filter,
                              QAction* showCards, QAction* locateCard)
{
    m_attending = attending;
    m_department = department;
    m_filter = filter;
    m_showCards = showCards;
    for (QRadioButton* b : {attending, department})
        connect(b, &QRadioButton::clicked, this, &PatientNavigator::onScopeOrFilterChanged);
    connect(filter, &QComboBox::currentIndexChanged, this,
            &PatientNavigator::onScopeOrFilterChanged);
    showCards->setEnabled(true);
    connect(showCards, &QAction::triggered, this, [this] { setCardsVisible(!cardsVisible()); });
    locateCard->setEnabled(true);
    connect(locateCard, &QAction::triggered, this, &PatientNavigator::locateCard);
}

// Without an attending button the scope is Attending.
PatientTree::Scope PatientNavigator::scope() const
{
    return !m_attending || m_attending->isChecked() ? PatientTree::Scope::Attending
                                                    : PatientTree::Scope::Department;
}

// Only the text 退回 selects returned patients; anything else, or no filter box, means all.
PatientTree::Filter PatientNavigator::filter() const
{
    return m_filter && m_filter->currentText() == QStringLiteral("退回")
               ? PatientTree::Filter::Returned
               : PatientTree::Filter::All;
}

// With no leave guard set, leaving is always allowed.
bool PatientNavigator::mayLeave() const
{
    return !m_leaveGuard || m_leaveGuard();
}

bool PatientNavigator::rebuild()
{
    if (!mayLeave())
        return false;
    build();
    return true;
}

// On refusal, the controls return to the scope and filter of the last build. The blocker stops the
// filter reset from calling this slot again; setChecked does not emit clicked.
void PatientNavigator::onScopeOrFilterChanged()
{
    if (rebuild())
        return;
    // The user keeps his record: the buttons go back to what the tree shows.
    const QSignalBlocker quiet(m_filter);
    m_filter->setCurrentIndex(m_filter->findText(m_builtFilter == PatientTree::Filter::Returned
                                                     ? QStringLiteral("退回")
                                                     : QStringLiteral("全部")));
    (m_builtScope == PatientTree::Scope::Attending ? m_attending : m_department)->setChecked(true);
}

void PatientNavigator::build()
{
    // These are stored before loading, so a later refusal restores what was last asked for, even
    // if that load failed.
    m_builtScope = scope();
    m_builtFilter = filter();
    m_cards->setPatients({});
    m_current = nullptr;
    m_tree->setPatients({});
    m_tree->hide();
    // The tree and cards are emptied first, so after a database error both stay empty and the tree
    // stays hidden.
    const auto loaded = Messages::catchDbError([&] {
        return PatientTree::load(m_db, scope(), filter(), m_ctx.Operator, m_ctx.OperatorOffice);
    });
    if (!loaded)
        return;
    const QList<PatientTree::Patient>& patients = *loaded;
    setCardsVisible(!patients.isEmpty());
    // With no patients the card action's text is overridden after setCardsVisible has set it.
    if (patients.isEmpty() && m_showCards)
        m_showCards->setText(QStringLiteral("打开卡片"));
    m_tree->setPatients(patients);
    m_tree->show();
    m_cards->setPatients(patients);
    m_ctx.MedType = WorkContext::NoTypeSelected;
    emit documentClosed();
    // The patient chosen before the rebuild, held in ParentNode, is selected again when it is
    // still listed.
    if (QTreeWidgetItem* previous = m_tree->findPatientItem(m_ctx.ParentNode)) {
        m_tree->selectPatient(previous);
        m_current = previous;
    }
}

// raise puts the cards above their sibling widgets.
void PatientNavigator::setCardsVisible(bool visible)
{
    m_cards->setVisible(visible);
    if (visible)
        m_cards->raise();
    if (m_showCards)
        m_showCards->setText(visible ? QStringLiteral("关闭卡片") : QStringLiteral("显示卡片"));
}

bool PatientNavigator::cardsVisible() const
{
    return !m_cards->isHidden();
}

void PatientNavigator::locateCard()
{
    m_cards->locate(m_ctx.SelPatId);
}

void PatientNavigator::showPatientPanel(const QSqlRecord& row)
{
    m_panel->setPlainText(PatientTexts::panel(row, m_ctx.MainDoctor()));
}

// Items that belong to no patient are ignored. If the click would leave an open record and the
// guard refuses, the tree's current item goes back to m_current.
void PatientNavigator::onItemClicked(QTreeWidgetItem* item)
{
    const int p = m_tree->patientIndex(item);
    if (p < 0)
        return;
    const int e = PatientTreeWidget::entryIndex(item);
    const PatientTree::DirectoryEntry* entry =
        e < 0 ? nullptr : &m_tree->patients()[p].directory[e];
    if (TreeSelection::leavesOpenRecord(m_ctx, entry) && !mayLeave()) {
        m_tree->setCurrentItem(m_current);
        return;
    }
    choose(item);
}

// The item must belong to a patient, since patientIndex is used unchecked. Without an editor
// callback the editor counts as active.
void PatientNavigator::choose(QTreeWidgetItem* item)
{
    const PatientTree::Patient& patient = m_tree->patients()[m_tree->patientIndex(item)];
    const int e = PatientTreeWidget::entryIndex(item);
    m_current = item;
    m_tree->setCurrentItem(item);
    if (e < 0) {
        const bool editorActive = m_editorPageActive ? m_editorPageActive() : true;
        const TreeSelection::PatientClick r =
            TreeSelection::clickPatient(m_ctx, patient, editorActive, filter());
        if (r.locateCard) {
            setCardsVisible(true);
            locateCard();
        }
        emit documentClosed();
        if (r.showReturnedNote)
            emit returnedNoteRequested();
        return;
    }
    const PatientTree::DirectoryEntry& entry = patient.directory[e];
    // An order or chart entry has nothing to show in the editor, and a record left there would
    // no longer be its own to save.
    if (entry.isFixedEntry())
        emit documentClosed();
    const TreeSelection::ChildAction a = TreeSelection::clickChild(m_ctx, patient, entry);
    if (a == TreeSelection::ChildAction::ShowTemperature)
        emit temperaturePageRequested();
}

// On refusal the cards return to the current patient's card, or lose their selection. Otherwise
// the context takes the card's patient before the tree is searched, and a patient with no tree
// node only closes the document.
void PatientNavigator::onCardClicked(int row)
{
    const PatientTree::Patient* p = m_cards->patientAt(row);
    if (!p)
        return;
    // A card stands for its patient's node, and choosing that leaves any open record.
    if (!mayLeave()) {
        if (!m_cards->locate(m_ctx.SelPatId))
            m_cards->clearSelection();
        return;
    }
    m_ctx.setPatId(p->cardPatId.trimmed());
    m_ctx.PatName = p->cardPatName.trimmed();
    QTreeWidgetItem* item = m_tree->findPatientItem(p->nodeText());
    m_tree->selectPatient(item);
    if (item)
        choose(item);
    else
        emit documentClosed();
}

// Matches the exact text anywhere in the tree; only the first match counts, and it must be a
// patient item. Its ancestors are expanded so it can be seen.
bool PatientNavigator::selectNode(const QString& nodeText)
{
    const QList<QTreeWidgetItem*> found =
        m_tree->findItems(nodeText, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty() || m_tree->patientIndex(found.first()) < 0 || !mayLeave())
        return false;
    QTreeWidgetItem* item = found.first();
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    item->setExpanded(true);
    m_tree->scrollToItem(item);
    choose(item);
    return true;
}

// A database error in the bed lookup gives an empty number, so find returns -1. When no item comes
// back, the tree collapses and nothing is chosen.
void PatientNavigator::locate(int byValue, const QString& value)
{
    const auto by = static_cast<PatientLocator::By>(byValue);
    const int index =
        PatientLocator::find(m_tree->patients(), by, value, [this](const QString& bed) {
            return Messages::catchDbError([&] {
                       return PatientTree::patIdByBedLabel(m_db, m_ctx.OperatorOffice, bed);
                   })
                .value_or(QString());
        });
    QTreeWidgetItem* item = m_tree->patientItem(index);
    if (!item) {
        m_tree->collapseAll();
        return;
    }
    // Locating chooses the patient, which leaves the open record: asked before the tree moves.
    if (!mayLeave())
        return;
    m_tree->selectPatient(item);
    choose(item);
}
