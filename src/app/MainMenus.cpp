#include "app/MainMenus.h"

#include <QHash>

namespace MainMenus {

namespace {
Entry e(const char* menu, const char* text, bool hidden = false)
{
    return {QString::fromUtf8(menu), QString(), QString::fromUtf8(text), hidden};
}
Entry sub(const char* menu, const char* submenu, const char* text)
{
    return {QString::fromUtf8(menu), QString::fromUtf8(submenu), QString::fromUtf8(text), false};
}
Entry separator(const char* menu)
{
    return {QString::fromUtf8(menu), QString(), QString(), false};
}
// An entry with the usual key of its command.
Entry keyed(const char* menu, const char* text, QKeySequence::StandardKey key)
{
    Entry entry = e(menu, text);
    entry.shortcut = key;
    return entry;
}
} // namespace

const QList<Entry>& menuEntries()
{
    static const QList<Entry> entries = {
        e("病历", "病人登记"),
        e("病历", "修改信息"),
        e("病历", "删除登记"),
        e("病历", "病人转科"),
        separator("病历"),
        e("病历", "工作进度"),
        e("病历", "增加类型"),
        e("病历", "模板管理"),
        e("病历", "书写助手"),
        separator("病历"),
        e("病历", "病历归档"),
        e("病历", "撤销归档"),
        separator("病历"),
        sub("病历", "在院查询", "在院基本信息查询"),
        sub("病历", "出院查询", "出院病历查询"),
        sub("病历", "出院查询", "出院基本信息查询"),
        e("病历", "转科查询"),
        separator("病历"),
        e("病历", "关闭程序"),

        keyed("文件", "打印文件", QKeySequence::Print),
        keyed("文件", "网络保存", QKeySequence::Save),
        separator("文件"),
        e("文件", "本地保存"),
        e("文件", "本地打开"),
        separator("文件"),
        e("文件", "页面设置"),
        e("文件", "导出图像", true),

        e("编辑", "撤销"),
        e("编辑", "恢复"),
        separator("编辑"),
        e("编辑", "复制"),
        e("编辑", "粘贴"),
        e("编辑", "剪贴"),
        e("编辑", "删除"),

        e("视图", "关闭标尺"),
        e("视图", "打开标尺"),
        separator("视图"),
        e("视图", "水平标尺"),
        e("视图", "垂直标尺"),

        e("插入", "日期"),
        e("插入", "符号"),
        separator("插入"),
        e("插入", "表格"),
        e("插入", "矩形"),
        e("插入", "直线"),
        e("插入", "图片"),
        separator("插入"),
        e("插入", "摘要"),

        e("格式", "字体"),
        e("格式", "段落"),
        separator("格式"),
        e("格式", "加粗"),
        e("格式", "倾斜"),
        e("格式", "正常"),
        e("格式", "上标"),
        e("格式", "下标"),
        separator("格式"),
        e("格式", "左对齐"),
        e("格式", "居中"),
        e("格式", "右对齐"),

        e("表格", "插入表格"),
        separator("表格"),
        e("表格", "前插一行"),
        e("表格", "后插一行"),
        e("表格", "删除一行"),
        separator("表格"),
        e("表格", "前插一列"),
        e("表格", "后插一列"),
        e("表格", "删除一列"),
        separator("表格"),
        e("表格", "分解表格"),
        e("表格", "合并表格"),

        e("工具", "表格只读"),
        e("工具", "表格读写"),
        separator("工具"),
        e("工具", "对象属性"),
        e("工具", "强制删除"),
        separator("工具"),
        e("工具", "诊疗方案"),
        e("工具", "疾病编码"),
        e("工具", "打开参数栏", true),
        e("工具", "关闭参数栏", true),

        sub("系统", "系统维护", "维护小模板"),
        e("系统", "修改密码"),
        e("系统", "系统设置"),

        e("帮助", "帮助"),
        e("帮助", "关于"),
    };
    return entries;
}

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
    const QChar key = keys.value(menu);
    return key.isNull() ? menu : menu + QStringLiteral("(&") + key + QLatin1Char(')');
}

const QList<ToolButton>& toolButtons()
{
    static const QList<ToolButton> buttons = {
        {QStringLiteral("病人登记"), QStringLiteral("tb_register.png")},
        {QStringLiteral("增加类型"), QStringLiteral("tb_add_type.png")},
        {QStringLiteral("模板管理"), QStringLiteral("tb_templates.png")},
        {QStringLiteral("删除类型"), QStringLiteral("tb_delete_type.png")},
        {QStringLiteral("打开"), QStringLiteral("tb_open.png")},
        {QStringLiteral("保存"), QStringLiteral("tb_save.png")},
        {QStringLiteral("病历归档"), QStringLiteral("tb_archive.png")},
        {QStringLiteral("打印"), QStringLiteral("tb_print.png")},
        {QStringLiteral("关闭程序"), QStringLiteral("tb_exit.png")},
        {QStringLiteral("打印医嘱单"), QStringLiteral("tb_print_orders.png"), true},
        {QStringLiteral("修改信息"), QStringLiteral("tb_change_info.png")},
        {QStringLiteral("删除登记"), QStringLiteral("tb_delete_reg.png")},
        {QStringLiteral("病人转科"), QStringLiteral("tb_transfer.png")},
        {ReturnedNotice, QStringLiteral("tb_notice.png")},
        {QStringLiteral("存为模板"), QStringLiteral("tb_save_template.png")},
        {QStringLiteral("显示卡片"), QStringLiteral("tb_cards.png")},
        {QStringLiteral("定位卡片"), QStringLiteral("tb_locate_card.png")},
        {QStringLiteral("撤销归档"), QStringLiteral("tb_unarchive.png")},
        {QStringLiteral("医院名称"), QStringLiteral("tb_hospital.png")},
        {QStringLiteral("使用须知"), QStringLiteral("tb_notes.png")},
    };
    return buttons;
}

} // namespace MainMenus
