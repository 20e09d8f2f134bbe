#include "app/CommandLine.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "app/Translations.h"
#include "core/Messages.h"
#include "data/Database.h"
#include "data/OrderDatabase.h"
#include "editor/EditorFonts.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const auto command = CommandLine::parse(arguments, &error);
    if (!command) {
        err << error << Qt::endl << QStringLiteral("用 --help 查看可用的选项。") << Qt::endl;
        return 2;
    }
    switch (command->action) {
    case CommandLine::Action::ShowHelp:
        out << CommandLine::helpText();
        return 0;
    case CommandLine::Action::ShowVersion:
        out << QStringLiteral("larkwell ") << QStringLiteral(LARKWELL_VERSION) << Qt::endl;
        return 0;
    case CommandLine::Action::InitDatabase: {
        // The demo ward's records are written in the document editor, a widget, so a widget
        // application is needed; no window is shown, so no display is needed either.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return Startup::initDatabase(command->options, out, err);
    }
    case CommandLine::Action::ExportChart: {
        // Drawing needs fonts, printing a widget application; neither needs a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        // The same faces as the window's, so the file has the window's pixels.
        EditorFonts::registerSubstitutions();
        return Startup::exportChart(command->options, out, err);
    }
    case CommandLine::Action::RunWindow:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("larkwell"));
    QApplication::setOrganizationName(QStringLiteral("larkwell"));
    QApplication::setApplicationVersion(QStringLiteral(LARKWELL_VERSION));
    // The login window asks for 宋体 before any document exists.
    EditorFonts::registerSubstitutions();
    if (!Translations::installQtChinese())
        err << QStringLiteral("找不到 Qt 的中文翻译 %1（Debian 软件包 qt6-translations-l10n），"
                              "标准对话框和按钮将显示英文。")
                   .arg(Translations::qtChineseFile())
            << Qt::endl;

    const StartState state = Startup::run(command->options);
    if (!state.error.isEmpty()) {
        // Nothing can be done without a database the program can write; say why and stop
        // before anybody logs in and starts writing.
        err << state.error << Qt::endl;
        if (!command->options.quitWhenReady)
            Messages::error(state.error);
        Database::close();
        return 1;
    }
    if (!state.demoOrdersError.isEmpty())
        err << state.demoOrdersError << Qt::endl;
    int code = 0;
    {
        LoginWindow login(Database::shared(), state.departments);
        std::unique_ptr<MainWindow> main;
        QObject::connect(&login, &LoginWindow::cancelled, &app, [] { QCoreApplication::exit(0); });
        QObject::connect(
            &login, &LoginWindow::loggedIn, &app, [&](const QString& office, const QString& user) {
                main = std::make_unique<MainWindow>(Database::shared(), office, user, state.rules);
                login.hide();
                Messages::setParentWindow(main.get());
                main->showMaximized();
            });
        login.show();
        Messages::setParentWindow(&login);
        if (command->options.quitWhenReady) {
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        } else {
            QTimer::singleShot(0, &login, [&] {
                if (!state.generatedAdminPassword.isEmpty())
                    Messages::info(
                        QStringLiteral(
                            "已创建新的数据库。\n系统管理员 Manager（信息科）的初始密码：%1\n"
                            "请登录后立即修改。")
                            .arg(state.generatedAdminPassword));
            });
        }
        code = app.exec();
        main.reset();
    }
    // Every window holding the connections is gone by now.
    OrderDatabase::close();
    Database::close();
    return code;
}
