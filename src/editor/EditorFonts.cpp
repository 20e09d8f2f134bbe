/*
 * Points the listed serif-style Chinese family names at Noto Serif CJK SC and the sans-style ones
 * at Noto Sans CJK SC, through Qt's global font substitution table.
 */
#include "editor/EditorFonts.h"

#include <QFont>
#include <QString>

namespace EditorFonts {

void registerSubstitutions()
{
    // A function-local static runs the lambda exactly once per process, even on concurrent first
    // calls; later calls only touch the flag.
    static const bool registered = [] {
        const QString serif = QStringLiteral("Noto Serif CJK SC");
        const QString sans = QStringLiteral("Noto Sans CJK SC");
        for (const char* song :
             {"宋体", "SimSun", "新宋体", "NSimSun", "仿宋", "FangSong", "楷体", "KaiTi"})
            QFont::insertSubstitution(QString::fromUtf8(song), serif);
        for (const char* hei : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"})
            QFont::insertSubstitution(QString::fromUtf8(hei), sans);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace EditorFonts
