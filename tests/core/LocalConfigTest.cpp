/*
 * Checks that LocalConfig reads an empty hospital name until one is written, then keeps it in
 * MyEhConfig.ini under the data folder set by AppPaths::setDataDir. Also checks that
 * AppPaths::picture prefers a file in that folder's GIF subfolder over the built-in resource. Each
 * test points the data folder at a new temporary directory, so nothing carries over between tests.
 */
#include "support/QtPrinters.h"

#include "core/AppPaths.h"
#include "core/LocalConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LocalConfigTest, hospital_name_reads_empty_until_written_and_survives_in_the_file)
{
    QTemporaryDir dir;
    AppPaths::setDataDir(dir.path());
    EXPECT_TRUE(LocalConfig::hospitalName().isEmpty());
    LocalConfig::setHospitalName(QStringLiteral("岚舟市第一人民医"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("MyEhConfig.ini"))));
    EXPECT_EQ(LocalConfig::hospitalName(), QStringLiteral("岚舟市第一人民医"));
}

TEST(AppPathsTest, pictures_in_the_data_folder_override_built_in_ones)
{
    QTemporaryDir dir;
    AppPaths::setDataDir(dir.path());
    EXPECT_EQ(AppPaths::picture(QStringLiteral("card_male.png")),
              QStringLiteral(":/pictures/card_male.png"));
    QDir(dir.path()).mkpath(QStringLiteral("GIF"));
    QFile f(dir.filePath(QStringLiteral("GIF/card_male.png")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is left empty, so the override depends only on the file being present.
    f.close();
    EXPECT_EQ(AppPaths::picture(QStringLiteral("card_male.png")),
              dir.filePath(QStringLiteral("GIF/card_male.png")));
}
