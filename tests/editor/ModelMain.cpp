#include <QGuiApplication>
#include <gtest/gtest.h>

// The editor's model tests run in a program that has fonts but no widgets, as a command-line
// program building documents does.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
