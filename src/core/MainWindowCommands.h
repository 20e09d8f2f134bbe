#pragma once

#include <QString>
#include <functional>

class QAction;

// Every command of the main window's menus and toolbar, by name. A command may have a menu entry,
// a toolbar button or both; code finds them through these names, never through their captions.
enum class Command
{
    // 病历
    Register,
    ChangePatient,
    DeleteRegistration,
    Transfer,
    Worklist,
    History,
    AddRecordTypes,
    DeleteRecordTypes,
    Templates,
    SaveAsTemplate,
    WritingAssistant,
    Archive,
    Unarchive,
    QueryInHospital,
    QueryDischargedRecords,
    QueryDischarged,
    QueryTransfers,
    Exit,
    // 文件
    Open,
    Print,
    Save,
    SaveLocal,
    OpenLocal,
    PageSetup,
    ExportImage,
    PrintOrders,
    // 编辑
    Undo,
    Redo,
    Copy,
    Paste,
    Cut,
    Delete,
    // 视图
    RulersOff,
    RulersOn,
    HorizontalRuler,
    VerticalRuler,
    // 插入
    InsertDate,
    InsertSymbol,
    InsertTable,
    InsertRectangle,
    InsertLine,
    InsertPicture,
    InsertWardRoundHeading,
    // 格式
    Font,
    Paragraph,
    Bold,
    Italic,
    Plain,
    Superscript,
    Subscript,
    AlignLeft,
    AlignCenter,
    AlignRight,
    // 表格
    TableInsert,
    RowBefore,
    RowAfter,
    DeleteRow,
    ColumnBefore,
    ColumnAfter,
    DeleteColumn,
    SplitTable,
    MergeTable,
    // 工具
    TableReadOnly,
    TableReadWrite,
    ObjectProperties,
    ForceDelete,
    TreatmentPlans,
    DiseaseCodes,
    OpenParameterBar,
    CloseParameterBar,
    // 系统
    SmallTemplates,
    ChangePassword,
    SystemSettings,
    // 帮助 and the toolbar's notes
    Help,
    About,
    HospitalName,
    UsageNotes,
    // Toolbar only
    ReturnedNotice,
    ShowCards,
    LocateCard,
};

// The few things other windows ask of the main window. Windows receive this interface, never the
// main window itself, so that feature folders do not depend on each other.
class MainWindowCommands
{
public:
    virtual ~MainWindowCommands() = default;
    // Builds the patient tree again and re-selects the patient that was selected.
    virtual void rebuildPatientTree() = 0;
    // Selects and expands the tree node whose text equals nodeText.
    virtual void selectNode(const QString& nodeText) = 0;
    // The command's menu entry, or null when it has none.
    virtual QAction* menuAction(Command command) const = 0;
    // The command's toolbar button, or null when it has none.
    virtual QAction* toolAction(Command command) const = 0;
    // Enables the command's menu entry and toolbar button; choosing either runs `run`.
    virtual void onCommand(Command command, std::function<void()> run) = 0;
};
