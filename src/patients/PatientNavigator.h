#pragma once

#include "data/PatientTree.h"
#include "data/SystemParams.h"

#include <QObject>
#include <QSqlDatabase>

class LocatePanel;
class PatientCardView;
class PatientTreeWidget;
class QAction;
class QComboBox;
class QRadioButton;
class QTextEdit;
class QTreeWidgetItem;
class WorkContext;

// Keeps the patient tree, the patient cards, the locate panel and the patient panel in step with
// each other and with the work context. The main window lays out the widgets it creates.
class PatientNavigator : public QObject
{
    Q_OBJECT
public:
    PatientNavigator(QSqlDatabase db, WorkContext& ctx, const PatIdRules& rules, QObject* parent);

    PatientTreeWidget* tree() const { return m_tree; }
    PatientCardView* cards() const { return m_cards; }
    LocatePanel* locatePanel() const { return m_locate; }
    QTextEdit* patientPanel() const { return m_panel; }

    // The scope buttons, the filter box and the two card buttons live in the main window.
    void attach(QRadioButton* attending, QRadioButton* department, QComboBox* filter,
                QAction* showCards, QAction* locateCard);

    PatientTree::Scope scope() const;
    PatientTree::Filter filter() const;

    // Builds the tree and the cards again and re-selects the patient that was selected. That
    // closes the open record, so it asks first: false when the user keeps the record, and then
    // nothing changed.
    bool rebuild();
    // Shows the patient panel for the admission row the work context was loaded from.
    void showPatientPanel(const QSqlRecord& row);
    void setCardsVisible(bool visible);
    bool cardsVisible() const;
    void locateCard();
    // Chooses the node whose text is nodeText, as a click would, with its parents expanded;
    // false when there is no such node or the user keeps his open record.
    bool selectNode(const QString& nodeText);
    // Finds a patient and chooses his node, as a click on it would.
    void locate(int by, const QString& value);

    // Asked before anything leaves the open record (a click or Enter on another node, a card,
    // locate, a rebuild); false keeps everything as it was.
    void setLeaveGuard(std::function<bool()> guard) { m_leaveGuard = std::move(guard); }

    // Whether the editor page is the active page (cards are located only there).
    void setEditorPageActive(std::function<bool()> isActive)
    {
        m_editorPageActive = std::move(isActive);
    }

signals:
    // The open record is left for good: the editor and its toolbars must hide (a patient or a
    // fixed entry was chosen, or the tree was rebuilt).
    void documentClosed();
    void temperaturePageRequested();
    void returnedNoteRequested();

private:
    bool mayLeave() const;
    void build();
    void onItemClicked(QTreeWidgetItem* item);
    // Does what a click on the node does, once leaving was agreed.
    void choose(QTreeWidgetItem* item);
    void onCardClicked(int row);
    void onScopeOrFilterChanged();

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    PatIdRules m_rules;
    PatientTreeWidget* m_tree;
    PatientCardView* m_cards;
    LocatePanel* m_locate;
    QTextEdit* m_panel;
    QRadioButton* m_attending = nullptr;
    QRadioButton* m_department = nullptr;
    QComboBox* m_filter = nullptr;
    QAction* m_showCards = nullptr;
    std::function<bool()> m_editorPageActive;
    std::function<bool()> m_leaveGuard;
    // The chosen node, which the tree shows selected.
    QTreeWidgetItem* m_current = nullptr;
    // What the tree shows, for putting the buttons back when the user keeps his record.
    PatientTree::Scope m_builtScope = PatientTree::Scope::Attending;
    PatientTree::Filter m_builtFilter = PatientTree::Filter::All;
};
