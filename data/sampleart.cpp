// Draws the artwork of the sample pass at build time, so that the repository holds no
// binary images: a round mark with a swept wing for the icon, the same mark with a
// band of speed lines for the logo. Shapes only, no text, so no font is needed and
// the output is the same on every machine.
//
// Usage: tolvane_sample_art OUTPUT_DIR

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cstdio>

namespace {

const QColor Sky(22, 60, 110);
const QColor Light(160, 205, 250);

// The mark in a 100 x 100 design box: a disc with a wing cut across it.
void drawMark(QPainter &p, const QRectF &box)
{
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 100.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Light);
    p.drawEllipse(QRectF(2, 2, 96, 96));

    QPainterPath wing;
    wing.moveTo(18, 62);
    wing.cubicTo(40, 58, 62, 40, 84, 20);
    wing.lineTo(88, 26);
    wing.cubicTo(70, 50, 50, 68, 22, 74);
    wing.closeSubpath();
    p.setBrush(Sky);
    p.drawPath(wing);

    QPainterPath tail;
    tail.moveTo(30, 70);
    tail.lineTo(24, 86);
    tail.lineTo(34, 84);
    tail.lineTo(40, 68);
    tail.closeSubpath();
    p.drawPath(tail);
    p.restore();
}

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage icon(int scale)
{
    QImage image = canvas(29 * scale, 29 * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(0, 0, image.width(), image.height()));
    return image;
}

QImage logo(int scale)
{
    QImage image = canvas(160 * scale, 50 * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal unit = scale;
    drawMark(p, QRectF(3 * unit, 3 * unit, 44 * unit, 44 * unit));
    p.setPen(Qt::NoPen);
    p.setBrush(Light);
    // Three speed lines of falling length stand in for a wordmark.
    const qreal lengths[] = {100, 80, 60};
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(56 * unit, (12 + 11 * i) * unit, lengths[i] * unit, 5 * unit), 2.5 * unit, 2.5 * unit);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const struct
    {
        const char *name;
        QImage image;
    } files[] = {
        {"icon.png", icon(1)},
        {"icon@2x.png", icon(2)},
        {"logo.png", logo(1)},
        {"logo@2x.png", logo(2)},
    };
    for (const auto &file : files) {
        const QString path = dir.filePath(QLatin1String(file.name));
        if (!file.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
