#include "core/AppPaths.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test starts with an empty data folder of its own: files the program leaves there (drafts
// of unsaved records, settings) never reach the next test nor the user's own data folder.
class FreshDataFolder : public testing::EmptyTestEventListener
{
public:
    explicit FreshDataFolder(const QString& root) : m_root(root) {}
    void OnTestStart(const testing::TestInfo&) override
    {
        AppPaths::setDataDir(QDir(m_root).filePath(QString::number(++m_count)));
    }

private:
    QString m_root;
    int m_count = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    qputenv("EH_DATA_DIR", QDir(data.path()).filePath(QStringLiteral("default")).toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshDataFolder(data.path()));
    return RUN_ALL_TESTS();
}
