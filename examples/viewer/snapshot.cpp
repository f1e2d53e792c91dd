#include "snapshot.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>
#include <QtQml/QJSValue>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickItemGrabResult>
#include <QtQuick/QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Viewer {

namespace {

// Text.StyledText, as QQuickText numbers its formats.
constexpr int StyledText = 4;

// Mesa's software renderer needs a moment for the first frame, a loaded CI machine more.
constexpr int FirstFrameTimeoutMs = 60000;

// The largest picture taken: a texture of Mesa's software renderer has at most 16384
// pixels a side, and a card four pixels a point wide, as tall as that, is 21 million
// pixels. A pass can make its back taller than any of that with text alone (256 fields of
// 3 KiB are 380,000 points); it is then refused before any picture is drawn.
constexpr int MaxPictureSide = 16384;
constexpr qint64 MaxPicturePixels = 32 * 1024 * 1024;

// The geometry of an item in whole points; a layout gone wrong can give a number no int
// holds.
int whole(qreal value)
{
    return std::isfinite(value) ? qRound(std::clamp(value, qreal(-1e9), qreal(1e9))) : 0;
}

bool pictureFits(qreal width, qreal height)
{
    return std::isfinite(width) && std::isfinite(height) && width >= 0.5 && height >= 0.5 && width <= MaxPictureSide
        && height <= MaxPictureSide && width * height <= qreal(MaxPicturePixels);
}

void writeTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void fail(const QString &text)
{
    // QCoreApplication::exit() asks the event loop to stop and returns, so a caller has to leave
    // its own function after failing.
    writeTo(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + text + QLatin1Char('\n'));
    QCoreApplication::exit(1);
}

QString escaped(QString text)
{
    // Backslashes go first. Done last, this would double the ones that the other replacements
    // insert, and a tab would no longer read as a single escape.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\\n"));
    return text;
}

QString alignmentName(const QVariant &alignment)
{
    // An item without the property gives an invalid variant, which is how images and plain items
    // get their dash.
    if (!alignment.isValid())
        return QStringLiteral("-");
    const int value = alignment.toInt();
    if (value & Qt::AlignRight)
        return QStringLiteral("right");
    if (value & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (value & Qt::AlignJustify)
        return QStringLiteral("justify");
    return QStringLiteral("left");
}

void describe(QQuickItem *item, QQuickItem *side, QStringList &lines)
{
    if (!item->isVisible())
        return;
    if (!item->objectName().isEmpty() && item != side) {
        const QRectF rect = item->mapRectToItem(side, QRectF(0, 0, item->width(), item->height()));
        QString text;
        QString looks = QStringLiteral("-");
        if (item->inherits("QQuickImageBase")) {
            // In pixels: Qt 6 divides an image's implicit size by the screen's ratio.
            const QSize pixels = item->property("sourceSize").toSize();
            text = QStringLiteral("image %1x%2").arg(pixels.width()).arg(pixels.height());
        } else if (item->inherits("QQuickText") && item->property("textFormat").toInt() == StyledText) {
            // A text with links: what it shows, without its markup.
            QTextDocument shown;
            shown.setHtml(item->property("text").toString());
            text = escaped(shown.toPlainText());
        } else {
            text = escaped(item->property("text").toString());
        }
        if (item->inherits("QQuickText")) {
            // What legibility depends on: the colour and the size the text is drawn at, and
            // whether all of it shows.
            const QJSValue font = item->property("fontInfo").value<QJSValue>();
            const bool cut = item->property("truncated").toBool()
                || item->property("contentWidth").toReal() > item->width() + 0.5
                || item->property("contentHeight").toReal() > item->height() + 0.5;
            const bool linked = item->property("textFormat").toInt() == StyledText
                && item->property("text").toString().contains(QLatin1String("<a href="));
            looks = QStringLiteral("%1 %2px%3%4%5")
                        .arg(item->property("color").value<QColor>().name())
                        .arg(font.property(QStringLiteral("pixelSize")).toInt())
                        .arg(font.property(QStringLiteral("bold")).toBool() ? QStringLiteral(" bold") : QString())
                        .arg(cut ? QStringLiteral(" cut") : QString())
                        .arg(linked ? QStringLiteral(" link ") + item->property("linkColor").value<QColor>().name()
                                    : QString());
        }
        lines.append(QStringLiteral("%1\t%2,%3,%4,%5\t%6\t%7\t%8")
                         .arg(item->objectName())
                         .arg(whole(rect.x()))
                         .arg(whole(rect.y()))
                         .arg(whole(rect.width()))
                         .arg(whole(rect.height()))
                         .arg(alignmentName(item->property("effectiveHorizontalAlignment")), text, looks));
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        describe(child, side, lines);
}

// Searches depth first and gives the first visible match in child order, or null. A hidden item
// rules out everything below it.
QQuickItem *visibleSide(QQuickItem *item)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == QLatin1String("front") || item->objectName() == QLatin1String("back"))
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *side = visibleSide(child))
            return side;
    }
    return nullptr;
}

} // namespace

QStringList describeCard(QQuickItem *root)
{
    QStringList lines;
    if (QQuickItem *side = root ? visibleSide(root) : nullptr) {
        lines.append(QStringLiteral("%1\t0,0,%2,%3\t-\t\t-")
                         .arg(side->objectName())
                         .arg(whole(side->width()))
                         .arg(whole(side->height())));
        describe(side, side, lines);
    }
    return lines;
}

void snapshotWhenShown(QQuickWindow *window, const QString &screenshotFile, bool printTexts)
{
    auto timeout = std::make_shared<QTimer>();
    timeout->setSingleShot(true);
    QObject::connect(timeout.get(), &QTimer::timeout, window, [] {
        fail(QStringLiteral("the window showed no frame; it needs a display with OpenGL (run it under xvfb-run)"));
    });
    timeout->start(FirstFrameTimeoutMs);

    // frameSwapped comes from the render thread; the queued calls run in the window's own,
    // and more frames may have been queued before the first call runs.
    auto done = std::make_shared<bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [=] {
            if (*done)
                return;
            *done = true;
            timeout->stop();
            const auto finish = [=] {
                if (printTexts)
                    writeTo(stdout, describeCard(window->contentItem()).join(QLatin1Char('\n')) + QLatin1Char('\n'));
                QCoreApplication::exit(0);
            };
            if (screenshotFile.isEmpty()) {
                finish();
                return;
            }
            // The scene drawn once more into a texture of its own, at the window's device
            // pixels: unlike the window, it is not cut where the screen ends.
            const QList<QQuickItem *> roots = window->contentItem()->childItems();
            QQuickItem *root = roots.isEmpty() ? nullptr : roots.constFirst();
            const qreal ratio = window->effectiveDevicePixelRatio();
            const qreal width = root ? root->width() * ratio : 0;
            const qreal height = root ? root->height() * ratio : 0;
            if (root && !pictureFits(width, height)) {
                fail(QStringLiteral("the card is too large to picture: %1 x %2 pixels, where a picture has at most "
                                    "%3 a side and %4 in all")
                         .arg(width, 0, 'f', 0)
                         .arg(height, 0, 'f', 0)
                         .arg(MaxPictureSide)
                         .arg(MaxPicturePixels));
                return;
            }
            const QSharedPointer<QQuickItemGrabResult> grab = root
                ? root->grabToImage(QSize(qRound(width), qRound(height)))
                : QSharedPointer<QQuickItemGrabResult>();
            if (!grab) {
                fail(QStringLiteral("the window could not be read back"));
                return;
            }
            QObject::connect(grab.data(), &QQuickItemGrabResult::ready, window, [=] {
                const QImage picture = grab->image();
                if (picture.isNull()) {
                    fail(QStringLiteral("the window could not be read back"));
                    return;
                }
                if (!picture.save(screenshotFile, "PNG")) {
                    fail(QStringLiteral("cannot write %1").arg(screenshotFile));
                    return;
                }
                finish();
            });
        },
        Qt::QueuedConnection);
}

} // namespace Viewer
