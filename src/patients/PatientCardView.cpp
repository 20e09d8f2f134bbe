#include "patients/PatientCardView.h"

#include "core/AppPaths.h"
#include "patients/PatientTexts.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int CardWidth = 199;
constexpr int CellHeight = 122;
// The card picture is stretched over the whole cell but a small gap, so that all six lines,
// the last one at 100 pixels, lie on the card.
constexpr int CardHeight = CellHeight - 4;

QPixmap load(const QString& name)
{
    return QPixmap(AppPaths::picture(name));
}

struct DrawnLine
{
    QPoint baselineStart;
    QFont font;
    QString text;
};

QFont cardFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(10);
    return f;
}

// The six lines as a card draws them, relative to the card's top-left corner. A selected card
// draws its text 2 pixels to the right. A line that does not fit the card - a selected card's
// age line, a three-digit age - is drawn a little smaller when that makes all of it fit, so that
// no number is cut; only what is too long even then (a long diagnosis) ends in "…".
QList<DrawnLine> layoutCard(const PatientTree::Patient& patient, bool selected)
{
    constexpr double SmallestPoints = 8.5;
    const QFont normal = cardFont();
    const int ascent = QFontMetrics(normal).ascent();
    const int shift = selected ? 2 : 0;
    QList<DrawnLine> lines;
    for (const PatientTexts::CardLine& line : PatientTexts::cardLines(patient)) {
        const int x = line.x + shift;
        const int room = CardWidth - x - 6;
        QFont font = normal;
        if (QFontMetrics(normal).horizontalAdvance(line.text) > room) {
            for (double points = normal.pointSizeF() - 0.5; points >= SmallestPoints;
                 points -= 0.5) {
                QFont smaller = normal;
                smaller.setPointSizeF(points);
                if (QFontMetrics(smaller).horizontalAdvance(line.text) <= room) {
                    font = smaller;
                    break;
                }
            }
        }
        const QString text = QFontMetrics(font).elidedText(line.text, Qt::ElideRight, room);
        lines.append({QPoint(x, line.y + ascent), font, text});
    }
    return lines;
}

class CardDelegate : public QStyledItemDelegate
{
public:
    explicit CardDelegate(PatientCardView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {CardWidth, CellHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const PatientTree::Patient* patient = m_view->patientAt(index.row());
        if (!patient)
            return;
        const bool selected = option.state & QStyle::State_Selected;
        const bool male = patient->Sex == QStringLiteral("男");
        const auto& pics = m_view->pictures();
        const QPixmap& face = selected ? (male ? pics.maleSelected : pics.femaleSelected)
                                       : (male ? pics.male : pics.female);
        const QRect card(option.rect.topLeft(), QSize(CardWidth, CardHeight));
        p->save();
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawPixmap(card, face);
        p->setPen(Qt::red);
        p->setClipRect(card);
        for (const DrawnLine& line : layoutCard(*patient, selected)) {
            p->setFont(line.font);
            p->drawText(card.topLeft() + line.baselineStart, line.text);
        }
        p->restore();
    }

private:
    PatientCardView* m_view;
};

} // namespace

PatientCardView::PatientCardView(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(6);
    setGridSize(QSize(CardWidth + 12, CellHeight + 6));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setItemDelegate(new CardDelegate(this));
    m_pictures.background = load(QStringLiteral("card_background.png"));
    m_pictures.male = load(QStringLiteral("card_male.png"));
    m_pictures.female = load(QStringLiteral("card_female.png"));
    m_pictures.maleSelected = load(QStringLiteral("card_male_selected.png"));
    m_pictures.femaleSelected = load(QStringLiteral("card_female_selected.png"));
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit cardClicked(row(item)); });
}

void PatientCardView::setPatients(const QList<PatientTree::Patient>& patients)
{
    clear();
    m_patients = patients;
    for (int i = 0; i < m_patients.size(); ++i) {
        auto* item = new QListWidgetItem(this);
        // The label only names the card for accessibility; the delegate draws everything.
        item->setData(Qt::AccessibleTextRole, QStringLiteral("说明第%1个名称").arg(i));
        item->setSizeHint(QSize(CardWidth, CellHeight));
    }
}

QStringList PatientCardView::drawnLines(const PatientTree::Patient& patient, bool selected)
{
    QStringList texts;
    for (const DrawnLine& line : layoutCard(patient, selected))
        texts << line.text;
    return texts;
}

const PatientTree::Patient* PatientCardView::patientAt(int row) const
{
    return row >= 0 && row < m_patients.size() ? &m_patients[row] : nullptr;
}

bool PatientCardView::locate(const QString& patId)
{
    for (int i = 0; i < m_patients.size(); ++i) {
        if (m_patients[i].cardPatId == patId || m_patients[i].PatId == patId) {
            setCurrentRow(i);
            scrollToItem(item(i));
            return true;
        }
    }
    return false;
}

void PatientCardView::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(viewport());
        if (m_pictures.background.isNull())
            p.fillRect(viewport()->rect(), QColor(0xee, 0xf3, 0xf8));
        else
            p.drawTiledPixmap(viewport()->rect(), m_pictures.background);
    }
    QListWidget::paintEvent(e);
}
