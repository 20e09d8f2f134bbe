// Pages are drawn in 宋体 the way the program draws them: it maps the name to the Song face the
// workstations have installed.
#include <QFont>
#include <gtest/gtest.h>

namespace {

class SongFace : public ::testing::Environment
{
public:
    void SetUp() override
    {
        QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
        QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"));
        QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"));
    }
};

[[maybe_unused]] const auto* const songFace = ::testing::AddGlobalTestEnvironment(new SongFace);

} // namespace
