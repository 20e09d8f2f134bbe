/*
 * Supplies the main window's menu layout and toolbar buttons as two static tables, plus the menu
 * titles with access keys. A few small builders fill in the Entry records for menus. The window
 * walks menuEntries() in order to create its menus and toolButtons() in order to fill its toolbar.
 * Each table is built once, on its first call, and lives for the rest of the run. Callers keep the
 * returned references.
 */
#include "app/MainMenus.h"

#include <QHash>

namespace MainMenus {

namespace {
// Plain entry directly under a top-level menu. The empty submenu string keeps it out of any
// submenu. The shortcut keeps Entry's default, UnknownKey.
Entry e(Command command, const char* menu, const char* text, bool hidden = false)
{
    return {command, QString::fromUtf8(menu), QString(), QString::fromUtf8(text), hidden};
}
// Entry inside a submenu of a top-level menu. Entries with the same menu and submenu text end up
// in one submenu, because the window keys its submenus by "menu/submenu". For example, the two
// "出院查询" entries share one submenu.
Entry sub(Command command, const char* menu, const char* submenu, const char* text)
{
    return {command, QString::fromUtf8(menu), QString::fromUtf8(submenu), QString::fromUtf8(text),
            false};
}
// The empty text is what marks this entry as a separator. The command is value-initialised and is
// never used.
Entry separator(const char* menu)
{
    return {{}, QString::fromUtf8(menu), QString(), QString(), false};
}
// An entry with the usual key of its command.
Entry keyed(Command command, const char* menu, const char* text, QKeySequence::StandardKey key)
{
    // Built as a plain entry first, then given the standard key, which Qt maps to the platform's
    // usual binding.
    Entry entry = e(command, menu, text);
    entry.shortcut = key;
    return entry;
}
} // namespace

// The list order is the menu order. A top-level menu appears when its first entry is met, and
// entries, separators and submenus follow in list order within it. Entries marked hidden are still
// created, but stay invisible.
const QList<Entry>& menuEntries()
{
    // Function-local static, so it is built on the first call and the returned reference stays
    // valid until exit.
    static const QList<Entry> entries = {
        e(Command::Register, "病历", "病人登记"),
        e(Command::ChangePatient, "病历", "修改信息"),
        e(Command::DeleteRegistration, "病历", "删除登记"),
        e(Command::Transfer, "病历", "病人转科"),
        separator("病历"),
        e(Command::Worklist, "病历", "工作进度"),
        e(Command::History, "病历", "历史版本"),
        e(Command::AddRecordTypes, "病历", "增加类型"),
        e(Command::Templates, "病历", "模板管理"),
        e(Command::WritingAssistant, "病历", "书写助手"),
        separator("病历"),
        e(Command::Archive, "病历", "病历归档"),
        e(Command::Unarchive, "病历", "撤销归档"),
        separator("病历"),
        sub(Command::QueryInHospital, "病历", "在院查询", "在院基本信息查询"),
        sub(Command::QueryDischargedRecords, "病历", "出院查询", "出院病历查询"),
        sub(Command::QueryDischarged, "病历", "出院查询", "出院基本信息查询"),
        e(Command::QueryTransfers, "病历", "转科查询"),
        separator("病历"),
        e(Command::Exit, "病历", "关闭程序"),

        keyed(Command::Print, "文件", "打印文件", QKeySequence::Print),
        keyed(Command::Save, "文件", "网络保存", QKeySequence::Save),
        separator("文件"),
        e(Command::SaveLocal, "文件", "本地保存"),
        e(Command::OpenLocal, "文件", "本地打开"),
        separator("文件"),
        e(Command::PageSetup, "文件", "页面设置"),
        e(Command::ExportImage, "文件", "导出图像", true),

        e(Command::Undo, "编辑", "撤销"),
        e(Command::Redo, "编辑", "恢复"),
        separator("编辑"),
        e(Command::Copy, "编辑", "复制"),
        e(Command::Paste, "编辑", "粘贴"),
        e(Command::Cut, "编辑", "剪贴"),
        e(Command::Delete, "编辑", "删除"),

        e(Command::RulersOff, "视图", "关闭标尺"),
        e(Command::RulersOn, "视图", "打开标尺"),
        separator("视图"),
        e(Command::HorizontalRuler, "视图", "水平标尺"),
        e(Command::VerticalRuler, "视图", "垂直标尺"),

        e(Command::InsertDate, "插入", "日期"),
        e(Command::InsertSymbol, "插入", "符号"),
        separator("插入"),
        e(Command::InsertTable, "插入", "表格"),
        e(Command::InsertRectangle, "插入", "矩形"),
        e(Command::InsertLine, "插入", "直线"),
        e(Command::InsertPicture, "插入", "图片"),
        separator("插入"),
        e(Command::InsertWardRoundHeading, "插入", "摘要"),

        e(Command::Font, "格式", "字体"),
        e(Command::Paragraph, "格式", "段落"),
        separator("格式"),
        e(Command::Bold, "格式", "加粗"),
        e(Command::Italic, "格式", "倾斜"),
        e(Command::Plain, "格式", "正常"),
        e(Command::Superscript, "格式", "上标"),
        e(Command::Subscript, "格式", "下标"),
        separator("格式"),
        e(Command::AlignLeft, "格式", "左对齐"),
        e(Command::AlignCenter, "格式", "居中"),
        e(Command::AlignRight, "格式", "右对齐"),

        e(Command::TableInsert, "表格", "插入表格"),
        separator("表格"),
        e(Command::RowBefore, "表格", "前插一行"),
        e(Command::RowAfter, "表格", "后插一行"),
        e(Command::DeleteRow, "表格", "删除一行"),
        separator("表格"),
        e(Command::ColumnBefore, "表格", "前插一列"),
        e(Command::ColumnAfter, "表格", "后插一列"),
        e(Command::DeleteColumn, "表格", "删除一列"),
        separator("表格"),
        e(Command::SplitTable, "表格", "分解表格"),
        e(Command::MergeTable, "表格", "合并表格"),

        e(Command::TableReadOnly, "工具", "表格只读"),
        e(Command::TableReadWrite, "工具", "表格读写"),
        separator("工具"),
        e(Command::ObjectProperties, "工具", "对象属性"),
        e(Command::ForceDelete, "工具", "强制删除"),
        separator("工具"),
        e(Command::TreatmentPlans, "工具", "诊疗方案"),
        e(Command::DiseaseCodes, "工具", "疾病编码"),
        e(Command::OpenParameterBar, "工具", "打开参数栏", true),
        e(Command::CloseParameterBar, "工具", "关闭参数栏", true),

        sub(Command::SmallTemplates, "系统", "系统维护", "维护小模板"),
        e(Command::ChangePassword, "系统", "修改密码"),
        e(Command::SystemSettings, "系统", "系统设置"),

        e(Command::Help, "帮助", "帮助"),
        e(Command::About, "帮助", "关于"),
    };
    // The same list is returned on every call. Callers must not expect a copy they can change.
    return entries;
}

// A menu name missing from the table comes back unchanged. Each name that is found gets "(&X)"
// appended, and Qt treats the character after '&' as that menu's Alt access key.
QString menuTitle(const QString& menu)
{
    // The letters of the usual English menus where there is one, so that Alt+F, Alt+E... work as
    // in other programs.
    static const QHash<QString, QChar> keys = {
        {QStringLiteral("病历"), u'R'}, {QStringLiteral("文件"), u'F'},
        {QStringLiteral("编辑"), u'E'}, {QStringLiteral("视图"), u'V'},
        {QStringLiteral("插入"), u'I'}, {QStringLiteral("格式"), u'O'},
        {QStringLiteral("表格"), u'A'}, {QStringLiteral("工具"), u'T'},
        {QStringLiteral("系统"), u'S'}, {QStringLiteral("帮助"), u'H'},
    };
    // QHash::value returns a default-constructed, null QChar for a missing name, which selects the
    // unchanged-name branch below.
    const QChar key = keys.value(menu);
    // Example: "格式" maps to 'O' and becomes "格式(&O)". A name not in the table, such as "其他", is
    // returned as "其他".
    return key.isNull() ? menu : menu + QStringLiteral("(&") + key + QLatin1Char(')');
}

// The list order is the toolbar's left-to-right button order. Each icon is a picture name that the
// window resolves through AppPaths::picture. Only the PrintOrders button is created hidden here.
// The window also hides the ReturnedNotice button until there is something to report.
const QList<ToolButton>& toolButtons()
{
    // Function-local static, so it is built once on the first call.
    static const QList<ToolButton> buttons = {
        {Command::Register, QStringLiteral("病人登记"), QStringLiteral("tb_register.png")},
        {Command::AddRecordTypes, QStringLiteral("增加类型"), QStringLiteral("tb_add_type.png")},
        {Command::Templates, QStringLiteral("模板管理"), QStringLiteral("tb_templates.png")},
        {Command::DeleteRecordTypes, QStringLiteral("删除类型"),
         QStringLiteral("tb_delete_type.png")},
        {Command::Open, QStringLiteral("打开"), QStringLiteral("tb_open.png")},
        {Command::Save, QStringLiteral("保存"), QStringLiteral("tb_save.png")},
        {Command::Archive, QStringLiteral("病历归档"), QStringLiteral("tb_archive.png")},
        {Command::Print, QStringLiteral("打印"), QStringLiteral("tb_print.png")},
        {Command::Exit, QStringLiteral("关闭程序"), QStringLiteral("tb_exit.png")},
        {Command::PrintOrders, QStringLiteral("打印医嘱单"), QStringLiteral("tb_print_orders.png"),
         true},
        {Command::ChangePatient, QStringLiteral("修改信息"), QStringLiteral("tb_change_info.png")},
        {Command::DeleteRegistration, QStringLiteral("删除登记"),
         QStringLiteral("tb_delete_reg.png")},
        {Command::Transfer, QStringLiteral("病人转科"), QStringLiteral("tb_transfer.png")},
        {Command::ReturnedNotice, ReturnedNotice, QStringLiteral("tb_notice.png")},
        {Command::SaveAsTemplate, QStringLiteral("存为模板"),
         QStringLiteral("tb_save_template.png")},
        {Command::ShowCards, QStringLiteral("显示卡片"), QStringLiteral("tb_cards.png")},
        {Command::LocateCard, QStringLiteral("定位卡片"), QStringLiteral("tb_locate_card.png")},
        {Command::Unarchive, QStringLiteral("撤销归档"), QStringLiteral("tb_unarchive.png")},
        {Command::HospitalName, QStringLiteral("医院名称"), QStringLiteral("tb_hospital.png")},
        {Command::UsageNotes, QStringLiteral("使用须知"), QStringLiteral("tb_notes.png")},
    };
    // Same list on every call, just like menuEntries.
    return buttons;
}

} // namespace MainMenus
