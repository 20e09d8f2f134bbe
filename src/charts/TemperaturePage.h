#pragma once

#include <QSqlDatabase>
#include <QWidget>
#include <functional>
#include <memory>

class DataGrid;
class GridSaver;
class QAction;
class QPlainTextEdit;
class QTabWidget;
class RowsModel;
class WorkContext;

// The main window's page "体温单": the current patient's time points ("体温") and days ("血压")
// in two grids that hold their edits until "保存", and a tab of reference values ("说明").
// Every save numbers the time points again so that the chart window can place them.
class TemperaturePage : public QWidget
{
    Q_OBJECT
public:
    enum class Tab
    {
        Temperature,
        Pressure,
        Notes
    };
    enum class Button
    {
        Add,
        Change,
        Save,
        Cancel,
        Print,
        Delete
    };

    TemperaturePage(QSqlDatabase db, WorkContext& ctx, QWidget* parent = nullptr);
    ~TemperaturePage() override;

    // Loads the active tab's grid for the current patient. Unsaved rows would be lost: the user
    // is asked first, and false means he keeps them (nothing was loaded).
    bool load();
    // Asked before anything makes the page drop its unsaved rows from outside (another patient
    // is chosen): true when there are none or the user lets them go, which drops them.
    bool confirmDiscard();
    bool hasPendingChanges() const;

    // The buttons of the toolbar.
    void add();
    void change();
    void save();
    void cancel();
    void remove();
    void printChart();

    Tab currentTab() const;
    void setCurrentTab(Tab tab);
    DataGrid* grid(Tab tab) const;
    QAction* button(Button b) const;
    QPlainTextEdit* notes() const { return m_notes; }

    // What "打印" opens; the chart window by default.
    void setChartOpener(std::function<void()> open) { m_openChart = std::move(open); }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataGrid* activeGrid() const;
    void onTabChanged(int index);
    void loadMeasurements();
    void loadDailyValues();
    void lockKeys();
    bool ensurePatient() const;
    void setUpGrid(DataGrid* grid, const QStringList& titles, RowsModel* model);

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    QTabWidget* m_tabs = nullptr;
    DataGrid* m_measurements = nullptr;
    DataGrid* m_days = nullptr;
    RowsModel* m_measurementModel = nullptr;
    RowsModel* m_dayModel = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QList<QAction*> m_buttons;
    std::unique_ptr<GridSaver> m_measurementSaver;
    std::unique_ptr<GridSaver> m_daySaver;
    std::function<void()> m_openChart;
    int m_activeTab = 0;
    bool m_switchingTab = false;
};
