#ifndef TOLVANE_VIEWER_SNAPSHOT_H
#define TOLVANE_VIEWER_SNAPSHOT_H

#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QQuickItem;
class QQuickWindow;
QT_END_NAMESPACE

namespace Viewer {

/**
 * Once the window has shown its first frame: saves it as PNG to screenshotFile (unless
 * empty), writes the texts to stdout when printTexts is set, and ends the event loop with
 * 0, or with 1 and a message on stderr when the picture could not be taken or written.
 */
void snapshotWhenShown(QQuickWindow *window, const QString &screenshotFile, bool printTexts);

/**
 * What the visible side of the card shows, one line per item that has an object name, in
 * the order of the item tree: name, the item's rectangle on the card as x,y,width,height in
 * points, the text's effective horizontal alignment (left, right, center, justify, or - for
 * what is no text), its text (for an image, "image" and its size in pixels) with
 * backslashes, tabs and line breaks escaped, and for a text item how it looks: its colour,
 * the pixel size it is drawn at, "bold", "cut" when not all of it shows, and for a text with
 * links "link" and their colour (otherwise "-"); separated by tabs. A text with links is
 * given as it shows, without its markup.
 */
QStringList describeCard(QQuickItem *root);

} // namespace Viewer

#endif // TOLVANE_VIEWER_SNAPSHOT_H
