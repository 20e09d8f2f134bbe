/*
 * Turns the program's arguments into a CommandLine, which is an action plus StartOptions. Each
 * call to parse or helpText registers the same option set through Options::addTo, so the printed
 * help lists exactly what parse accepts. Help outranks version, version outranks init-db, and
 * init-db outranks export-chart. Combinations that make no sense fail: parse returns nullopt and
 * puts the message in error.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>

namespace {

// The options are kept together so that parse and helpText register the same set. Options built
// with a third value take an argument; the others are flags.
struct Options
{
    QCommandLineOption dataDir{
        QStringLiteral("data-dir"),
        QStringLiteral("数据文件夹（默认：EH_DATA_DIR，否则用户的应用数据文件夹）。"),
        QStringLiteral("folder")};
    QCommandLineOption database{
        QStringLiteral("database"),
        QStringLiteral("数据库：sqlite:/path/file.db 或 postgresql://user@host:port/db。"),
        QStringLiteral("address")};
    QCommandLineOption orderDatabase{
        QStringLiteral("order-database"),
        QStringLiteral("医嘱数据库，形式同 --database（默认：数据文件夹中的 EHorders.db）。"),
        QStringLiteral("address")};
    QCommandLineOption initDb{QStringLiteral("init-db"),
                              QStringLiteral("创建或升级数据库后退出，不打开窗口。")};
    QCommandLineOption demo{QStringLiteral("demo"),
                            QStringLiteral("新建数据库时加入演示病区（已有数据库不受影响）。")};
    QCommandLineOption adminPassword{
        QStringLiteral("admin-password"),
        QStringLiteral("新建数据库时 Manager 的初始密码（也可用 EH_ADMIN_PASSWORD）。"),
        QStringLiteral("password")};
    QCommandLineOption quitWhenReady{
        QStringLiteral("quit-when-ready"),
        QStringLiteral("登录窗口就绪后立即退出（用于测量启动时间）。")};
    QCommandLineOption exportChart{
        QStringLiteral("export-chart"),
        QStringLiteral(
            "把住院号为 patid 的病人的一周体温单写入 --output 指定的文件后退出，不打开窗口。"),
        QStringLiteral("patid")};
    QCommandLineOption week{QStringLiteral("week"),
                            QStringLiteral("--export-chart 导出的周数（从 1 开始）。"),
                            QStringLiteral("n")};
    QCommandLineOption output{
        QStringLiteral("output"),
        QStringLiteral("--export-chart 写入的文件：.png 为体温单图像，.pdf 为 A4 打印页。"),
        QStringLiteral("file")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("显示本帮助。")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("显示版本号。")};

    void addTo(QCommandLineParser& p)
    {
        p.setApplicationDescription(QStringLiteral("岚舟电子病历系统 —— 病区医护工作站"));
        // The help lists the options in this order.
        for (QCommandLineOption* o :
             {&dataDir, &database, &orderDatabase, &initDb, &demo, &adminPassword, &quitWhenReady,
              &exportChart, &week, &output, &help, &version})
            p.addOption(*o);
    }
};

} // namespace

std::optional<CommandLine> CommandLine::parse(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    Options o;
    o.addTo(parser);
    // Unknown options and missing values fail here, with QCommandLineParser's own message.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Arguments without a dash are refused. For example, "larkwell foo" fails, and the message
    // names foo.
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("无法识别的参数：%1")
                     .arg(parser.positionalArguments().join(QLatin1Char(' ')));
        return std::nullopt;
    }
    CommandLine c;
    // Only one action is chosen; with --help and --init-db both given, help wins.
    if (parser.isSet(o.help))
        c.action = Action::ShowHelp;
    else if (parser.isSet(o.version))
        c.action = Action::ShowVersion;
    else if (parser.isSet(o.initDb))
        c.action = Action::InitDatabase;
    else if (parser.isSet(o.exportChart))
        c.action = Action::ExportChart;
    const bool exporting = c.action == Action::ExportChart;
    // This clash is checked on the flags themselves, not on the chosen action, so it fails even
    // next to --help.
    if (parser.isSet(o.exportChart) && parser.isSet(o.initDb)) {
        *error = QStringLiteral("--export-chart 不能与 --init-db 一起使用。");
        return std::nullopt;
    }
    // --week and --output are accepted alongside --help or --version, so those still print.
    // "--init-db --week 2" fails.
    const bool informing = c.action == Action::ShowHelp || c.action == Action::ShowVersion;
    if (!exporting && !informing && (parser.isSet(o.week) || parser.isSet(o.output))) {
        *error = QStringLiteral("--week 和 --output 只用于 --export-chart。");
        return std::nullopt;
    }
    if (exporting) {
        // Blanks are trimmed, so " 123 " becomes "123", and an all-blank value counts as missing.
        c.options.chartPatId = parser.value(o.exportChart).trimmed();
        c.options.chartOutput = parser.value(o.output);
        bool ok = false;
        // toInt reports failure through ok. "2" gives week 2, while "two" or "0" fails the check
        // below.
        c.options.chartWeek = parser.value(o.week).toInt(&ok);
        if (c.options.chartPatId.isEmpty()) {
            *error = QStringLiteral("--export-chart 需要病人的住院号。");
            return std::nullopt;
        }
        if (!parser.isSet(o.week) || !ok || c.options.chartWeek < 1) {
            *error = QStringLiteral("--export-chart 需要 --week N，N 为从 1 开始的周数。");
            return std::nullopt;
        }
        if (c.options.chartOutput.isEmpty()) {
            *error = QStringLiteral("--export-chart 需要 --output FILE（.png 或 .pdf）。");
            return std::nullopt;
        }
    }
    // These options are read for every action. Any that were not given are left as empty strings
    // or false.
    c.options.dataDir = parser.value(o.dataDir);
    c.options.database = parser.value(o.database);
    c.options.orderDatabase = parser.value(o.orderDatabase);
    c.options.adminPassword = parser.value(o.adminPassword);
    c.options.demo = parser.isSet(o.demo);
    c.options.quitWhenReady = parser.isSet(o.quitWhenReady);
    return c;
}

QString CommandLine::helpText()
{
    QCommandLineParser parser;
    Options o;
    o.addTo(parser);
    // section(..., 2) drops the parser's first two lines, its usage line and the description, and
    // this usage line takes their place.
    return QStringLiteral("用法：larkwell [选项]\n\n") +
           parser.helpText().section(QLatin1Char('\n'), 2);
}
