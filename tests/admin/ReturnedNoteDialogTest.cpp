/*
 * Checks that ReturnedNoteDialog lists only the Eh_blth notes of the WorkContext's patient. Two
 * notes are inserted for patient 1001 and one for patient 2002, so the grid must hold exactly two
 * rows. The memo stays empty until showNote picks a row, and the table still holds all three notes
 * afterwards, so opening and reading delete nothing.
 */
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "admin/ReturnedNoteDialog.h"
#include "core/WorkContext.h"
#include "data/Sql.h"
#include "ui/DataGrid.h"

#include <QTextEdit>

TEST(ReturnedNoteDialogTest, lists_the_patients_notes_and_shows_the_one_clicked)
{
    auto database = TestDatabase::open(TestDatabase::Engine::SQLite);
    for (const char* note : {"入院记录现病史不完整", "首次病程记录缺鉴别诊断"})
        Sql::exec(database->db(),
                  QStringLiteral("INSERT INTO Eh_blth (patid, Note, Operator) VALUES (?, ?, ?)"),
                  {QStringLiteral("1001"), QString::fromUtf8(note), QStringLiteral("质控科")});
    Sql::exec(database->db(), QStringLiteral("INSERT INTO Eh_blth (patid, Note) VALUES (?, ?)"),
              {QStringLiteral("2002"), QStringLiteral("别人的")});
    WorkContext ctx;
    ctx.setPatId(QStringLiteral("1001"));
    ReturnedNoteDialog dialog(database->db(), ctx);
    ASSERT_EQ(dialog.grid()->rowCount(), 2);
    EXPECT_TRUE(dialog.memo()->toPlainText().isEmpty());
    // Row 1 is the second note inserted for the patient.
    dialog.showNote(1);
    EXPECT_EQ(dialog.memo()->toPlainText(), QStringLiteral("首次病程记录缺鉴别诊断"));
    EXPECT_EQ(Sql::scalar(database->db(), QStringLiteral("SELECT count(*) FROM Eh_blth")).toInt(),
              3);
}
