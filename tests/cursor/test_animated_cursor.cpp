/*
 * Tests the cursor as widgets see it: a file is loaded or parsed, widgets are attached, and the
 * steps are driven by calling advance by hand. After a step the widget's cursor is compared with
 * what the AnimatedCursor reports. Other tests cover lifetimes, with widgets or the cursor itself
 * going away first, and bad files, which must leave a widget untouched. The last one compares
 * decoded pixels with Qt's own ICO reader.
 */
#include "cursor/AnimatedCursor.h"
#include "cursor/CursorFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace cursortest;
using zalindo::AnimatedCursor;

namespace {

// Brings a cursor's picture to one pixel format, so that comparisons and pixel() calls don't
// depend on how the platform stores pixmaps.
QImage ImageOf(const QCursor& cursor) {
    return cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Compares by content, hot spot and pixels, because a widget hands out its own QCursor object.
bool SameCursor(const QCursor& a, const QCursor& b) {
    return a.hotSpot() == b.hotSpot() && ImageOf(a) == ImageOf(b);
}

// Only a view: the bytes must outlive its use, which is why the tests keep the file in a local
// variable instead of passing a temporary.
std::span<const std::uint8_t> Span(const ByteVec& bytes) {
    return {bytes.data(), bytes.size()};
}

// Frames of different sizes so that each step's cursor can be told apart.
ByteVec ThreeFrameFile() {
    // At 60 jiffies a second these rates make 100, 50, 1000 and 17 ms. The header's 7 would make
    // 117 ms, so falling back to it would show.
    return Riff(Concat({Anih(3, 4, 7, FlagIcon | FlagSequence), Chunk("rate", U32s({6, 3, 60, 1})),
                        Chunk("seq ", U32s({2, 0, 2, 1})),
                        Frames({PatternCursor(2, 2, 1, 0, 0), PatternCursor(3, 3, 4, 1, 1),
                                PatternCursor(5, 5, 8, 4, 4)})}));
}

// A PNG of one opaque colour. Being opaque, it keeps its exact colour through pixmap formats that
// multiply by alpha.
QByteArray PngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The chars may be signed; converting to uint8_t keeps the bit pattern, so a PNG's first byte
// stays 0x89.
ByteVec ToBytes(const QByteArray& data) {
    return ByteVec(data.begin(), data.end());
}

} // namespace

// QtTest runs the private slots as tests in the order declared here. A slot ending in _data is not
// a test but fills the rows for the one of the same name.
class TestAnimatedCursor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shippedCursorPlaysOnAllThreeWidgets();
    void stepsFollowTheSequenceAndLoop();
    void destroyedWidgetDropsOut();
    void endingTheCursorRestoresTheArrow();
    void singleStepDoesNotAnimate();
    void badFilesLeaveTheArrow_data();
    void badFilesLeaveTheArrow();
    void pngFrameBecomesACursor();
    void decoderAgreesWithQtIcoReader_data();
    void decoderAgreesWithQtIcoReader();
};

void TestAnimatedCursor::shippedCursorPlaysOnAllThreeWidgets() {
    QWidget window;
    auto* arena = new QWidget(&window);
    auto* ball = new QWidget(&window);
    auto* button = new QWidget(&window);
    // Locals are destroyed in reverse order, so the cursor goes before the window and the widgets
    // it is attached to.
    std::unique_ptr<AnimatedCursor> cursor = AnimatedCursor::load(ZALINDO_CURSOR_ASSET, &window);
    QVERIFY(cursor);
    QCOMPARE(cursor->frameCount(), 6);
    QCOMPARE(cursor->stepCount(), 10);
    QVERIFY(!cursor->isAnimating()); // nothing attached yet

    for (QWidget* w : {arena, ball, button}) {
        cursor->attach(w);
    }
    QVERIFY(cursor->isAnimating());
    QCOMPARE(cursor->cursor().hotSpot(), QPoint(16, 16));
    QCOMPARE(cursor->cursor().pixmap().size(), QSize(32, 32));
    // 8 jiffies on the first step: 133 ms.
    QCOMPARE(cursor->currentIntervalMs(), 133);

    // The test never enters an event loop, so the timer cannot slip in a step of its own and each
    // call to advance counts exactly once. The check comes before the call so that the state right
    // after attaching is covered too.
    for (int step = 0; step < 12; ++step) {
        for (QWidget* w : {arena, ball, button}) {
            QVERIFY(w->testAttribute(Qt::WA_SetCursor));
            QVERIFY(SameCursor(w->cursor(), cursor->cursor()));
        }
        cursor->advance();
    }
    // Twelve steps of ten: back at the third.
    QCOMPARE(cursor->currentStep(), 2);
    QCOMPARE(cursor->currentFrame(), 2);
    // 4 × 1000 / 60 is 66.7, so durations are rounded to the nearest millisecond, not cut down.
    QCOMPARE(cursor->currentIntervalMs(), 67); // 4 jiffies
}

void TestAnimatedCursor::stepsFollowTheSequenceAndLoop() {
    const ByteVec file = ThreeFrameFile();
    std::unique_ptr<AnimatedCursor> cursor = AnimatedCursor::fromData(Span(file));
    QVERIFY(cursor);
    QWidget widget;
    cursor->attach(&widget);

    // Six entries for four steps: the last two repeat the first two and prove the wrap. Frame 2
    // appears twice a round with different durations, 100 and 1000 ms, so the time has to belong
    // to the step and not the frame.
    const int expectedFrames[] = {2, 0, 2, 1, 2, 0};
    const int expectedMs[] = {100, 50, 1000, 17, 100, 50};
    const QSize expectedSizes[] = {{5, 5}, {2, 2}, {5, 5}, {3, 3}, {5, 5}, {2, 2}};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(cursor->currentFrame(), expectedFrames[i]);
        QCOMPARE(cursor->currentIntervalMs(), expectedMs[i]);
        QCOMPARE(widget.cursor().pixmap().size(), expectedSizes[i]);
        // frameCursor takes a frame number, not a step number.
        QVERIFY(SameCursor(widget.cursor(), cursor->frameCursor(expectedFrames[i])));
        cursor->advance();
    }
}

void TestAnimatedCursor::destroyedWidgetDropsOut() {
    const ByteVec file = ThreeFrameFile();
    std::unique_ptr<AnimatedCursor> cursor = AnimatedCursor::fromData(Span(file));
    QVERIFY(cursor);
    auto kept = std::make_unique<QWidget>();
    auto gone = std::make_unique<QWidget>();
    cursor->attach(kept.get());
    cursor->attach(gone.get());
    // The double entry also has to vanish with the widget; a remaining one would point to a
    // destroyed widget in the advance below.
    cursor->attach(gone.get()); // twice changes nothing
    gone.reset();
    cursor->advance();
    QVERIFY(SameCursor(kept->cursor(), cursor->cursor()));
    QVERIFY(cursor->isAnimating());

    // With nobody left to show it to, the timer stops; attaching again starts it.
    kept.reset();
    // The stop is checked after one more advance, so nothing is promised about the moment between
    // the widget's end and the next step.
    cursor->advance();
    QVERIFY(!cursor->isAnimating());
    QWidget again;
    cursor->attach(&again);
    QVERIFY(cursor->isAnimating());
    // A newcomer gets the current picture on attaching, without waiting for the next step.
    QVERIFY(SameCursor(again.cursor(), cursor->cursor()));
}

void TestAnimatedCursor::endingTheCursorRestoresTheArrow() {
    QWidget window;
    auto* arena = new QWidget(&window);
    std::unique_ptr<AnimatedCursor> cursor = AnimatedCursor::load(ZALINDO_CURSOR_ASSET, &window);
    QVERIFY(cursor);
    cursor->attach(arena);
    QVERIFY(arena->testAttribute(Qt::WA_SetCursor));
    // Here the cursor ends while its widget lives on, the reverse of the test above.
    cursor.reset();
    // The attribute is checked besides the shape because a widget with an arrow set on it would
    // look the same, yet no longer take its cursor from its parent.
    QVERIFY(!arena->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(arena->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(window.children(), QObjectList{arena}); // no longer a child of the window either
}

void TestAnimatedCursor::singleStepDoesNotAnimate() {
    const ByteVec file = Riff(Concat({Anih(1, 1, 6), Frames({PatternCursor(4, 4, 1, 2, 3)})}));
    std::unique_ptr<AnimatedCursor> cursor = AnimatedCursor::fromData(Span(file));
    QVERIFY(cursor);
    QWidget widget;
    cursor->attach(&widget);
    QVERIFY(!cursor->isAnimating());
    QCOMPARE(widget.cursor().hotSpot(), QPoint(2, 3));
    // With one step, the next step is the first again, so the number stays 0.
    cursor->advance(); // still safe
    QCOMPARE(cursor->currentStep(), 0);
}

void TestAnimatedCursor::badFilesLeaveTheArrow_data() {
    QTest::addColumn<QByteArray>("contents");
    // Needed because a missing file and an empty one both have empty contents.
    QTest::addColumn<bool>("create");
    const ByteVec good = ThreeFrameFile();
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("text") << QByteArray("not a cursor") << true;
    QTest::newRow("truncated") << QByteArray(reinterpret_cast<const char*>(good.data()),
                                             static_cast<qsizetype>(good.size() - 10))
                               << true;
    // 40 bytes hold the 8 byte signature and the whole 25 byte header chunk, then break off. The
    // header check has nothing to object to, so the failure has to be noticed when the picture
    // itself is decoded.
    ByteVec badPng = Riff(
        Concat({Anih(1, 1, 6),
                Frames({IconFile({CursorEntry(ToBytes(PngBytes(4, 4).left(40)), 4, 4, 0, 0)})})}));
    QTest::newRow("png cut short") << QByteArray(reinterpret_cast<const char*>(badPng.data()),
                                                 static_cast<qsizetype>(badPng.size()))
                                   << true;
}

void TestAnimatedCursor::badFilesLeaveTheArrow() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, create);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Meta.ani");
    // The file object closes at the end of this block, which puts the contents on disk before load
    // opens the path.
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QWidget widget;
    std::unique_ptr<AnimatedCursor> cursor = AnimatedCursor::load(path, &widget);
    QVERIFY(!cursor);
    // The widget was passed to load but never attached, and a failed load must not have set
    // anything on it.
    QVERIFY(!widget.testAttribute(Qt::WA_SetCursor));
    QCOMPARE(widget.cursor().shape(), Qt::ArrowCursor);
}

void TestAnimatedCursor::pngFrameBecomesACursor() {
    const ByteVec file =
        Riff(Concat({Anih(1, 1, 6),
                     Frames({IconFile({CursorEntry(ToBytes(PngBytes(24, 20)), 24, 20, 7, 9)})})}));
    // A PNG carries no hot spot, so 7, 9 can only come from the directory entry around it.
    std::unique_ptr<AnimatedCursor> cursor = AnimatedCursor::fromData(Span(file));
    QVERIFY(cursor);
    QCOMPARE(cursor->cursor().pixmap().size(), QSize(24, 20));
    QCOMPARE(cursor->cursor().hotSpot(), QPoint(7, 9));
    QCOMPARE(ImageOf(cursor->cursor()).pixel(5, 5), qRgba(10, 200, 30, 255));
}

// Qt's own ICO reader serves as a second opinion on bit order, row order, colour tables and
// masks. It leaves out the mask of 24-bit pictures, so that depth is checked in the core's tests.
void TestAnimatedCursor::decoderAgreesWithQtIcoReader_data() {
    QTest::addColumn<int>("bitCount");
    QTest::newRow("1 bit") << 1;
    QTest::newRow("4 bits") << 4;
    QTest::newRow("8 bits") << 8;
    QTest::newRow("32 bits") << 32;
}

void TestAnimatedCursor::decoderAgreesWithQtIcoReader() {
    // The Windows build's Qt has no image plugins: the game reads its cursor itself. The Linux
    // run keeps this check.
    if (!QImageReader::supportedImageFormats().contains("ico"))
        QSKIP("Qt's ICO reader is not part of this Qt");
    QFETCH(int, bitCount);
    // 13 pixels leave a partly used byte at 1 and 4 bits and padded rows at 8, and the odd height
    // has no symmetry that could hide rows read upside down.
    const ByteVec icon = PatternCursor(13, 7, bitCount, 0, 0);
    QByteArray bytes(reinterpret_cast<const char*>(icon.data()),
                     static_cast<qsizetype>(icon.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    const QImage fromQt = reader.read().convertToFormat(QImage::Format_ARGB32);
    // Converting a null image gives a null image again, so a failed read is still caught here,
    // with the reader's own message.
    QVERIFY2(!fromQt.isNull(), qPrintable(reader.errorString()));

    // The same icon bytes go to both decoders; ours just gets them wrapped as a single-frame
    // animation.
    const ByteVec file = Riff(Concat({Anih(1, 1, 6), Frames({icon})}));
    std::unique_ptr<AnimatedCursor> cursor = AnimatedCursor::fromData(Span(file));
    QVERIFY(cursor);
    const QImage ours = ImageOf(cursor->cursor());
    // With equal sizes, the loops below stay inside both images.
    QCOMPARE(ours.size(), fromQt.size());
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = fromQt.pixel(x, y);
            // See-through pixels may differ in their hidden colour.
            if (qAlpha(a) == 0 && qAlpha(b) == 0) {
                continue;
            }
            QCOMPARE(a, b);
        }
    }
}

// Creates the application object before the tests run, which widgets and pixmaps need. The moc
// output is included after it because the class with Q_OBJECT is defined in this source file, not
// in a header.
QTEST_MAIN(TestAnimatedCursor)
#include "test_animated_cursor.moc"
