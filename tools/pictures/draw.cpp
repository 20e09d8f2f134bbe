// Draws the program's own pictures into resources/pictures.
//
// Build:  g++ -std=c++20 -fPIC draw.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-pictures
// Run:    QT_QPA_PLATFORM=offscreen /tmp/draw-pictures   (from anywhere inside the checkout)
//
// Everything is vector-drawn so the pictures can be regenerated at any time
// and restyled from one palette; nothing is traced from outside artwork.

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// One palette for every picture, so the toolbar reads as a single family.
namespace pal {
// Drawing code below refers to these names rather than raw hex strings, so editing one here
// restyles every picture that uses it. A few one-off colours are still written inline further
// down.
const QColor blue("#2F7FC6");
const QColor blueDark("#235F98");
const QColor blueLight("#DCEAF7");
const QColor teal("#1C9C98");
const QColor tealDark("#13706D");
const QColor rose("#D4607C");
const QColor roseDark("#A8425C");
const QColor roseLight("#F8E3E8");
const QColor green("#2E9E4F");
const QColor red("#D8443A");
const QColor redDark("#B23127");
const QColor amber("#F3BB45");
const QColor amberDark("#D99A22");
const QColor kraft("#D6A262");
const QColor kraftDark("#B07D40");
const QColor kraftDeep("#7E5425");
const QColor slate("#5B7590");
const QColor slateDark("#3E566E");
const QColor paper("#FFFFFF");
const QColor paperEdge("#7D97B0");
const QColor paperLine("#A9C3DB");
const QColor fold("#D3E2F0");
} // namespace pal

// main must set this before any picture is drawn, because save() builds every output path from it.
QString outDir;
// Counts successful saves; main prints the total once every picture is written.
int written = 0;

QImage canvas(int w, int h)
{
    // A premultiplied ARGB image filled transparent keeps real alpha, so the Clear composition
    // used by cutCircle and cutPath punches holes that show the toolbar behind the icon.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void begin(QPainter& p)
{
    // With antialiasing on, a 1 px pen centred on a half-pixel coordinate such as 2.5 covers
    // exactly one pixel column, which the half-pixel rectangles throughout rely on for sharp
    // edges.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void save(const QImage& img, const QString& name)
{
    const QString path = outDir + QLatin1Char('/') + name;
    // A failed write prints the path and ends the whole run with status 1; pictures already saved
    // stay on disk and later ones are never drawn.
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    ++written;
}

QPen pen(const QColor& c, qreal w)
{
    // Round caps and joins make short strokes end in soft tips and keep path corners from spiking
    // at small sizes.
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Punches a transparent ring so a badge stays legible over the main shape
// on any toolbar colour.
void cutCircle(QPainter& p, QPointF c, qreal r)
{
    // save/restore hands the caller back its composition mode, pen and brush. Clear zeroes the
    // destination whatever the source colour, so the black brush only makes the fill non-empty.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(c, r, r);
    p.restore();
}

enum class Badge
{
    Plus,
    Minus,
    Cross
};

void badge(QPainter& p, QPointF c, qreal r, Badge kind)
{
    // The cleared disc is 1.6 px wider than the badge, so a badge of radius 6.5 sits inside a 1.6
    // px transparent ring cut into whatever lies beneath it.
    cutCircle(p, c, r + 1.6);
    // Only Plus is green; Minus and Cross both use red.
    const QColor fill = kind == Badge::Plus ? pal::green : pal::red;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    p.setPen(pen(Qt::white, 2.2));
    // The strokes run a units each side of the centre. With r = 6.5, a is 3.5, which leaves about
    // 3 px of disc beyond each stroke end before the round cap is counted.
    const qreal a = r - 3.0;
    if (kind == Badge::Cross) {
        // Each diagonal arm is scaled by 0.8. With a = 3.5, d is 2.8, and each arm reaches about
        // 3.96 px from the centre, close to the plus arms' 3.5.
        const qreal d = a * 0.8;
        p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
        p.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
    } else {
        p.drawLine(c + QPointF(-a, 0), c + QPointF(a, 0));
        if (kind == Badge::Plus)
            p.drawLine(c + QPointF(0, -a), c + QPointF(0, a));
    }
}

// Head-and-shoulders silhouette fitted to `box`; the small gap under the
// head keeps it readable at 16 px.
void person(QPainter& p, const QRectF& box, const QColor& fill, bool female = false)
{
    const qreal w = box.width(), h = box.height();
    const qreal cx = box.center().x();
    // Every proportion comes from the box. For the 21 × 25 toolbar box the head radius is about
    // 5.46 and its centre sits 0.5 px below headR from the top.
    const qreal headR = w * 0.26;
    const QPointF head(cx, box.top() + headR + h * 0.02);

    QPainterPath body;
    // The shoulders start 9% of the box height below the head's lower edge; this is the gap that
    // keeps head and body apart when small.
    const qreal top = head.y() + headR + h * 0.09;
    const qreal bottom = box.bottom();
    body.moveTo(box.left(), bottom);
    // The sides run straight up from the bottom to 55% of the body height. Two cubics then round
    // them into a dome that meets at the centre top.
    body.lineTo(box.left(), top + (bottom - top) * 0.55);
    body.cubicTo(box.left(), top + (bottom - top) * 0.12, cx - w * 0.30, top, cx, top);
    body.cubicTo(cx + w * 0.30, top, box.right(), top + (bottom - top) * 0.12, box.right(),
                 top + (bottom - top) * 0.55);
    body.lineTo(box.right(), bottom);
    body.closeSubpath();

    p.setPen(Qt::NoPen);
    // darker(140) divides the fill's value by 1.4, so the hair always follows whichever accent
    // colour is passed.
    const QColor hair = fill.darker(140);
    if (female) {
        // Shoulder-length hair behind the face and a side-swept fringe tell
        // the two apart even where colour is not noticed.
        QPainterPath hp;
        // The hair block is 1.25 head radii wide each side and 2.5 radii tall from above the head.
        // Because it is drawn before the body and head, those paint over it and leave hair showing
        // only around the face and onto the shoulders.
        const qreal hr = headR * 1.25;
        hp.addRoundedRect(QRectF(head.x() - hr, head.y() - hr, hr * 2, hr * 2.5), hr, hr * 0.8);
        p.setBrush(hair);
        p.drawPath(hp);
    }
    // The gradient spans the whole box top to bottom, so the body is lighter at the shoulders and
    // reaches the plain fill at the bottom.
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, fill.lighter(108));
    g.setColorAt(1, fill);
    p.setBrush(g);
    p.drawPath(body);
    // The female head is lifted slightly more than the male one to set it off from the darker hair
    // behind.
    p.setBrush(female ? fill.lighter(110) : fill.lighter(104));
    p.drawEllipse(head, headR, headR);
    // Below about 20 px the fringe turns into noise; the bob alone carries it.
    if (female && w >= 20) {
        p.save();
        // Clipping to the face circle trims the fringe's square upper corners to the head's
        // outline.
        QPainterPath face;
        face.addEllipse(head, headR, headR);
        p.setClipPath(face);
        QPainterPath fringe;
        // The fringe starts as the top half of the head's square. Its lower edge sweeps from the
        // right side up to a point left of centre and back down to the left side, so more forehead
        // shows on the right.
        fringe.moveTo(head.x() - headR, head.y() - headR);
        fringe.lineTo(head.x() + headR, head.y() - headR);
        fringe.lineTo(head.x() + headR, head.y() + headR * 0.1);
        fringe.cubicTo(head.x() + headR * 0.3, head.y() - headR * 0.05, head.x() - headR * 0.2,
                       head.y() - headR * 0.35, head.x() - headR * 0.45, head.y() - headR * 0.75);
        fringe.cubicTo(head.x() - headR * 0.6, head.y() - headR * 0.3, head.x() - headR * 0.8,
                       head.y() - headR * 0.1, head.x() - headR, head.y() + headR * 0.1);
        fringe.closeSubpath();
        p.setBrush(hair);
        p.drawPath(fringe);
        p.restore();
    }
}

// A sheet of paper with a folded corner; edges sit on half pixels so the
// 1 px outline stays sharp.
void document(QPainter& p, const QRectF& r, int lines = 3, const QColor& sheet = pal::paper,
              const QColor& edge = pal::paperEdge)
{
    // The fold is 32% of the shorter side. For the 19 × 26 toolbar sheet that is about 6.08 px.
    const qreal f = qMin(r.width(), r.height()) * 0.32;
    QPainterPath pg;
    pg.moveTo(r.left(), r.top());
    pg.lineTo(r.right() - f, r.top());
    pg.lineTo(r.right(), r.top() + f);
    pg.lineTo(r.right(), r.bottom());
    pg.lineTo(r.left(), r.bottom());
    pg.closeSubpath();
    // The outline cuts the top-right corner diagonally; the fold triangle drawn next uses the same
    // pen, so its edges line up with the cut.
    p.setPen(pen(edge, 1.0));
    p.setBrush(sheet);
    p.drawPath(pg);

    QPainterPath fp;
    fp.moveTo(r.right() - f, r.top());
    fp.lineTo(r.right() - f, r.top() + f);
    fp.lineTo(r.right(), r.top() + f);
    fp.closeSubpath();
    p.setBrush(pal::fold);
    p.drawPath(fp);

    p.setPen(Qt::NoPen);
    p.setBrush(pal::paperLine);
    // The lines start from floored edges plus fixed offsets. For QRectF(5.5, 2.5, 19, 26) with
    // four lines, x runs from 8.5 to 20.5 and the 2 px bars sit at y 10, 14, 18 and 22. A lines
    // value of 0 draws none.
    const qreal x0 = std::floor(r.left()) + 3.5;
    const qreal x1 = std::floor(r.right()) - 3.5;
    qreal y = std::floor(r.top() + f) + 2.0;
    for (int i = 0; i < lines; ++i) {
        // The last line stops at 60% so the block reads as the end of a paragraph; a single line
        // is shortened too.
        const qreal right = (i == lines - 1) ? x0 + (x1 - x0) * 0.6 : x1;
        p.drawRect(QRectF(x0, y, right - x0, 2));
        y += 4;
    }
}

void printer(QPainter& p, const QRectF& r)
{
    // r is the whole printer including the paper that sticks out.
    const qreal w = r.width(), h = r.height();
    // The printer is laid out on a 26 × 26 grid and scaled separately in x and y, so a non-square
    // rectangle stretches it. In the 26 px box at (3, 3), R(6, 0.5, 14, 9) becomes (9, 3.5, 14,
    // 9).
    const qreal sx = w / 26.0, sy = h / 26.0;
    auto R = [&](qreal x, qreal y, qreal ww, qreal hh) {
        return QRectF(r.left() + x * sx, r.top() + y * sy, ww * sx, hh * sy);
    };
    p.setPen(pen(pal::paperEdge, 1.0));
    p.setBrush(pal::paper);
    // The input sheet is drawn first so the body covers its lower part; the output sheet is drawn
    // after the body so it sits in front.
    p.drawRect(R(6, 0.5, 14, 9));
    p.setPen(Qt::NoPen);
    QLinearGradient g(R(0, 8, 1, 11).topLeft(), R(0, 8, 1, 11).bottomLeft());
    g.setColorAt(0, pal::slate.lighter(112));
    g.setColorAt(1, pal::slate);
    p.setBrush(g);
    p.drawRoundedRect(R(0.5, 8, 25, 11.5), 3 * sx, 3 * sy);
    p.setBrush(pal::slateDark);
    p.drawRect(R(4.5, 16, 17, 2.5));
    p.setBrush(QColor("#7CE08F"));
    p.drawEllipse(R(20.5, 10.5, 2.6, 2.6));
    p.setPen(pen(pal::paperEdge, 1.0));
    p.setBrush(pal::paper);
    // The output sheet reaches grid row 25.5, below the body's bottom at 19.5, so it hangs out of
    // the printer's front slot.
    p.drawRect(R(6, 17, 14, 8.5));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::paperLine);
    p.drawRect(R(8.5, 20, 9, 1.6));
    p.drawRect(R(8.5, 22.6, 6, 1.6));
}

void disk(QPainter& p, const QRectF& r)
{
    // Only the width sets the scale, so the disk is always square and r's height has no effect.
    // QRectF(16, 16, 15, 15) gives s = 0.625.
    const qreal s = r.width() / 24.0;
    auto R = [&](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(r.left() + x * s, r.top() + y * s, w * s, h * s);
    };
    QPainterPath body;
    const QRectF b = R(0, 0, 24, 24);
    // Three corners are rounded with a 3-unit quadratic; the top-right is cut off at 45° by 4
    // units.
    body.moveTo(b.left() + 3 * s, b.top());
    body.lineTo(b.right() - 4 * s, b.top());
    body.lineTo(b.right(), b.top() + 4 * s);
    body.lineTo(b.right(), b.bottom() - 3 * s);
    body.quadTo(b.right(), b.bottom(), b.right() - 3 * s, b.bottom());
    body.lineTo(b.left() + 3 * s, b.bottom());
    body.quadTo(b.left(), b.bottom(), b.left(), b.bottom() - 3 * s);
    body.lineTo(b.left(), b.top() + 3 * s);
    body.quadTo(b.left(), b.top(), b.left() + 3 * s, b.top());
    p.setPen(Qt::NoPen);
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0, pal::blue.lighter(110));
    g.setColorAt(1, pal::blueDark);
    p.setBrush(g);
    p.drawPath(body);
    p.setBrush(pal::blueLight);
    // A light shutter strip runs across the top with a dark slot in it, and a white label with two
    // lines sits at the bottom.
    p.drawRect(R(5, 0, 12, 8));
    p.setBrush(pal::blueDark);
    p.drawRect(R(12.5, 1.5, 3, 5));
    p.setBrush(pal::paper);
    p.drawRoundedRect(R(4, 12, 16, 12), 1.5 * s, 1.5 * s);
    p.setBrush(pal::paperLine);
    p.drawRect(R(6.5, 15.5, 11, 1.6));
    p.drawRect(R(6.5, 19, 8, 1.6));
}

void box(QPainter& p, const QRectF& r, bool lid)
{
    // r covers body (and lid when present).
    const qreal s = r.width() / 26.0;
    auto R = [&](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(r.left() + x * s, r.top() + y * s, w * s, h * s);
    };
    p.setPen(Qt::NoPen);
    // With a lid, the body starts at unit 7. Without one it starts at 4, and the deep rim strip
    // from 4 to 7 stands in for the open top.
    const qreal bodyTop = lid ? 7 : 4;
    QLinearGradient g(R(0, bodyTop, 1, 1).topLeft(), R(0, 24, 1, 1).topLeft());
    g.setColorAt(0, pal::kraft.lighter(106));
    g.setColorAt(1, pal::kraft.darker(104));
    p.setBrush(g);
    p.drawRoundedRect(R(2, bodyTop, 22, 24 - bodyTop), 2 * s, 2 * s);
    if (lid) {
        p.setBrush(pal::kraftDark);
        // The lid spans the full 26 units while the body is 22, so it overhangs 2 units each side
        // and overlaps the body's top by one unit.
        p.drawRoundedRect(R(0, 1, 26, 7), 2 * s, 2 * s);
    } else {
        // Without its dark inner rim an open box reads as a plain block.
        p.setBrush(pal::kraftDeep);
        p.drawRoundedRect(R(2, 4, 22, 3), 1.2 * s, 1.2 * s);
    }
    p.setBrush(pal::kraftDeep);
    // The handle slot stays 4 units below the body top in both forms, so it moves down with the
    // lid.
    p.drawRoundedRect(R(9, bodyTop + 4, 8, 3), 1.5 * s, 1.5 * s);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal width, qreal head)
{
    const QLineF l(from, to);
    // QLineF::angle() is counter-clockwise with y up; negating it before the sine and cosine gives
    // the direction in y-down image coordinates. From (16, 22) to (16, 1.5), dir is (0, −1) and
    // base is (16, 8).
    const qreal ang = qDegreesToRadians(-l.angle());
    const QPointF dir(std::cos(ang), std::sin(ang));
    const QPointF nrm(-dir.y(), dir.x());
    const QPointF base = to - dir * head;
    p.setPen(pen(c, width));
    p.setBrush(Qt::NoBrush);
    // The shaft stops half a pixel past the head's base, so its round cap hides under the triangle
    // and never pokes out at the tip.
    p.drawLine(from, base + dir * 0.5);
    QPolygonF tri;
    // The head's half-width is 0.85 × head; with head 6.5 the base spans 11.05 px.
    tri << to << base + nrm * head * 0.85 << base - nrm * head * 0.85;
    p.setPen(pen(c, 1.0));
    p.setBrush(c);
    p.drawPolygon(tri);
}

void pencil(QPainter& p, QPointF tip, qreal len, qreal width)
{
    // Laid out along +x, then rotated to point down-left.
    p.save();
    p.translate(tip);
    // rotate(−45) turns local +x toward the upper right on screen, so the body extends up-right
    // from the tip, which sits exactly at the given point.
    p.rotate(-45);
    const qreal hw = width / 2;
    // The cone is 1.15 widths long, and the lead is its first 38%.
    const qreal tipLen = width * 1.15;
    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(tipLen, -hw);
    wood.lineTo(tipLen, hw);
    wood.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#F1D3A8"));
    p.drawPath(wood);
    p.setBrush(QColor("#3A3F47"));
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(tipLen * 0.38, -hw * 0.38);
    lead.lineTo(tipLen * 0.38, hw * 0.38);
    lead.closeSubpath();
    p.drawPath(lead);
    p.setBrush(QColor("#F0A530"));
    // With width 5.2 and len 19, the cone ends at 5.98, the body at 13.28, the ferrule at 15.62,
    // and the eraser runs on to 19. The lower half of the body is repainted darker as shading.
    p.drawRect(QRectF(tipLen, -hw, len - tipLen - width * 1.1, width));
    p.setBrush(QColor("#D88A17"));
    p.drawRect(QRectF(tipLen, 0, len - tipLen - width * 1.1, hw));
    p.setBrush(QColor("#B8C4CF"));
    p.drawRect(QRectF(len - width * 1.1, -hw, width * 0.45, width));
    p.setBrush(QColor("#EA8C98"));
    p.drawRoundedRect(QRectF(len - width * 0.65, -hw, width * 0.65, width), 1.2, 1.2);
    p.restore();
}

// ---------------------------------------------------------------- toolbar

using Painter = std::function<void(QPainter&)>;

void icon32(const QString& name, const Painter& draw)
{
    // icon32, icon16 and icon24 differ only in canvas size. The painter is ended before saving, so
    // all drawing is in the image when it is written.
    QImage img = canvas(32, 32);
    QPainter p(&img);
    begin(p);
    draw(p);
    p.end();
    save(img, name);
}

void toolbarIcons()
{
    icon32("tb_register.png", [](QPainter& p) {
        person(p, QRectF(2, 3, 21, 25), pal::blue);
        // Every badge sits at (24, 24) with radius 6.5, overlapping the lower right of the main
        // shape; its cleared ring separates the two.
        badge(p, QPointF(24, 24), 6.5, Badge::Plus);
    });
    icon32("tb_change_info.png", [](QPainter& p) {
        person(p, QRectF(2, 3, 21, 25), pal::blue);
        // Clear a diagonal lane for the pencil.
        p.save();
        // A 9.5 px round-capped line erases a band about 4.75 px each side of the diagonal. The
        // 5.2 px pencil laid in it then has roughly 2 px clear on both sides.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(pen(Qt::black, 9.5));
        p.drawLine(QPointF(15.5, 30.5), QPointF(31, 15));
        p.restore();
        pencil(p, QPointF(15.5, 30), 19, 5.2);
    });
    icon32("tb_delete_reg.png", [](QPainter& p) {
        person(p, QRectF(2, 3, 21, 25), pal::blue);
        badge(p, QPointF(24, 24), 6.5, Badge::Minus);
    });

    icon32("tb_add_type.png", [](QPainter& p) {
        document(p, QRectF(5.5, 2.5, 19, 26), 4);
        badge(p, QPointF(24, 24), 6.5, Badge::Plus);
    });
    icon32("tb_delete_type.png", [](QPainter& p) {
        document(p, QRectF(5.5, 2.5, 19, 26), 4);
        badge(p, QPointF(24, 24), 6.5, Badge::Cross);
    });
    icon32("tb_templates.png", [](QPainter& p) {
        // The sheets are drawn back to front, each 4 px further left and down; only the front one
        // gets lines.
        document(p, QRectF(12.5, 1.5, 16, 21), 0, pal::blueLight, pal::blue);
        document(p, QRectF(8.5, 5.5, 16, 21), 0, QColor("#EEF5FB"), pal::blue);
        document(p, QRectF(4.5, 9.5, 16, 21), 3);
    });
    icon32("tb_save_template.png", [](QPainter& p) {
        document(p, QRectF(9.5, 1.5, 17, 22), 0, pal::blueLight, pal::blue);
        document(p, QRectF(4.5, 5.5, 17, 22), 3);
        p.save();
        // The cleared 18 px square reaches 2 px beyond the disk, which spans 16 to 31, on its left
        // and top, separating it from the sheets.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(14, 14, 18, 18), 3, 3);
        p.restore();
        disk(p, QRectF(16, 16, 15, 15));
    });

    icon32("tb_open.png", [](QPainter& p) {
        QPainterPath back;
        // The back panel has a tab from x 4.5 to 11 that steps down at 13.5 to the panel's top
        // edge at y 8.
        back.moveTo(2.5, 7);
        back.quadTo(2.5, 5, 4.5, 5);
        back.lineTo(11, 5);
        back.lineTo(13.5, 8);
        back.lineTo(25.5, 8);
        back.quadTo(27.5, 8, 27.5, 10);
        back.lineTo(27.5, 26);
        back.lineTo(2.5, 26);
        back.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(pal::amberDark);
        p.drawPath(back);
        p.setPen(pen(pal::paperEdge, 1.0));
        p.setBrush(pal::paper);
        p.drawRect(QRectF(6.5, 10.5, 18, 10));
        QPainterPath front;
        // The front panel is a parallelogram: its top runs from 7 to 30.5 and its bottom from 2.5
        // to 26.5. The lean makes the folder look open over the sheet behind it.
        front.moveTo(7, 14);
        front.lineTo(30.5, 14);
        front.lineTo(26.5, 27);
        front.lineTo(2.5, 27);
        front.closeSubpath();
        QLinearGradient g(0, 14, 0, 27);
        g.setColorAt(0, pal::amber.lighter(108));
        g.setColorAt(1, pal::amber);
        p.setPen(pen(pal::amber, 1.0));
        p.setBrush(g);
        p.drawPath(front);
    });

    icon32("tb_save.png", [](QPainter& p) { disk(p, QRectF(4, 4, 24, 24)); });

    icon32("tb_archive.png", [](QPainter& p) { box(p, QRectF(3, 4, 26, 26), true); });
    icon32("tb_unarchive.png", [](QPainter& p) {
        // The box is placed 3 px lower than the archive box so its open top leaves room for the
        // arrow above. Only the width sets the box's scale.
        box(p, QRectF(3, 7, 26, 26 * 23 / 26.0), false);
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        // A 7 px cleared band along the arrow's path leaves 2 px free each side of the 3 px shaft
        // where it crosses the box.
        p.setPen(pen(Qt::black, 7));
        p.drawLine(QPointF(16, 22), QPointF(16, 4));
        p.restore();
        arrow(p, QPointF(16, 22), QPointF(16, 1.5), pal::blue, 3.0, 6.5);
    });

    icon32("tb_print.png", [](QPainter& p) { printer(p, QRectF(3, 3, 26, 26)); });
    icon32("tb_print_orders.png", [](QPainter& p) {
        // An order sheet (bulleted list) in front of a printer.
        p.setPen(pen(pal::paperEdge, 1.0));
        p.setBrush(pal::paper);
        // Four bullet rows sit 4.5 px apart from y 5; the fourth row's bar is 2 px shorter.
        p.drawRect(QRectF(2.5, 1.5, 17, 22));
        for (int i = 0; i < 4; ++i) {
            const qreal y = 5 + i * 4.5;
            p.setPen(Qt::NoPen);
            p.setBrush(pal::teal);
            p.drawEllipse(QPointF(6.5, y + 1), 1.4, 1.4);
            p.setBrush(pal::paperLine);
            p.drawRect(QRectF(9.5, y, i == 3 ? 5.5 : 7.5, 2));
        }
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The cleared 21 px square gives a 2 px margin around the printer, which is drawn from 13
        // to 31.5.
        p.drawRoundedRect(QRectF(11, 11, 21, 21), 3, 3);
        p.restore();
        printer(p, QRectF(13, 13, 18.5, 18.5));
    });

    icon32("tb_exit.png", [](QPainter& p) {
        // The gradient centre is offset up-left of the disc centre, so the disc looks lit from
        // that side.
        QRadialGradient g(QPointF(12, 10), 20);
        g.setColorAt(0, QColor("#E8675B"));
        g.setColorAt(1, pal::redDark);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
        p.setPen(pen(Qt::white, 2.6));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree. Starting at 125° and spanning 290° ends at 55°,
        // leaving a 70° gap centred on the top for the vertical bar.
        p.drawArc(QRectF(9, 9.5, 14, 14), 125 * 16, 290 * 16);
        p.drawLine(QPointF(16, 7.5), QPointF(16, 15.5));
    });

    icon32("tb_notice.png", [](QPainter& p) {
        QPainterPath tri;
        tri.moveTo(16, 4);
        tri.lineTo(29, 27);
        tri.lineTo(3, 27);
        tri.closeSubpath();
        QLinearGradient g(0, 3, 0, 28);
        g.setColorAt(0, QColor("#EC5A4C"));
        g.setColorAt(1, pal::red.darker(108));
        // The thick round-joined pen rounds the triangle's corners.
        p.setPen(pen(pal::red.darker(104), 3.5));
        p.setBrush(g);
        p.drawPath(tri);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPainterPath bar;
        // The bar tapers from 3.2 px wide at the top to 1.8 px at the bottom, above the dot.
        bar.moveTo(14.4, 11);
        bar.lineTo(17.6, 11);
        bar.lineTo(16.9, 20.5);
        bar.lineTo(15.1, 20.5);
        bar.closeSubpath();
        p.drawPath(bar);
        p.drawEllipse(QPointF(16, 23.8), 1.7, 1.7);
    });

    icon32("tb_cards.png", [](QPainter& p) {
        const QColor fills[4] = {pal::blue, pal::rose, pal::rose, pal::blue};
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the column and i / 2 the row, so the cards step 14 px across and 13 px
            // down. The fills alternate diagonally.
            const QRectF r(2.5 + (i % 2) * 14, 4.5 + (i / 2) * 13, 13, 11);
            p.setPen(pen(pal::paperEdge, 1.0));
            p.setBrush(pal::paper);
            p.drawRoundedRect(r, 2, 2);
            p.setPen(Qt::NoPen);
            p.setBrush(fills[i]);
            p.drawEllipse(QPointF(r.left() + 3.5, r.top() + 3.3), 1.6, 1.6);
            // A chord over 0 to 180 degrees keeps the upper half of the ellipse, which forms the
            // shoulders under the dot head.
            p.drawChord(QRectF(r.left() + 1.2, r.top() + 5.4, 4.6, 5.0), 0, 180 * 16);
            p.setBrush(pal::paperLine);
            p.drawRect(QRectF(r.left() + 7, r.top() + 2.5, 4.5, 1.5));
            p.drawRect(QRectF(r.left() + 7, r.top() + 5, 4.5, 1.5));
            p.drawRect(QRectF(r.left() + 7, r.top() + 7.5, 3, 1.5));
        }
    });

    icon32("tb_locate_card.png", [](QPainter& p) {
        const QRectF r(1.5, 4.5, 23, 16);
        p.setPen(pen(pal::paperEdge, 1.0));
        p.setBrush(pal::paper);
        p.drawRoundedRect(r, 2.5, 2.5);
        // The person box is only 7 px wide, well under person()'s 20 px fringe limit.
        person(p, QRectF(4, 7.5, 7, 10), pal::blue);
        p.setPen(Qt::NoPen);
        p.setBrush(pal::paperLine);
        p.drawRect(QRectF(13.5, 8.5, 8, 2));
        p.drawRect(QRectF(13.5, 12, 8, 2));
        p.drawRect(QRectF(13.5, 15.5, 5, 2));
        const QPointF c(21.5, 21.5);
        // The sight is centred on the card's lower-right corner; the cleared disc separates it
        // from the card edge.
        cutCircle(p, c, 9.5);
        p.setPen(pen(pal::red, 2.2));
        // The translucent white fill lets the card show faintly through the lens.
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(c, 6, 6);
        p.drawLine(c + QPointF(0, -9), c + QPointF(0, -3.5));
        p.drawLine(c + QPointF(0, 9), c + QPointF(0, 3.5));
        p.drawLine(c + QPointF(-9, 0), c + QPointF(-3.5, 0));
        p.drawLine(c + QPointF(9, 0), c + QPointF(3.5, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(pal::red);
        p.drawEllipse(c, 1.4, 1.4);
    });

    icon32("tb_transfer.png", [](QPainter& p) {
        // Each ward is a vertically shaded rounded block with two white bars, the second 2 px
        // shorter.
        auto ward = [&](const QRectF& r, const QColor& c) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, c.lighter(112));
            g.setColorAt(1, c);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(r, 2.5, 2.5);
            p.setBrush(QColor(255, 255, 255, 230));
            p.drawRoundedRect(QRectF(r.left() + 3, r.top() + 3, r.width() - 6, 2), 1, 1);
            p.drawRoundedRect(QRectF(r.left() + 3, r.top() + 6.5, r.width() - 8, 2), 1, 1);
        };
        ward(QRectF(2, 2, 13, 13), pal::blue);
        ward(QRectF(17, 17, 13, 13), pal::teal);
        // Shaft and head are drawn separately so the head keeps a crisp tip.
        auto bend = [&](QPointF a, QPointF corner, QPointF b, QPointF tip) {
            // The shaft is a quadratic from a, bent toward the corner, and ends at b. The head is
            // a separate triangle from b to the tip, with a half-width of 3.6.
            QPainterPath path;
            path.moveTo(a);
            path.quadTo(corner, b);
            p.setPen(pen(pal::slate, 2.4));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            // dir is the unit vector from b to the tip, and n is perpendicular to it, so the
            // head's base is centred on b.
            const QPointF dir = (tip - b) / QLineF(b, tip).length();
            const QPointF n(-dir.y(), dir.x());
            QPolygonF head;
            head << tip << b + n * 3.6 << b - n * 3.6;
            p.setPen(pen(pal::slate, 1.0));
            p.setBrush(pal::slate);
            p.drawPolygon(head);
        };
        // The first arrow leaves the blue ward's right side and turns down, its tip stopping at y
        // 15.5 above the teal ward at 17. The second mirrors it, turning up toward the blue ward.
        bend(QPointF(17.5, 8.5), QPointF(23.5, 8.5), QPointF(23.5, 12), QPointF(23.5, 15.5));
        bend(QPointF(14.5, 23.5), QPointF(8.5, 23.5), QPointF(8.5, 20), QPointF(8.5, 16.5));
    });

    icon32("tb_hospital.png", [](QPainter& p) {
        p.setPen(pen(pal::paperEdge, 1.0));
        p.setBrush(QColor("#EAF2F9"));
        // The wings are drawn before the main block so its outline overlaps theirs where they
        // meet.
        p.drawRect(QRectF(2.5, 13.5, 6, 15));
        p.drawRect(QRectF(23.5, 13.5, 6, 15));
        p.setBrush(pal::paper);
        p.drawRect(QRectF(8.5, 5.5, 15, 23));
        p.setPen(Qt::NoPen);
        p.setBrush(pal::blue);
        for (int i = 0; i < 3; ++i) {
            p.drawRect(QRectF(4, 16 + i * 4, 3, 2));
            p.drawRect(QRectF(25, 16 + i * 4, 3, 2));
        }
        p.drawRect(QRectF(10.5, 19, 3, 2));
        p.drawRect(QRectF(18.5, 19, 3, 2));
        p.setBrush(pal::blueDark);
        p.drawRect(QRectF(13.5, 22, 5, 6.5));
        p.setBrush(pal::red);
        // The two red bars overlap at their middles to form a cross on the main block above the
        // door.
        p.drawRect(QRectF(14.5, 8, 3, 9));
        p.drawRect(QRectF(11.5, 11, 9, 3));
        p.setPen(pen(pal::slate, 2.0));
        p.drawLine(QPointF(1.5, 29), QPointF(30.5, 29));
    });

    icon32("tb_notes.png", [](QPainter& p) {
        p.setPen(pen(pal::paperEdge, 1.0));
        p.setBrush(pal::paper);
        p.drawRoundedRect(QRectF(7.5, 24.5, 20, 4), 1, 1);
        p.setPen(Qt::NoPen);
        QLinearGradient g(6, 3, 27, 27);
        g.setColorAt(0, pal::teal.lighter(112));
        g.setColorAt(1, pal::tealDark);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(6, 2, 22, 23.5), 2.5, 2.5);
        p.setBrush(pal::tealDark.darker(110));
        p.drawRect(QRectF(6, 2, 3.5, 23.5));
        // The spine is drawn twice: once flush with the cover, and once as a rounded strip down to
        // y 29 that covers the left end of the page underneath.
        p.drawRoundedRect(QRectF(6, 2, 4, 27), 2, 2);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(18.5, 8.5), 1.9, 1.9);
        p.drawRoundedRect(QRectF(17, 12, 3, 9.5), 1.2, 1.2);
        p.drawRect(QRectF(15.5, 12, 3, 2));
        p.drawRect(QRectF(15.5, 19.5, 6.5, 2));
    });
}

void appIcon()
{
    QImage img = canvas(128, 128);
    QPainter p(&img);
    begin(p);

    // The tile is inset 6 px on the 128 px canvas with 26 px corners; the wave clip later reuses
    // the same shape.
    const QRectF tile(6, 6, 116, 116);
    QLinearGradient bg(tile.topLeft(), tile.bottomRight());
    bg.setColorAt(0, QColor("#35BDB5"));
    bg.setColorAt(1, QColor("#2460B0"));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(tile, 26, 26);

    QPainterPath sheet;
    const QRectF s(32, 20, 64, 84);
    const qreal f = 18;
    // The sheet has 5 px rounded corners except the top right, which is cut by the 18 px fold.
    sheet.moveTo(s.left() + 5, s.top());
    sheet.lineTo(s.right() - f, s.top());
    sheet.lineTo(s.right(), s.top() + f);
    sheet.lineTo(s.right(), s.bottom() - 5);
    sheet.quadTo(s.right(), s.bottom(), s.right() - 5, s.bottom());
    sheet.lineTo(s.left() + 5, s.bottom());
    sheet.quadTo(s.left(), s.bottom(), s.left(), s.bottom() - 5);
    sheet.lineTo(s.left(), s.top() + 5);
    sheet.quadTo(s.left(), s.top(), s.left() + 5, s.top());
    // The same path is drawn 3 px lower in translucent colour, then again in white at its true
    // place, which gives a drop shadow.
    p.setBrush(QColor(0, 40, 80, 50));
    p.translate(0, 3);
    p.drawPath(sheet);
    p.translate(0, -3);
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    QPainterPath fp;
    fp.moveTo(s.right() - f, s.top());
    fp.lineTo(s.right() - f, s.top() + f - 4);
    // The fold's inner corner is rounded with a 4 px quadratic instead of meeting in a point.
    fp.quadTo(s.right() - f, s.top() + f, s.right() - f + 4, s.top() + f);
    fp.lineTo(s.right(), s.top() + f);
    fp.closeSubpath();
    p.setBrush(QColor("#CFE3F2"));
    p.drawPath(fp);

    p.setBrush(QColor("#1FA39E"));
    // The vertical and horizontal bars are both centred on (47, 42), so they form an even plus.
    p.drawRoundedRect(QRectF(43, 31, 8, 22), 2, 2);
    p.drawRoundedRect(QRectF(36, 38, 22, 8), 2, 2);

    p.setBrush(QColor("#C5D9EA"));
    p.drawRoundedRect(QRectF(63, 36, 16, 4), 2, 2);
    p.drawRoundedRect(QRectF(63, 44, 22, 4), 2, 2);

    QPainterPath hb;
    // The trace is an open path stroked with no brush, so it shows only as a line.
    hb.moveTo(38, 70);
    hb.lineTo(52, 70);
    hb.lineTo(57, 60);
    hb.lineTo(64, 84);
    hb.lineTo(70, 56);
    hb.lineTo(75, 70);
    hb.lineTo(90, 70);
    p.setPen(pen(QColor("#2A6FC0"), 4.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hb);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#C5D9EA"));
    p.drawRoundedRect(QRectF(40, 90, 48, 4), 2, 2);

    // A light wave crossing the base: the boat's water.
    p.setClipPath([&] {
        QPainterPath c;
        c.addRoundedRect(tile, 26, 26);
        return c;
    }());
    // The clip set just above stays in force until p.end() because it is not inside a
    // save/restore, so both waves stop at the tile's rounded outline.
    QPainterPath wave;
    wave.moveTo(0, 104);
    wave.cubicTo(30, 92, 50, 116, 80, 104);
    wave.cubicTo(100, 96, 115, 100, 128, 104);
    wave.lineTo(128, 128);
    wave.lineTo(0, 128);
    wave.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawPath(wave);
    QPainterPath wave2;
    wave2.moveTo(0, 112);
    wave2.cubicTo(36, 104, 60, 122, 92, 112);
    wave2.cubicTo(108, 107, 118, 108, 128, 112);
    wave2.lineTo(128, 128);
    wave2.lineTo(0, 128);
    wave2.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPath(wave2);
    p.end();
    save(img, "app.png");
}

// ---------------------------------------------------------------- tree

void icon16(const QString& name, const Painter& draw)
{
    // Tree icons are drawn at 16 px directly, with the same steps as icon32.
    QImage img = canvas(16, 16);
    QPainter p(&img);
    begin(p);
    draw(p);
    p.end();
    save(img, name);
}

void treeIcons()
{
    // The 12 px wide box is under person()'s 20 px limit, so the female figure has the hair block
    // and rose colour but no fringe.
    icon16("tree_patient_male.png",
           [](QPainter& p) { person(p, QRectF(2, 1, 12, 14), pal::blue); });
    icon16("tree_patient_female.png",
           [](QPainter& p) { person(p, QRectF(2, 1, 12, 14), pal::rose, true); });
    icon16("tree_document.png", [](QPainter& p) {
        const QRectF r(2.5, 0.5, 11, 15);
        // The fold is a fixed 4 px here instead of document()'s 32%, and the text lines are blue.
        QPainterPath pg;
        pg.moveTo(r.left(), r.top());
        pg.lineTo(r.right() - 4, r.top());
        pg.lineTo(r.right(), r.top() + 4);
        pg.lineTo(r.right(), r.bottom());
        pg.lineTo(r.left(), r.bottom());
        pg.closeSubpath();
        p.setPen(pen(pal::paperEdge, 1.0));
        p.setBrush(pal::paper);
        p.drawPath(pg);
        p.setPen(Qt::NoPen);
        p.setBrush(pal::blue);
        p.drawRect(QRectF(5, 6, 6, 1));
        p.drawRect(QRectF(5, 9, 6, 1));
        p.drawRect(QRectF(5, 12, 4, 1));
        // The fold is drawn after the lines and outlined, so it sits on top of the page's edge.
        p.setBrush(pal::fold);
        QPainterPath fp;
        fp.moveTo(r.right() - 4, r.top());
        fp.lineTo(r.right() - 4, r.top() + 4);
        fp.lineTo(r.right(), r.top() + 4);
        fp.closeSubpath();
        p.setPen(pen(pal::paperEdge, 1.0));
        p.drawPath(fp);
    });
    icon16("tree_fixed_entry.png", [](QPainter& p) {
        // A sheet that always exists for a patient: page with a pinned tab.
        p.setPen(pen(pal::paperEdge, 1.0));
        p.setBrush(pal::paper);
        p.drawRect(QRectF(2.5, 1.5, 11, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(pal::paperLine);
        p.drawRect(QRectF(4, 7, 8, 1));
        p.drawRect(QRectF(4, 10, 8, 1));
        p.drawRect(QRectF(4, 13, 5, 1));
        p.setBrush(pal::teal);
        QPainterPath rib;
        // The tab runs from the top edge down to y 7, with a notch rising to y 5 in its middle.
        rib.moveTo(8, 0);
        rib.lineTo(13, 0);
        rib.lineTo(13, 7);
        rib.lineTo(10.5, 5);
        rib.lineTo(8, 7);
        rib.closeSubpath();
        p.drawPath(rib);
    });
}

// ---------------------------------------------------------------- editor

// The formatting toolbar is denser than the main one, so its icons are drawn
// for 24 px directly rather than shrunk from the 32 px family: shrinking
// would put every edge between pixels.
void icon24(const QString& name, const Painter& draw)
{
    QImage img = canvas(24, 24);
    QPainter p(&img);
    begin(p);
    draw(p);
    p.end();
    save(img, name);
}

// At 24 px a letter is about 15 px tall, where unhinted outlines smear their
// stems over two pixels. Fitting by hand — flat tops and the baseline on
// whole pixels, the main stem stretched to a whole width — is what a font's
// own hinting would do for text on screen.
struct Fit
{
    qreal left; // where the outline's leftmost point lands
    // The y at which the outline's own baseline, y 0, lands.
    qreal baseline;
    qreal height;      // from the baseline to the outline's top
    qreal stem = 0;    // wanted width of the first stem met from the left; 0 keeps proportions
    qreal probe = 0.3; // where that stem is measured, as a fraction down from the top
};

QFont letterFont(const QString& family = QStringLiteral("Noto Sans CJK SC"), bool bold = true)
{
    QFont f(family);
    // The outline is built at 400 px and scaled down by letter(), so the stem scan has ample
    // resolution. Hinting is switched off because letter() fits the outline itself.
    f.setPixelSize(400);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPainterPath letter(const QString& text, const QFont& font, const Fit& fit)
{
    // The text is added with its baseline at y 0, so b.top() is negative and measures the height
    // above the baseline.
    QPainterPath raw;
    raw.addText(0, 0, font, text);
    const QRectF b = raw.boundingRect();
    // The vertical scale maps that height onto fit.height: a glyph top at −300 with height 16
    // gives sy ≈ 0.053.
    const qreal sy = fit.height / -b.top();
    qreal sx = sy;
    if (fit.stem > 0) {
        // b.top() × (1 − probe) lies probe of the way down from the top toward the baseline. With
        // the default 0.3 this is 30% down.
        const qreal y = b.top() * (1 - fit.probe);
        qreal in = -1, out = -1;
        // The scan walks left to right in 0.1 unit steps from 1 unit outside the bounds. in is the
        // first x inside the outline and out the first x outside after it, so out − in is the
        // first stem's width. If no crossing is found, sx stays equal to sy.
        for (qreal x = b.left() - 1; x < b.right() + 1; x += 0.1) {
            const bool inside = raw.contains(QPointF(x, y));
            if (inside && in < 0)
                in = x;
            if (!inside && in >= 0) {
                out = x;
                break;
            }
        }
        // Past about a tenth the letter would look squeezed; a slightly soft
        // stem is the smaller harm.
        if (out > in)
            sx = qBound(sy * 0.9, fit.stem / (out - in), sy * 1.1);
    }
    // The steps apply from the last: the outline's leftmost point is shifted to x 0, then scaled,
    // then moved to (left, baseline). Since the baseline is y 0, it lands exactly on fit.baseline.
    QTransform t;
    t.translate(fit.left, fit.baseline);
    t.scale(sx, sy);
    t.translate(-b.left(), 0);
    return t.map(raw);
}

void fillPath(QPainter& p, const QPainterPath& path, const QColor& c)
{
    // The pen and brush stay set after the call, so later plain draws inherit NoPen and this
    // colour.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

// A sheet on whole pixels: `r` is the block of pixels it covers, outline
// included, so the 1 px edge sits on pixel centres.
void sheet24(QPainter& p, const QRect& r, int fold, int lines, const QColor& fill = pal::paper,
             const QColor& edge = pal::paperEdge)
{
    // Edges sit on pixel centres: QRect(3, 2, 12, 15) gives l 3.5, t 2.5, rt 14.5 and bt 16.5, so
    // the 1 px outline covers exactly columns 3 to 14 and rows 2 to 16.
    const qreal l = r.left() + 0.5, t = r.top() + 0.5;
    const qreal rt = r.left() + r.width() - 0.5, bt = r.top() + r.height() - 0.5;
    QPainterPath pg;
    pg.moveTo(l, t);
    pg.lineTo(rt - fold, t);
    pg.lineTo(rt, t + fold);
    pg.lineTo(rt, bt);
    pg.lineTo(l, bt);
    pg.closeSubpath();
    p.setPen(pen(edge, 1.0));
    p.setBrush(fill);
    p.drawPath(pg);
    // A fold of 0 leaves the corner square and draws no triangle.
    if (fold > 0) {
        QPainterPath fp;
        fp.moveTo(rt - fold, t);
        fp.lineTo(rt - fold, t + fold);
        fp.lineTo(rt, t + fold);
        fp.closeSubpath();
        p.setBrush(pal::fold);
        p.drawPath(fp);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(pal::paperLine);
    const int x0 = r.left() + 2, x1 = r.left() + r.width() - 2;
    // The lines are 1 px tall and 3 px apart, starting 3 px below the fold. For QRect(9, 7, 12,
    // 15) with fold 4, x0 is 11, x1 is 19, and the lines fall at y 14, 17 and 20.
    int y = r.top() + fold + 3;
    for (int i = 0; i < lines; ++i) {
        // Only when there are at least two lines is the last one shortened, to three fifths using
        // integer division: with x1 − x0 = 8 it becomes 4 px wide.
        const int right = (i == lines - 1 && lines > 1) ? x0 + (x1 - x0) * 3 / 5 : x1;
        p.drawRect(QRect(x0, y, right - x0, 1));
        y += 3;
    }
}

// Clears a margin round a shape laid over another so the two stay apart on
// any toolbar colour.
void cutPath(QPainter& p, const QPainterPath& path, qreal margin)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // A pen twice the margin, centred on the outline, together with the filled interior clears the
    // shape plus margin on every side. The caller then fills the shape, leaving a gap exactly
    // margin wide.
    p.setPen(QPen(Qt::black, margin * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.restore();
}

// A hooked arrow turning back on itself, pointing left; redo is its mirror.
void undoArrow(QPainter& p)
{
    QPainterPath shaft;
    shaft.moveTo(8, 9);
    shaft.lineTo(14, 9);
    // The arc's rectangle is centred on (14, 14) with radius 5. Starting at 90° and sweeping −180°
    // runs clockwise on screen from the top point (14, 9) round the right side to (14, 19).
    shaft.arcTo(QRectF(9, 9, 10, 10), 90, -180);
    shaft.lineTo(9, 19);
    p.setPen(pen(pal::blue, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shaft);
    QPolygonF head;
    // The head's tip is at x 2 and its base is a vertical edge at x 8 spanning y 3.5 to 14.5,
    // centred on the shaft's start at y 9.
    head << QPointF(2, 9) << QPointF(8, 3.5) << QPointF(8, 14.5);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::blue);
    p.drawPolygon(head);
}

void alignLines(QPainter& p, int align)
{
    // Four 2 px bars sit 5 px apart from y 4, with lengths alternating long and short.
    const int lengths[4] = {18, 12, 16, 10};
    p.setPen(Qt::NoPen);
    p.setBrush(pal::slateDark);
    for (int i = 0; i < 4; ++i) {
        const int w = lengths[i];
        // Negative align puts every left end at 3 and positive puts every right end at 21; zero
        // centres on 12, so the 12 px bar runs from 6 to 18.
        const int x = align < 0 ? 3 : align > 0 ? 21 - w : 12 - w / 2;
        p.drawRect(QRect(x, 4 + i * 5, w, 2));
    }
}

QPainterPath gear(QPointF c, qreal rOuter, qreal rBody, qreal rHole, int teeth)
{
    QPainterPath g;
    g.addEllipse(c, rBody, rBody);
    for (int i = 0; i < teeth; ++i) {
        QPainterPath tooth;
        const qreal w = rOuter * 0.42;
        // Each tooth runs from the centre out to rOuter and is 0.42 × rOuter wide, 2.31 px for
        // rOuter 5.5. Its inner part merges into the body when united.
        tooth.addRect(QRectF(-w / 2, -rOuter, w, rOuter));
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(i * 360.0 / teeth);
        // The teeth are spaced 360 / teeth degrees apart, 45° for 8 teeth, and rotated about the
        // gear's centre.
        g = g.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(c, rHole, rHole);
    // The hole is subtracted after the teeth are joined, so it also clears the tooth ends that
    // meet at the centre.
    return g.subtracted(hole);
}

void editorIcons()
{
    // The letters' ink and face are captured by value in the lambdas below, so each icon draws
    // with the same colour and font.
    const QColor ink = pal::slateDark;
    // The formatting letters share one face so B, I, U and x² read as a set.
    const QFont face = letterFont();

    icon24("ed_cut.png", [](QPainter& p) {
        // Each blade is a triangle 3.4 px wide at its base, narrowing to the tip.
        auto blade = [&](QPointF from, QPointF tip) {
            const QPointF d = (tip - from) / QLineF(from, tip).length();
            const QPointF n(-d.y(), d.x());
            QPainterPath b;
            b.moveTo(from + n * 1.7);
            b.lineTo(tip);
            b.lineTo(from - n * 1.7);
            b.closeSubpath();
            return b;
        };
        // The blade meeting the left ring runs on top, as real scissors cross.
        const QPainterPath right = blade(QPointF(15.5, 15), QPointF(8, 1.5));
        const QPainterPath left = blade(QPointF(8.5, 15), QPointF(16, 1.5));
        // The order sets the stacking: the first blade is filled, a 0.6 px margin is cleared
        // around the second, and the second is filled over that gap.
        fillPath(p, right, pal::slateDark);
        cutPath(p, left, 0.6);
        fillPath(p, left, pal::slate);
        p.setPen(pen(pal::blue, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7, 18), 3, 3);
        p.drawEllipse(QPointF(17, 18), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The white pivot dot sits just below where the blades' centre lines cross, at about y 8.7
        // on x 12.
        p.drawEllipse(QPointF(12, 9.4), 0.9, 0.9);
    });

    icon24("ed_copy.png", [](QPainter& p) {
        // The front sheet is offset 6 px right and 5 px down. The back sheet has no lines and a
        // blue edge, so only the front reads as content.
        sheet24(p, QRect(3, 2, 12, 15), 4, 0, pal::blueLight, pal::blue);
        sheet24(p, QRect(9, 7, 12, 15), 4, 3);
    });

    icon24("ed_paste.png", [](QPainter& p) {
        QLinearGradient g(0, 3, 0, 22);
        g.setColorAt(0, pal::kraft.lighter(106));
        g.setColorAt(1, pal::kraft.darker(104));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(2, 3, 16, 19), 2, 2);
        p.setBrush(pal::kraftDark);
        // The clip's dark block and its deeper slot overhang the board's top edge at y 3.
        p.drawRoundedRect(QRectF(6, 1, 8, 5), 1.5, 1.5);
        p.setBrush(pal::kraftDeep);
        p.drawRect(QRectF(8, 2, 4, 2));
        // The sheet is drawn last so it overlaps the board's lower right.
        sheet24(p, QRect(9, 8, 13, 15), 4, 3);
    });

    icon24("ed_undo.png", [](QPainter& p) { undoArrow(p); });
    icon24("ed_redo.png", [](QPainter& p) {
        // The mirror maps x to 24 − x, so the undo head's tip at x 2 lands at x 22.
        p.translate(24, 0);
        p.scale(-1, 1);
        undoArrow(p);
    });

    icon24("ed_table.png", [](QPainter& p) {
        // Cells of 5, 6 and 5 px are the only whole-pixel split of this
        // width that keeps the grid symmetric.
        p.setPen(Qt::NoPen);
        p.setBrush(pal::paper);
        p.drawRect(QRect(2, 4, 20, 16));
        p.setBrush(pal::blue);
        p.drawRect(QRect(2, 4, 20, 6));
        p.setBrush(pal::paperEdge);
        p.drawRect(QRect(3, 14, 18, 1));
        // The dark row rule sits at y 14, and the column dividers at x 8 and 15 run from the
        // header's bottom at 10 down to 18.
        for (int x : {8, 15})
            p.drawRect(QRect(x, 10, 1, 9));
        p.setBrush(pal::blueLight);
        // Inside the header, light dividers in the same columns run from y 5 to 8.
        for (int x : {8, 15})
            p.drawRect(QRect(x, 5, 1, 4));
        p.setPen(pen(pal::blueDark, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 4.5, 19, 15));
    });

    icon24("ed_picture.png", [](QPainter& p) {
        const QRectF inner(3, 5, 18, 14);
        QLinearGradient sky(inner.topLeft(), inner.bottomLeft());
        sky.setColorAt(0, pal::blueLight);
        sky.setColorAt(1, QColor("#F4F9FD"));
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        p.drawRect(inner);
        p.save();
        // The clip keeps the sun and hills inside the sky rectangle. It is restored before the
        // frame, so the 1 px outline is not clipped.
        p.setClipRect(inner);
        p.setBrush(pal::amber);
        p.drawEllipse(QPointF(16.5, 9.5), 2.2, 2.2);
        QPainterPath far;
        far.moveTo(9, 19);
        far.lineTo(15, 12);
        far.lineTo(21, 18);
        far.lineTo(21, 19);
        far.closeSubpath();
        p.setBrush(pal::teal);
        p.drawPath(far);
        QPainterPath near;
        near.moveTo(3, 19);
        near.lineTo(3, 17);
        near.lineTo(8, 10);
        near.lineTo(15, 19);
        near.closeSubpath();
        p.setBrush(pal::green);
        p.drawPath(near);
        p.restore();
        p.setPen(pen(pal::slate, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 4.5, 19, 15));
    });

    icon24("ed_font.png", [face, ink](QPainter& p) {
        // Fit values are {left, baseline, height, stem, probe}. A 16 px A keeps its own
        // proportions, since stem 0 skips the stem scan.
        fillPath(p, letter(QStringLiteral("A"), face, {1, 20, 16, 0}), ink);
        // The small a is fitted with a 2 px stem measured 60% down, below its bowl.
        fillPath(p, letter(QStringLiteral("a"), face, {15, 20, 10, 2, 0.6}), pal::blue);
    });

    icon24("ed_bold.png", [face, ink](QPainter& p) {
        // The B's left stem is fitted to 3.5 px wide.
        fillPath(p, letter(QStringLiteral("B"), face, {6, 20, 16, 3.5}), ink);
    });
    icon24("ed_italic.png", [ink](QPainter& p) {
        // A sans italic I is a bare slanted bar that reads as a slash; the
        // serif face's true italic keeps its feet and is unmistakable.
        QFont serif = letterFont(QStringLiteral("DejaVu Serif"));
        serif.setItalic(true);
        fillPath(p, letter(QStringLiteral("I"), serif, {4, 20, 16}), ink);
    });
    icon24("ed_underline.png", [face, ink](QPainter& p) {
        // The baseline is raised to 16 and the height reduced to 13, leaving room for the 2 px bar
        // at 19.
        fillPath(p, letter(QStringLiteral("U"), face, {6, 16, 13, 3}), ink);
        // fillPath has left the pen as NoPen, so this rectangle is drawn as a plain fill.
        p.setBrush(pal::blue);
        p.drawRect(QRect(5, 19, 14, 2));
    });
    icon24("ed_superscript.png", [face, ink](QPainter& p) {
        // The x sits on baseline 21, and the smaller 2 sits on baseline 11, so the 2 is raised
        // beside the x.
        fillPath(p, letter(QStringLiteral("x"), face, {2, 21, 11}), ink);
        fillPath(p, letter(QStringLiteral("2"), face, {15, 11, 9}), pal::blue);
    });
    icon24("ed_subscript.png", [face, ink](QPainter& p) {
        // The subscript swaps the roles: the x is raised to baseline 15 and the 2 drops to 22.
        fillPath(p, letter(QStringLiteral("x"), face, {2, 15, 11}), ink);
        fillPath(p, letter(QStringLiteral("2"), face, {15, 22, 9}), pal::blue);
    });

    icon24("ed_align_left.png", [](QPainter& p) { alignLines(p, -1); });
    icon24("ed_align_center.png", [](QPainter& p) { alignLines(p, 0); });
    icon24("ed_align_right.png", [](QPainter& p) { alignLines(p, 1); });
    icon24("ed_list.png", [](QPainter& p) {
        // Three items: a blue marker before each line.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(pal::blue);
            // The markers are 6.5 px apart while the bars step 7 px on whole pixels.
            p.drawEllipse(QPointF(5, 5.5 + i * 6.5), 2.2, 2.2);
            p.setBrush(pal::slateDark);
            p.drawRect(QRect(10, 4 + i * 7, i == 1 ? 9 : 12, 2));
        }
    });

    icon24("ed_submit.png", [](QPainter& p) {
        // The sheet leaves its lower right free; the disc overlaps it there behind a 1 px cleared
        // margin.
        sheet24(p, QRect(3, 1, 14, 19), 5, 3);
        const QPointF c(17, 17);
        QPainterPath disc;
        disc.addEllipse(c, 6, 6);
        cutPath(p, disc, 1.0);
        fillPath(p, disc, pal::green);
        p.setPen(pen(Qt::white, 2.0));
        p.setBrush(Qt::NoBrush);
        // A white up-arrow is stroked on the disc, from the shaft at y 20.5 to the head's point at
        // 13.5.
        p.drawLine(QPointF(17, 20.5), QPointF(17, 14));
        QPainterPath head;
        head.moveTo(14, 16.5);
        head.lineTo(17, 13.5);
        head.lineTo(20, 16.5);
        p.drawPath(head);
    });

    icon24("ed_print_preview.png", [](QPainter& p) {
        sheet24(p, QRect(3, 1, 13, 18), 4, 3);
        const QPointF c(14, 14);
        QPainterPath lens;
        lens.addEllipse(c, 5, 5);
        QPainterPath handle;
        handle.moveTo(17.5, 17.5);
        handle.lineTo(21, 21);
        // The lens disc is united with a 3 px wide stroke of the handle, so one cut clears a 1 px
        // margin around both.
        cutPath(p, lens.united(QPainterPathStroker(QPen(Qt::black, 3)).createStroke(handle)), 1.0);
        p.setPen(pen(pal::slateDark, 2.0));
        p.setBrush(QColor(255, 255, 255, 200));
        // A radius-4 ring with a 2 px pen reaches out to the lens disc's radius of 5 that was
        // cleared above.
        p.drawEllipse(c, 4, 4);
        p.setPen(pen(pal::slateDark, 3.0));
        p.drawLine(QPointF(17.5, 17.5), QPointF(20.5, 20.5));
    });

    icon24("ed_print_setup.png", [](QPainter& p) {
        p.setPen(pen(pal::paperEdge, 1.0));
        p.setBrush(pal::paper);
        p.drawRect(QRectF(5.5, 1.5, 11, 7));
        QLinearGradient g(0, 7, 0, 17);
        g.setColorAt(0, pal::slate.lighter(112));
        g.setColorAt(1, pal::slate);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 7, 20, 10), 2, 2);
        p.setBrush(pal::slateDark);
        p.drawRect(QRect(4, 14, 14, 2));
        // The gear covers the usual corner, so the power light moves left.
        p.setBrush(QColor("#7CE08F"));
        p.drawRect(QRect(3, 9, 2, 2));
        p.setPen(pen(pal::paperEdge, 1.0));
        p.setBrush(pal::paper);
        p.drawRect(QRectF(5.5, 14.5, 11, 7));
        // The gear is centred on the lower right with 8 teeth: outer radius 5.5, body 4.2 and hole
        // 1.6.
        const QPainterPath g2 = gear(QPointF(18, 18), 5.5, 4.2, 1.6, 8);
        cutPath(p, g2, 1.0);
        fillPath(p, g2, pal::blue);
    });
}

// ---------------------------------------------------------------- cards

void card(const QString& name, bool female, bool selected)
{
    // Cards are 199 × 102. The outline rectangle is inset 1.5 px, so its 1 px edge falls on pixel
    // centres.
    QImage img = canvas(199, 102);
    QPainter p(&img);
    begin(p);
    const QColor accent = female ? pal::rose : pal::blue;
    const QColor tint = female ? QColor("#FBEDF0") : QColor("#E8F1FA");
    const QRectF r(1.5, 1.5, 196, 99);
    const qreal radius = 8;

    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, selected ? QColor("#FFFDF5") : QColor("#FFFFFF"));
    bg.setColorAt(1, selected ? QColor("#FDF6E3") : QColor("#F6F9FC"));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(r, radius, radius);

    // Avatar panel in the upper left: the four short lines stand beside it, the admission date
    // and the diagnosis run the full width underneath.
    QPainterPath clip;
    clip.addRoundedRect(r, radius, radius);
    p.save();
    // Clipping to the card's rounded outline makes the tint panel and accent stripe follow its
    // corners.
    p.setClipPath(clip);
    p.setBrush(tint);
    p.drawRect(QRectF(0, 0, 50, 76));
    p.setBrush(accent);
    // The 5 px accent stripe runs the full card height on the left edge.
    p.drawRect(QRectF(0, 0, 5, 102));
    p.restore();
    // The avatar disc has radius 17 and is centred in the 50 px tint panel at y 39.
    const QPointF ac(28, 39);
    const qreal ar = 17;
    p.setBrush(Qt::white);
    // A white disc 1 px larger than the avatar forms a halo between the tint and the figure.
    p.drawEllipse(ac, ar + 1, ar + 1);
    p.save();
    QPainterPath disc;
    disc.addEllipse(ac, ar, ar);
    p.setClipPath(disc);
    // The person box is 26 px wide, above person()'s 20 px limit, so female cards get the fringe.
    person(p, QRectF(ac.x() - 13, ac.y() - 12, 26, 30), accent, female);
    p.restore();
    p.setPen(pen(accent.lighter(140), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ac, ar + 0.5, ar + 0.5);

    const QColor rule = female ? QColor("#EDD3DA") : QColor("#D2E0EE");
    p.setPen(pen(rule, 1.0));
    // The vertical rule closes the panel's right side at x 50.5, and the horizontal rule at 76.5
    // separates the upper area from the full-width lines below.
    p.drawLine(QPointF(50.5, 1.5), QPointF(50.5, 76.5));
    p.drawLine(QPointF(5, 76.5), QPointF(190, 76.5));

    if (selected) {
        // The selected outline is 3 px wide and drawn half a pixel inside the normal one; a thin
        // white line just inside it sets it off from the card.
        p.setPen(pen(QColor("#E89A1C"), 3.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 2, 195, 98), radius - 0.5, radius - 0.5);
        p.setPen(pen(QColor(255, 255, 255, 200), 1.0));
        p.drawRoundedRect(QRectF(4, 4, 191, 94), radius - 2.5, radius - 2.5);
    } else {
        p.setPen(pen(QColor("#B9CADB"), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, radius, radius);
    }
    p.end();
    save(img, name);
}

void cardBackground()
{
    // Periodic in 256 px so it tiles without seams.
    QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor("#EDF2F7"));
    QPainter p(&img);
    begin(p);
    p.setPen(Qt::NoPen);
    for (int y = 0; y < 256; y += 32) {
        for (int x = 0; x < 256; x += 32) {
            // Each 32 px cell draws a cross when (x + y) / 32 is even and a dot otherwise, giving
            // a checkerboard. Because 256 holds an even number of cells, the alternation continues
            // across the tile's edges.
            const bool cross = ((x + y) / 32) % 2 == 0;
            const QPointF c(x + 16, y + 16);
            if (cross) {
                p.setBrush(QColor("#E0E8F0"));
                p.drawRect(QRectF(c.x() - 0.75, c.y() - 3.5, 1.5, 7));
                p.drawRect(QRectF(c.x() - 3.5, c.y() - 0.75, 7, 1.5));
            } else {
                p.setBrush(QColor("#E3EAF1"));
                p.drawEllipse(c, 1.2, 1.2);
            }
        }
    }
    p.end();
    save(img, "card_background.png");
}

// ---------------------------------------------------------------- login

void loginBackground()
{
    // The image is not pre-filled; the gradient rectangle below covers every pixel, and the result
    // is saved without alpha.
    const int W = 893, H = 546;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    begin(p);

    QLinearGradient base(0, 0, W, H);
    base.setColorAt(0.0, QColor("#E4F0F8"));
    base.setColorAt(0.55, QColor("#F1F7FB"));
    base.setColorAt(1.0, QColor("#F6FAFC"));
    p.fillRect(img.rect(), base);

    // Soft light where the form sits so its fields read cleanly.
    QRadialGradient glow(QPointF(700, 285), 340);
    glow.setColorAt(0, QColor(255, 255, 255, 190));
    glow.setColorAt(0.45, QColor(255, 255, 255, 170));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.save();
    p.translate(700, 285);
    // The vertical scale of 0.75 about (700, 285) squashes the 340 px glow into an ellipse 255 px
    // tall.
    p.scale(1.0, 0.75);
    p.translate(-700, -285);
    // The rectangle extends 200 px above and below the image. After the squash it maps to about y
    // −78 to 781, still covering every row.
    p.fillRect(QRectF(0, -200, W, H + 400), glow);
    p.restore();

    // Large translucent shapes on the left give depth without detail.
    p.setPen(Qt::NoPen);
    QRadialGradient blob(QPointF(120, 420), 330);
    blob.setColorAt(0, QColor(40, 160, 170, 40));
    blob.setColorAt(1, QColor(40, 160, 170, 0));
    p.setBrush(blob);
    // Both blobs fade to full transparency at their rims, so only their centres tint the left side
    // and the top.
    p.drawEllipse(QPointF(120, 420), 330, 330);
    QRadialGradient blob2(QPointF(360, -40), 260);
    blob2.setColorAt(0, QColor(47, 127, 198, 34));
    blob2.setColorAt(1, QColor(47, 127, 198, 0));
    p.setBrush(blob2);
    p.drawEllipse(QPointF(360, -40), 260, 260);

    // Waves: filled layers that stay above the bottom band and sink
    // before reaching the form.
    auto wavePath = [&](qreal y0, qreal amp, qreal phase, qreal yEnd) {
        QPainterPath w;
        const int steps = 90;
        // Each wave is 90 straight segments. y drifts linearly from y0 to yEnd while a sine of 1.2
        // periods across the width fades to half its amplitude at the right edge.
        w.moveTo(0, y0 + amp * std::sin(phase));
        for (int i = 1; i <= steps; ++i) {
            const qreal x = W * i / qreal(steps);
            const qreal t = x / W;
            const qreal y =
                y0 + (yEnd - y0) * t + amp * std::sin(t * 2.4 * M_PI + phase) * (1 - 0.5 * t);
            w.lineTo(x, y);
        }
        return w;
    };
    struct Layer
    {
        qreal y0, amp, phase, yEnd;
        QColor c;
    };
    const Layer layers[] = {
        {380, 22, 0.3, 470, QColor(47, 127, 198, 28)},
        {410, 18, 1.2, 482, QColor(28, 156, 152, 34)},
        {440, 14, 2.0, 492, QColor(47, 127, 198, 40)},
    };
    for (const Layer& l : layers) {
        QPainterPath w = wavePath(l.y0, l.amp, l.phase, l.yEnd);
        QPainterPath fillp = w;
        // The fill closes down to y 500, the top of the bottom band, so no layer reaches below it.
        fillp.lineTo(W, 500);
        fillp.lineTo(0, 500);
        fillp.lineTo(0, l.y0 + l.amp * std::sin(l.phase));
        fillp.closeSubpath();
        QLinearGradient g(0, l.y0 - 30, 0, 500);
        g.setColorAt(0, l.c);
        QColor end = l.c;
        // The fill fades to a third of its alpha at y 500. For the first layer, 28 becomes 9.
        end.setAlpha(l.c.alpha() / 3);
        g.setColorAt(1, end);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(fillp);
        QLinearGradient sg(0, 0, W, 0);
        QColor sc = l.c;
        // The edge stroke triples the alpha, capped at 255, and holds it to 55% of the width
        // before fading to a third. The first layer's stroke goes from 84 to 28.
        sc.setAlpha(qMin(255, l.c.alpha() * 3));
        sg.setColorAt(0, sc);
        sg.setColorAt(0.55, sc);
        QColor sc2 = sc;
        sc2.setAlpha(sc.alpha() / 3);
        sg.setColorAt(1, sc2);
        p.setPen(QPen(QBrush(sg), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(w);
    }

    // A faint dot field balances the title across the top edge while
    // staying clear of the form below it.
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 9; ++col) {
            const qreal x = 712 + col * 18, y = 30 + row * 18;
            // Fade towards the lower left so the field has no hard corner.
            const qreal k = qBound(0.0, 1.0 - (row / 6.0) * 0.8 - ((8 - col) / 9.0) * 0.7, 1.0);
            // k falls 0.8 over the rows and 0.7 toward the leftmost column. Row 0, column 8 gives
            // k 1 and alpha 70, while row 5, column 0 clamps to 0 and is skipped.
            if (k <= 0.05)
                continue;
            p.setBrush(QColor(47, 127, 198, int(70 * k)));
            p.drawEllipse(QPointF(x, y), 1.6, 1.6);
        }
    }

    // Bottom band for version labels and the link picture.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#F4F8FB"));
    // The band fills y 500 to 546, and its separator is drawn on pixel row 500 fading out at both
    // ends.
    p.drawRect(QRectF(0, 500, W, H - 500));
    QLinearGradient sep(0, 0, W, 0);
    sep.setColorAt(0, QColor(47, 127, 198, 0));
    sep.setColorAt(0.15, QColor(47, 127, 198, 90));
    sep.setColorAt(0.85, QColor(47, 127, 198, 90));
    sep.setColorAt(1, QColor(47, 127, 198, 0));
    p.setPen(QPen(QBrush(sep), 1.0));
    p.drawLine(QPointF(0, 500.5), QPointF(W, 500.5));

    // Heartbeat trace under the title, fading into the form's side.
    {
        QPainterPath hb;
        const qreal y = 246;
        hb.moveTo(50, y);
        hb.lineTo(190, y);
        hb.lineTo(204, y - 16);
        hb.lineTo(218, y + 10);
        hb.lineTo(232, y - 52);
        hb.lineTo(248, y + 34);
        hb.lineTo(262, y);
        hb.lineTo(300, y);
        hb.cubicTo(310, y - 12, 322, y - 12, 332, y);
        hb.lineTo(480, y);
        QLinearGradient g(50, 0, 480, 0);
        g.setColorAt(0, QColor(28, 156, 152, 0));
        g.setColorAt(0.25, QColor(28, 156, 152, 200));
        g.setColorAt(0.55, QColor(28, 156, 152, 200));
        g.setColorAt(1, QColor(28, 156, 152, 0));
        p.setBrush(Qt::NoBrush);
        QPen glowPen(QBrush(g), 7);
        glowPen.setJoinStyle(Qt::RoundJoin);
        glowPen.setCapStyle(Qt::RoundCap);
        // The first pass strokes a 7 px pen at 18% opacity as a glow. Opacity is reset before the
        // 2.2 px line pass, which uses the same gradient.
        p.setOpacity(0.18);
        p.setPen(glowPen);
        p.drawPath(hb);
        p.setOpacity(1);
        QPen line(QBrush(g), 2.2);
        line.setJoinStyle(Qt::RoundJoin);
        line.setCapStyle(Qt::RoundCap);
        p.setPen(line);
        p.drawPath(hb);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(28, 156, 152, 220));
        // The dot marks the trace's highest point, at (232, 194).
        p.drawEllipse(QPointF(232, y - 52), 3.2, 3.2);
    }

    // The emblem repeats the application icon's colours so the two are
    // recognised as one product.
    {
        const QRectF t(48, 48, 64, 64);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 70, 120, 30));
        // The shadow copy sits 3 px below the tile, as on the application icon.
        p.drawRoundedRect(t.translated(0, 3), 16, 16);
        QLinearGradient g(t.topLeft(), t.bottomRight());
        g.setColorAt(0, QColor("#35BDB5"));
        g.setColorAt(1, QColor("#2460B0"));
        p.setBrush(g);
        p.drawRoundedRect(t, 16, 16);
        p.setBrush(Qt::white);
        // Both bars are centred on (80, 80), the emblem tile's centre.
        p.drawRoundedRect(QRectF(73, 61, 14, 38), 3, 3);
        p.drawRoundedRect(QRectF(61, 73, 38, 14), 3, 3);
    }

    {
        QFont title("Noto Sans CJK SC");
        title.setPixelSize(40);
        title.setWeight(QFont::Bold);
        // Letter spacing is in absolute pixels, 3 px between glyphs at the 40 px size.
        title.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        title.setStyleStrategy(QFont::PreferAntialias);
        p.setFont(title);
        p.setPen(QColor("#1B4F80"));
        p.drawText(QRectF(130, 46, 480, 50), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8("岚舟电子病历系统"));

        QFont sub("Noto Sans CJK SC");
        sub.setPixelSize(13);
        sub.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
        p.setFont(sub);
        p.setPen(QColor("#5D86A8"));
        p.drawText(QRectF(132, 92, 480, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("ELECTRONIC MEDICAL RECORD SYSTEM"));

        QFont tag("Noto Sans CJK SC");
        tag.setPixelSize(17);
        tag.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        p.setFont(tag);
        p.setPen(QColor("#3C7A8C"));
        p.drawText(QRectF(52, 150, 480, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8("病历书写 · 质控 · 归档"));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#1C9C98"));
        // The short teal rule sits just above the tag line at x 52, aligned with its text.
        p.drawRoundedRect(QRectF(52, 138, 28, 3), 1.5, 1.5);
    }

    // Thin frame: the window has no system border of its own.
    p.setPen(QPen(QColor("#9DB8D0"), 1.0));
    p.setBrush(Qt::NoBrush);
    // A 1 px frame on half-pixel coordinates falls on the image's outermost pixel rows and
    // columns.
    p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
    p.end();
    // Converting to RGB32 drops the alpha channel, so the saved picture is fully opaque.
    save(img.convertToFormat(QImage::Format_RGB32), "login_background.png");
}

} // namespace

int main(int argc, char** argv)
{
    // A QGuiApplication must exist before fonts are queried or text is drawn onto the images.
    QGuiApplication app(argc, argv);
    // The output folder is always <checkout>/resources/pictures, found by
    // walking up from the working directory, so the tool cannot be pointed
    // at anything else by accident.
    QDir root = QDir::current();
    // The loop climbs one folder at a time until this source file is found below it.
    while (!QFileInfo::exists(root.filePath(QStringLiteral("tools/pictures/draw.cpp")))) {
        // cdUp fails at the filesystem root, which ends the search with status 1.
        if (!root.cdUp()) {
            std::fprintf(stderr, "run inside the checkout (tools/pictures/draw.cpp not found)\n");
            return 1;
        }
    }
    outDir = root.filePath(QStringLiteral("resources/pictures"));
    // mkpath creates any missing parent folders and succeeds if the folder already exists.
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    // The family is checked first, then each required style, so either kind of absence ends the
    // run with the package to install.
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC"))) {
        std::fprintf(stderr, "Noto Sans CJK SC is not installed (fonts-noto-cjk)\n");
        return 1;
    }

    // A missing face would be substituted or synthesised without a word,
    // and the letters on the formatting icons would quietly change shape.
    const struct
    {
        const char *family, *style, *package;
    } faces[] = {{"Noto Sans CJK SC", "Bold", "fonts-noto-cjk"},
                 {"DejaVu Serif", "Bold Italic", "fonts-dejavu-extra"}};
    for (const auto& f : faces) {
        // A face counts as present only when its exact style name is listed for that family.
        if (!QFontDatabase::styles(QString::fromLatin1(f.family))
                 .contains(QString::fromLatin1(f.style))) {
            std::fprintf(stderr, "%s %s is not installed (%s)\n", f.family, f.style, f.package);
            return 1;
        }
    }

    // Each call writes its own files. Since save() exits on the first failure, pictures after a
    // failing one are not produced.
    loginBackground();
    toolbarIcons();
    appIcon();
    treeIcons();
    card("card_male.png", false, false);
    card("card_female.png", true, false);
    card("card_male_selected.png", false, true);
    card("card_female_selected.png", true, true);
    cardBackground();
    {
        // Continuation printing covers what is already on the paper with this plain white picture.
        QImage mask(64, 64, QImage::Format_RGB32);
        // The mask is only a white fill, with no painter involved.
        mask.fill(Qt::white);
        save(mask, "kb.png");
    }
    editorIcons();
    // written reports how many files save() wrote during this run.
    std::printf("%d pictures written to %s\n", written, qPrintable(outDir));
    return 0;
}
