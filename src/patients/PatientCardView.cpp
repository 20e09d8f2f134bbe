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
        QFont f(QStringLiteral("宋体"));
        f.setPointSize(10);
        p->setFont(f);
        p->setPen(Qt::red);
        const int shift = selected ? 2 : 0;
        const int ascent = p->fontMetrics().ascent();
        // The offsets name the top of each line.
        p->setClipRect(card);
        const QFontMetrics fm = p->fontMetrics();
        for (const PatientTexts::CardLine& line : PatientTexts::cardLines(*patient)) {
            const int x = line.x + shift;
            const QString text = fm.elidedText(line.text, Qt::ElideRight, CardWidth - x - 6);
            p->drawText(card.left() + x, card.top() + line.y + ascent, text);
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
        item->setData(Qt::AccessibleTextRole,
                      QStringLiteral("说明第%1个名称").arg(i));
        item->setSizeHint(QSize(CardWidth, CellHeight));
    }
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
