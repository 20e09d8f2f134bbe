/*
 * Builds the modal chart dialog. On the left is a fixed-width strip with the week box, three
 * buttons and read-only patient fields; beside it is a scrolled sheet that copies the print area's
 * layout. open constructs the window, lets start read the number of weeks and draw week 1, and
 * only then shows it. Every drawing ends in m_bitmap and showBitmap, and printing reads m_bitmap
 * and the hospital label, so what is printed is what was last shown. Database work runs inside
 * Messages::catchDbError; an empty result from it ends the step and keeps the old state.
 */
#include "charts/ChartWindow.h"

#include "charts/ChartData.h"
#include "charts/ChartLayout.h"
#include "charts/ChartPrint.h"
#include "core/LocalConfig.h"
#include "core/Messages.h"
#include "core/WorkContext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int StripWidth = 145;
// This top margin is shared by the strip's column and the sheet, so the week box lines up with the
// hospital line.
constexpr int AreaTop = 21;
constexpr int AreaWidth = 750;

QLabel* titleLabel(int pixels, bool bold, int height, QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(AreaWidth, height);
    label->setStyleSheet(QStringLiteral("background: white; color: black;"));
    return label;
}

} // namespace

ChartWindow::ChartWindow(QSqlDatabase db, const WorkContext& ctx, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_header(ChartData::headerOf(ctx))
{
    setWindowTitle(QStringLiteral("体温单"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* strip = new QWidget(this);
    strip->setFixedWidth(StripWidth);
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(6, AreaTop, 6, 6);
    auto* weekRow = new QHBoxLayout;
    weekRow->addWidget(new QLabel(QStringLiteral("周数:"), strip));
    m_weeks = new QComboBox(strip);
    weekRow->addWidget(m_weeks, 1);
    column->addLayout(weekRow);
    auto* print = new QPushButton(QStringLiteral("打印"), strip);
    auto* blank = new QPushButton(QStringLiteral("打印空白页"), strip);
    auto* quit = new QPushButton(QStringLiteral("退出"), strip);
    for (QPushButton* b : {print, blank, quit}) {
        b->setAutoDefault(false);
        column->addWidget(b);
    }
    column->addSpacing(12);
    // Captions are kept with their edits so that field() can find an edit by its caption.
    const std::pair<const char*, QString> fields[] = {
        {"住院号", m_header.patId},      {"姓名", m_header.name}, {"年龄", m_header.age},
        {"床位号", m_header.bed},        {"性别", m_header.sex},  {"住院科室", m_header.department},
        {"入院日期", m_header.admission}};
    for (const auto& [caption, value] : fields) {
        column->addWidget(new QLabel(QString::fromUtf8(caption), strip));
        auto* edit = new QLineEdit(value, strip);
        edit->setReadOnly(true);
        column->addWidget(edit);
        m_fields.append({QString::fromUtf8(caption), edit});
    }
    column->addStretch();

    // The print area: the two title lines on white over the chart bitmap, as printed.
    auto* sheet = new QWidget;
    // 1045 is the print area: the 46 and 27 pixel title bands over the 972-pixel bitmap.
    sheet->setFixedSize(AreaWidth, AreaTop + 1045);
    auto* area = new QWidget(sheet);
    area->setGeometry(0, AreaTop, AreaWidth, 1045);
    area->setStyleSheet(QStringLiteral("background: white;"));
    auto* areaColumn = new QVBoxLayout(area);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    areaColumn->setSpacing(0);
    m_hospital = titleLabel(29, true, 46, area);
    m_hospital->setText(ChartPrint::hospitalLine(LocalConfig::hospitalName()));
    m_title = titleLabel(21, false, 27, area);
    m_title->setText(ChartPrint::Title);
    m_chart = new QLabel(area);
    m_chart->setFixedSize(ChartLayout::BitmapSize);
    m_chart->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* l : {m_hospital, m_title, m_chart})
        areaColumn->addWidget(l);
    areaColumn->addStretch();
    // Hidden until something is drawn.
    m_hospital->setVisible(false);
    m_title->setVisible(false);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(strip);
    row->addWidget(scroll, 1);
    resize(StripWidth + AreaWidth + 40, 900);

    // activated fires only on a user's choice, not on setCurrentIndex, so start draws week 1
    // itself; index 0 is week 1.
    connect(m_weeks, &QComboBox::activated, this, [this](int index) { showWeek(index + 1); });
    connect(print, &QPushButton::clicked, this, &ChartWindow::preview);
    // The blank form replaces the shown week in m_bitmap, so it stays on screen after the preview
    // until a week is chosen again.
    connect(blank, &QPushButton::clicked, this, [this] {
        drawBlankForm();
        preview();
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void ChartWindow::open(QSqlDatabase db, const WorkContext& ctx, QWidget* parent)
{
    // The window lives on the stack: exec blocks until the dialog closes, and a failed start
    // returns before the window is ever shown.
    ChartWindow window(std::move(db), ctx, parent);
    if (!window.start())
        return;
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

bool ChartWindow::start()
{
    const auto weeks =
        Messages::catchDbError([&] { return ChartData::weekCount(m_db, m_header.patId); });
    if (!weeks)
        return false;
    // An empty week count from ChartData means there is nothing to draw.
    if (!*weeks) {
        Messages::info(NoData);
        return false;
    }
    m_weeks->clear();
    for (int w = 1; w <= **weeks; ++w)
        m_weeks->addItem(QString::number(w));
    m_weeks->setCurrentIndex(0);
    showWeek(1);
    return true;
}

void ChartWindow::showWeek(int week)
{
    const auto drawn = Messages::catchDbError(
        [&] { return TemperatureChart::weekImage(ChartData::week(m_db, m_header, week)); });
    // On a database failure, the previous bitmap stays on screen.
    if (!drawn)
        return;
    m_bitmap = *drawn;
    showBitmap();
}

void ChartWindow::drawBlankForm()
{
    m_bitmap = TemperatureChart::blankImage();
    showBitmap();
}

void ChartWindow::showBitmap()
{
    m_hospital->setVisible(true);
    m_title->setVisible(true);
    m_chart->setPixmap(QPixmap::fromImage(m_bitmap));
}

QString ChartWindow::hospitalLine() const
{
    return m_hospital->text();
}

bool ChartWindow::titlesVisible() const
{
    // isHidden reads the labels' own flag, which holds even while the dialog itself is not shown;
    // isVisible would also depend on the parents.
    return !m_hospital->isHidden() && !m_title->isHidden();
}

QLineEdit* ChartWindow::field(const QString& caption) const
{
    // Returns the first entry with the caption, or nullptr for an unknown caption.
    for (const auto& [c, edit] : m_fields)
        if (c == caption)
            return edit;
    return nullptr;
}

bool ChartWindow::printTo(QPrinter& printer) const
{
    return ChartPrint::print(printer, hospitalLine(), m_bitmap);
}

void ChartWindow::preview()
{
    // HighResolution gives the printer's own resolution, which paintPrintArea scales to.
    QPrinter printer(QPrinter::HighResolution);
    ChartPrint::preparePrinter(printer);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(ChartPrint::ReportTitle);
    bool failed = false;
    // The preview may ask for the page more than once; failed stays true once any painting fails,
    // and it is reported after the dialog closes.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [&](QPrinter* p) { failed = !printTo(*p) || failed; });
    dialog.exec();
    if (failed)
        Messages::error(QStringLiteral("打印机不能开始打印"));
}
