// This program asks for no fonts of its own: whatever maps the Chinese font names, the editor
// did it when the document was created. Nothing may resolve 宋体 before that, or Qt's font cache
// keeps the fallback face.
#include "support/QtPrinters.h"

#include "editor/internal/EditorDocument.h"

#include <QFontInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(EditorFonts, a_document_lays_out_chinese_font_names_with_the_sc_faces_as_the_program_does)
{
    EditorDocument document;
    QTextDocument* sheet = document.activeSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(QFontInfo(sheet->defaultFont()).family(), QStringLiteral("Noto Serif CJK SC"));

    const std::pair<const char*, const char*> cases[] = {
        {"宋体", "Noto Serif CJK SC"}, {"SimSun", "Noto Serif CJK SC"},
        {"仿宋", "Noto Serif CJK SC"}, {"楷体", "Noto Serif CJK SC"},
        {"黑体", "Noto Sans CJK SC"},  {"微软雅黑", "Noto Sans CJK SC"},
    };
    QTextCursor cursor(sheet);
    for (const auto& [name, face] : cases) {
        SCOPED_TRACE(name);
        QTextCharFormat format;
        format.setFontFamilies({QString::fromUtf8(name)});
        cursor.insertText(QStringLiteral("入院记录"), format);
        EXPECT_EQ(QFontInfo(cursor.charFormat().font()).family(), QString::fromUtf8(face));
    }
}

} // namespace
