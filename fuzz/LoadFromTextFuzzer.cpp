// Feeds arbitrary text to DocumentEditor::LoadFromText. Besides the sanitizers, it checks the
// promises of the stored form: a refused text leaves the editor as it was, and a text that loads
// saves to a text that loads back to the same text. What loads is also laid out on pages and its
// first and last pages drawn, since layout and drawing walk whatever structure the text built.
// The quick reader of the writer's own texts must also agree with the general reader on every
// input: it may hand a text over, but never accept what the general reader refuses.
#include "editor/DocumentEditor.h"
#include "editor/internal/DocumentXml.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/EditorInternals.h"
#include "editor/internal/PagePainter.h"
#include "editor/internal/SheetText.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QApplication* application = nullptr;
DocumentEditor* editor = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    editor = new DocumentEditor;
    editor->resize(600, 400);
    editor->show(); // so that loaded documents are laid out too
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (auto quick = DocumentXml::readOwnForm(input)) {
        auto general = DocumentXml::readWithGeneralReader(input);
        if (!general)
            std::abort(); // the quick reader accepted what the general reader refuses
        EditorDocument quickDocument;
        EditorDocument generalDocument;
        quickDocument.replace(std::move(quick->sheets), quick->active, std::move(quick->revisions),
                              std::move(quick->pictures));
        generalDocument.replace(std::move(general->sheets), general->active,
                                std::move(general->revisions), std::move(general->pictures));
        if (DocumentXml::write(quickDocument) != DocumentXml::write(generalDocument))
            std::abort(); // the two readers read the same text differently
    }
    editor->NewDocument();
    const QString empty = editor->SaveToText();
    if (editor->LoadFromText(input) != 0) {
        if (editor->SaveToText() != empty)
            std::abort(); // a refused text changed the editor
        return 0;
    }
    QApplication::processEvents();
    EditorDocument& document = EditorInternals::document(*editor);
    for (int i = 0; i < document.sheetCount(); ++i) {
        const SheetText& sheet = *document.sheetText(i);
        QImage page(64, 90, QImage::Format_RGB32);
        QPainter painter(&page);
        painter.scale(0.08, 0.08);
        PagePainter::paintPage(painter, sheet, 0, PagePainter::Options());
        PagePainter::paintPage(painter, sheet, sheet.pageCount() - 1, PagePainter::Options());
    }
    const QString saved = editor->SaveToText();
    if (editor->LoadFromText(saved) != 0 || editor->SaveToText() != saved)
        std::abort(); // what the editor wrote does not read back the same
    editor->GetPlainText();
    return 0;
}
