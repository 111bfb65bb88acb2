// The screen saver's picture reader: the colours it leaves for the display (clipped to
// 4-5-4 bits, or error-diffused towards them), pictures of every storage format, the fit
// into the picture view, photos too large for the framework to decode at their own size
// (JPEG and PNG, shrunk while they are read, in every storage format of PNG), pictures that
// cannot be decoded within the bound, damaged files with the reader's reason; in its thread
// the newest request wins, and letting go of it while it decodes neither aborts nor hangs.
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "mvc/system/LuImgReaderThread.h"
#include "support/BusySpin.h"
#include "support/LargePhoto.h"
#include "support/LogCapture.h"

namespace {
enum : int { cWaitMs = 30000 };

struct Released
{
    void operator()(QLuImgReaderThread* p) const { QLuReleasableThread::release(p); }
};
using ReaderPtr = std::unique_ptr<QLuImgReaderThread, Released>;

// A share of a quantised pixel's error as a neighbour gets it: weight 7, 3, 5 or 1 of 16, rounded.
int share(int error, int weight)
{
    return (weight * error + 8) / 16;
}

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Stored in the given format: a colour table, grey, or colours with alpha.
QImage inFormat(const QImage& rgb, QImage::Format format)
{
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono)
        return rgb.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    return rgb.convertToFormat(format);
}

// Different colours in every pixel, so that a shrunk or shifted picture shows.
QImage noise(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    quint32 v = seed;
    for (int y = 0; y < h; ++y) {
        QRgb* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            v = v * 1664525u + 1013904223u;
            pRow[x] = 0xFF000000u | (v >> 8);
        }
    }
    return image;
}

// Waits, without naps, until the reader thread has begun to decode the file.
bool boDecodeBegun(qint64 mark, const QString& file)
{
    const QString text = QStringLiteral("ImageReaderThread: read image, file: '%1'").arg(file);
    return boBusySpin([&] { return LogCapture::count(mark, enLogItemPixmap, enLogModeVerbose, text) > 0; }, cWaitMs);
}

// The text of the one error record of the pixmap item since mark that begins with prefix;
// empty when there is not exactly one.
QString errorRecord(qint64 mark, const QString& prefix)
{
    QStringList texts;
    for (const QLuBasicLogger& r : LogCapture::since(mark))
        if (r.item() == enLogItemPixmap && r.mode() == enLogModeError && r.text().startsWith(prefix))
            texts << r.text();
    return texts.size() == 1 ? texts.first() : QString();
}

QString pixelText(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return QStringLiteral("(%1,%2): %3,%4,%5 alpha %6")
        .arg(x)
        .arg(y)
        .arg(qRed(p))
        .arg(qGreen(p))
        .arg(qBlue(p))
        .arg(qAlpha(p));
}
}

class TstImgReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void colours_data();
    void colours();
    void fit_data();
    void fit();
    void largePhoto_data();
    void largePhoto();
    void shrunkWhileRead_data();
    void shrunkWhileRead();
    void beyondDecodeLimit();
    void damagedFile_data();
    void damagedFile();
    void newestRequestWins();
    void replacedFailureNotReported();
    void releasedWhileDecoding();

private:
    QString save(const QImage& image, const QString& name, const char* format = "PNG");
    QTemporaryDir m_Dir;
    QString m_strLarge;
};

void TstImgReader::initTestCase()
{
    LogCapture::install();
    QVERIFY(m_Dir.isValid());
    // Long enough to decode that a second request comes while it does: 48 MP, whose rows the
    // decoder goes through one by one.
    m_strLarge = m_Dir.filePath(QStringLiteral("large.png"));
    QVERIFY(boWriteLargePhoto(m_strLarge, QSize(8000, 6000), "PNG"));
}

QString TstImgReader::save(const QImage& image, const QString& name, const char* format)
{
    const QString file = m_Dir.filePath(name);
    if (!image.save(file, format))
        return QString();
    return file;
}

void TstImgReader::colours_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("dither");
    QTest::addColumn<bool>("clip");
    QTest::addColumn<QImage>("expected");

    const int formats[] = {QImage::Format_RGB32, QImage::Format_Indexed8, QImage::Format_ARGB32};
    const char* names[] = {"rgb", "colour table", "alpha"};
    for (int i = 0; i < 3; ++i) {
        // Red and blue keep four bits, green five.
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(255, 255, 255));
        picture.setPixel(1, 0, qRgb(17, 9, 33));
        QImage expected(2, 1, QImage::Format_RGB32);
        expected.setPixel(0, 0, qRgb(240, 248, 240));
        expected.setPixel(1, 0, qRgb(16, 8, 32));
        QTest::addRow("clipped, %s", names[i]) << picture << formats[i] << false << true << expected;
    }
    {
        // Partly transparent: the colour stays, the result is opaque.
        QImage picture(1, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, qRgba(17, 9, 33, 100));
        QTest::newRow("clipped, translucent")
            << picture << int(QImage::Format_ARGB32) << false << true << filled(1, 1, qRgb(16, 8, 32));
    }
    QTest::newRow("clipped, grey") << filled(2, 2, qRgb(17, 17, 17)) << int(QImage::Format_Grayscale8) << false << true
                                   << filled(2, 2, qRgb(16, 16, 16));
    QTest::newRow("neither") << filled(3, 2, qRgb(17, 9, 33)) << int(QImage::Format_RGB32) << false << false
                             << filled(3, 2, qRgb(17, 9, 33));

    // 4 x 2 of (23, 45, 67): only (1, 0) and (2, 0) are quantised, in this order; the first
    // and the last column and the last row only receive errors.
    QImage expected(4, 2, QImage::Format_RGB32);
    {
        const int e1[] = {23 - 16, 45 - 40, 67 - 64}; // the error of (1, 0)
        const int p2[] = {23 + share(e1[0], 7), 45 + share(e1[1], 7),
                          67 + share(e1[2], 7)}; // (2, 0) before it is quantised
        const int q2[] = {p2[0] & 0xF0, p2[1] & 0xF8, p2[2] & 0xF0};
        const int e2[] = {p2[0] - q2[0], p2[1] - q2[1], p2[2] - q2[2]};
        const int base[] = {23, 45, 67};
        const auto rgb = [](const int* c) { return qRgb(c[0], c[1], c[2]); };
        int c00[3], c30[3], c01[3], c11[3], c21[3], c31[3];
        for (int k = 0; k < 3; ++k) {
            c00[k] = base[k];
            c30[k] = base[k] + share(e2[k], 7);
            c01[k] = base[k] + share(e1[k], 3);
            c11[k] = base[k] + share(e1[k], 5) + share(e2[k], 3);
            c21[k] = base[k] + share(e1[k], 1) + share(e2[k], 5);
            c31[k] = base[k] + share(e2[k], 1);
        }
        expected.setPixel(0, 0, rgb(c00));
        expected.setPixel(1, 0, qRgb(16, 40, 64));
        expected.setPixel(2, 0, rgb(q2));
        expected.setPixel(3, 0, rgb(c30));
        expected.setPixel(0, 1, rgb(c01));
        expected.setPixel(1, 1, rgb(c11));
        expected.setPixel(2, 1, rgb(c21));
        expected.setPixel(3, 1, rgb(c31));
    }
    // Worked by hand: (2, 0) is (26, 47, 68) before it is quantised.
    QCOMPARE(expected.pixel(2, 0), qRgb(16, 40, 64));
    QCOMPARE(expected.pixel(3, 0), qRgb(27, 48, 69));
    QCOMPARE(expected.pixel(1, 1), qRgb(27, 48, 69));
    QTest::newRow("dithered 4x2") << filled(4, 2, qRgb(23, 45, 67)) << int(QImage::Format_RGB32) << true << false
                                  << expected;
    QTest::newRow("dithered 4x2, colour table")
        << filled(4, 2, qRgb(23, 45, 67)) << int(QImage::Format_Indexed8) << true << false << expected;
    QImage clippedToo = expected;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const QRgb p = expected.pixel(x, y);
            clippedToo.setPixel(x, y, qRgb(qRed(p) & 0xF0, qGreen(p) & 0xF8, qBlue(p) & 0xF0));
        }
    QTest::newRow("dithered and clipped 4x2")
        << filled(4, 2, qRgb(23, 45, 67)) << int(QImage::Format_RGB32) << true << true << clippedToo;

    // Near white the sums pass 255 and are limited, channel by channel: (254, 254, 254)
    // leaves the errors 14, 6, 14.
    QImage limited(3, 2, QImage::Format_RGB32);
    limited.setPixel(0, 0, qRgb(254, 254, 254));
    limited.setPixel(1, 0, qRgb(240, 248, 240));
    limited.setPixel(2, 0, qRgb(255, 255, 255)); // 254 + 6, 254 + 3
    limited.setPixel(0, 1, qRgb(255, 255, 255)); // 254 + 3, 254 + 1
    limited.setPixel(1, 1, qRgb(255, 255, 255)); // 254 + 4, 254 + 2
    limited.setPixel(2, 1, qRgb(255, 254, 255)); // 254 + 1, 254 + 0
    QTest::newRow("dithered near white") << filled(3, 2, qRgb(254, 254, 254)) << int(QImage::Format_RGB32) << true
                                         << false << limited;
}

// Read back from a PNG file of the given storage format, prepared for a view larger than
// the picture.
void TstImgReader::colours()
{
    QFETCH(QImage, picture);
    QFETCH(int, format);
    QFETCH(bool, dither);
    QFETCH(bool, clip);
    QFETCH(QImage, expected);
    const QString file = save(inFormat(picture, QImage::Format(format)), QStringLiteral("colours.png"));
    QVERIFY(!file.isEmpty());
    QCOMPARE(int(QImage(file).format()), format);

    ReaderPtr pReader(new QLuImgReaderThread);
    const QImage read = pReader->doReadImage(file, QSize(320, 240), dither, clip);
    QCOMPARE(read.size(), expected.size());
    QCOMPARE(read.format(), QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            QVERIFY2(read.pixel(x, y) == expected.pixel(x, y),
                     qPrintable(pixelText(read, x, y) + QStringLiteral(" instead of ") + pixelText(expected, x, y)));
}

void TstImgReader::fit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("800x600 shrunk") << QSize(800, 600) << QSize(320, 240) << QSize(320, 240);
    QTest::newRow("200x100 kept") << QSize(200, 100) << QSize(320, 240) << QSize(200, 100);
    QTest::newRow("320x240 kept") << QSize(320, 240) << QSize(320, 240) << QSize(320, 240);
    QTest::newRow("too wide, aspect kept") << QSize(640, 100) << QSize(320, 240) << QSize(320, 50);
    QTest::newRow("too tall, aspect kept") << QSize(100, 480) << QSize(320, 240) << QSize(50, 240);
    QTest::newRow("stretch 2") << QSize(800, 600) << QSize(640, 480) << QSize(640, 480);
}

// Only shrunk, never enlarged, and nearest-pixel: the shrunk picture holds the picture's own colours.
void TstImgReader::fit()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, view);
    QFETCH(QSize, expected);
    const QImage source = noise(picture.width(), picture.height(), 3);
    const QString file = save(source, QStringLiteral("fit.bmp"), "BMP");
    QVERIFY(!file.isEmpty());
    ReaderPtr pReader(new QLuImgReaderThread);
    const QImage read = pReader->doReadImage(file, view, false, false);
    QCOMPARE(read.size(), expected);
    if (expected == picture) {
        QCOMPARE(read, source);
        return;
    }
    // Pixel (1, 1) is one of the pixels it stands for, not a blend of them.
    const int sx = picture.width() / expected.width();
    const int sy = picture.height() / expected.height();
    bool boFound = false;
    for (int y = sy - 1; y <= 2 * sy; ++y)
        for (int x = sx - 1; x <= 2 * sx; ++x)
            boFound = boFound || source.pixel(x, y) == read.pixel(1, 1);
    QVERIFY2(boFound, qPrintable(pixelText(read, 1, 1)));
}

void TstImgReader::largePhoto_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("expected");
    // At their own size 192 MB and 320 MB, beyond the 128 MB the framework lets a reader take.
    for (const char* format : {"jpg", "png"}) {
        const QString f = QString::fromLatin1(format);
        QTest::addRow("%s 48 MP", format) << f << QSize(8000, 6000) << QSize(320, 240) << QSize(320, 240);
        QTest::addRow("%s 80 MP, aspect kept", format) << f << QSize(10000, 8000) << QSize(320, 240) << QSize(300, 240);
        QTest::addRow("%s 48 MP, stretch 2", format) << f << QSize(8000, 6000) << QSize(640, 480) << QSize(640, 480);
        QTest::addRow("%s too tall, aspect kept", format)
            << f << QSize(6000, 8000) << QSize(320, 240) << QSize(180, 240);
    }
}

// A photo is shown fitted into the view, the right way round, dithered and clipped as any
// picture.
void TstImgReader::largePhoto()
{
    QFETCH(QString, format);
    QFETCH(QSize, photo);
    QFETCH(QSize, view);
    QFETCH(QSize, expected);
    const QString file = m_Dir.filePath(QStringLiteral("photo.") + format);
    QVERIFY(boWriteLargePhoto(file, photo, qPrintable(format)));
    ReaderPtr pReader(new QLuImgReaderThread);
    QSignalSpy failed(pReader.get(), &QLuImgReaderThread::sigImageReadFailed);
    const qint64 mark = LogCapture::mark();
    const QImage plain = pReader->doReadImage(file, view, false, false);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPixmap, enLogModeError,
                                           QStringLiteral("ImageReaderThread: can NOT load pix")),
             0);
    QCOMPARE(plain.size(), expected);
    QCOMPARE(plain.format(), QImage::Format_RGB32);
    // The white quarter at the top left, grey elsewhere.
    const int w = expected.width();
    const int h = expected.height();
    QVERIFY2(boPhotoWhite(plain.pixel(w / 8, h / 8)), qPrintable(pixelText(plain, w / 8, h / 8)));
    QVERIFY2(boPhotoGrey(plain.pixel(w - 2, h - 2)), qPrintable(pixelText(plain, w - 2, h - 2)));
    QVERIFY2(boPhotoGrey(plain.pixel(w / 8, h - 2)), qPrintable(pixelText(plain, w / 8, h - 2)));
    QVERIFY2(boPhotoGrey(plain.pixel(w - 2, h / 8)), qPrintable(pixelText(plain, w - 2, h / 8)));

    const QImage clipped = pReader->doReadImage(file, view, true, true);
    QCOMPARE(clipped.size(), expected);
    const QRgb p = clipped.pixel(w - 2, h - 2);
    QCOMPARE(qRed(p) & 0x0F, 0);
    QCOMPARE(qGreen(p) & 0x07, 0);
}

void TstImgReader::shrunkWhileRead_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("view");
    QTest::newRow("rgb") << int(QImage::Format_RGB32) << QSize(320, 240);
    QTest::newRow("alpha") << int(QImage::Format_ARGB32) << QSize(320, 240);
    QTest::newRow("colour table") << int(QImage::Format_Indexed8) << QSize(320, 240);
    QTest::newRow("one bit") << int(QImage::Format_Mono) << QSize(320, 240);
    QTest::newRow("grey") << int(QImage::Format_Grayscale8) << QSize(320, 240);
    QTest::newRow("grey, 16 bits") << int(QImage::Format_Grayscale16) << QSize(320, 240);
    QTest::newRow("16 bits a channel") << int(QImage::Format_RGBA64) << QSize(320, 240);
    QTest::newRow("aspect kept") << int(QImage::Format_RGB32) << QSize(300, 300);
}

// A PNG picture larger than the view, in each storage format: shrunk, it shows the colours
// that the framework's own decoder gives for the same file, block by block.
void TstImgReader::shrunkWhileRead()
{
    QFETCH(int, format);
    QFETCH(QSize, view);
    // 8 x 6 blocks of 160 pixels, each of its own colour; translucent with alpha.
    enum : int { cBlocks = 8, cRows = 6, cSide = 160 };
    QImage picture(cBlocks * cSide, cRows * cSide, QImage::Format_ARGB32);
    {
        QPainter p(&picture);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        quint32 v = 11;
        for (int by = 0; by < cRows; ++by)
            for (int bx = 0; bx < cBlocks; ++bx) {
                v = v * 1664525u + 1013904223u;
                const int alpha = format == QImage::Format_ARGB32 ? 40 + by * 30 : 255;
                p.fillRect(bx * cSide, by * cSide, cSide, cSide, QColor::fromRgba((v >> 8) | (uint(alpha) << 24)));
            }
    }
    const QString file = save(inFormat(picture, QImage::Format(format)), QStringLiteral("formats.png"));
    QVERIFY(!file.isEmpty());
    const QImage whole = QImage(file).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!whole.isNull());

    ReaderPtr pReader(new QLuImgReaderThread);
    const QImage read = pReader->doReadImage(file, view, false, false);
    const QSize expected = picture.size().scaled(view, Qt::KeepAspectRatio);
    QCOMPARE(read.size(), expected);
    QCOMPARE(read.format(), QImage::Format_RGB32);
    for (int by = 0; by < cRows; ++by)
        for (int bx = 0; bx < cBlocks; ++bx) {
            const int x = (2 * bx + 1) * expected.width() / (2 * cBlocks);
            const int y = (2 * by + 1) * expected.height() / (2 * cRows);
            const int wx = (2 * bx + 1) * cSide / 2;
            const int wy = (2 * by + 1) * cSide / 2;
            QVERIFY2(read.pixel(x, y) == whole.pixel(wx, wy),
                     qPrintable(pixelText(read, x, y) + QStringLiteral(" instead of ") + pixelText(whole, wx, wy)));
        }
}

// A picture whose reader decodes it whole, larger than that may take: refused with its size
// and the limit, before anything of it is decoded.
void TstImgReader::beyondDecodeLimit()
{
    const QString file = m_Dir.filePath(QStringLiteral("photo.bmp"));
    QVERIFY(boWriteLargePhoto(file, QSize(8000, 6000), "BMP"));
    ReaderPtr pReader(new QLuImgReaderThread);
    QSignalSpy failed(pReader.get(), &QLuImgReaderThread::sigImageReadFailed);
    const qint64 mark = LogCapture::mark();
    QVERIFY(pReader->doReadImage(file, QSize(320, 240), false, false).isNull());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(errorRecord(mark, QStringLiteral("ImageReaderThread: can NOT load pix")),
             QStringLiteral("ImageReaderThread: can NOT load pix '%1' (8000 x 6000 pixels take 184 MB to decode, more "
                            "than the limit of 32 MB)")
                 .arg(file));
}

void TstImgReader::damagedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QSize>("view");
    QTest::newRow("no picture") << QByteArray("this is no picture at all") << QSize(320, 240);
    QTest::newRow("missing") << QByteArray() << QSize(320, 240);
    QByteArray png;
    {
        QFile f(m_strLarge);
        QVERIFY(f.open(QIODevice::ReadOnly));
        png = f.read(4000);
    }
    QTest::newRow("cut off") << png << QSize(320, 240);
}

// Null, the failure signal and the error record; nothing else.
void TstImgReader::damagedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QSize, view);
    const QString file = m_Dir.filePath(QStringLiteral("damaged.png"));
    QFile::remove(file);
    if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ReaderPtr pReader(new QLuImgReaderThread);
    QSignalSpy failed(pReader.get(), &QLuImgReaderThread::sigImageReadFailed);
    QSignalSpy ready(pReader.get(), &QLuImgReaderThread::sigImageReadReady);
    const qint64 mark = LogCapture::mark();
    QVERIFY(pReader->doReadImage(file, view, true, true).isNull());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(ready.count(), 0);
    // With the reader's reason.
    const QString record = errorRecord(mark, QStringLiteral("ImageReaderThread: can NOT load pix '%1' (").arg(file));
    QVERIFY2(record.endsWith(QLatin1Char(')')), qPrintable(record));
    QVERIFY2(record.size() > QStringLiteral("ImageReaderThread: can NOT load pix '%1' ()").arg(file).size(),
             qPrintable(record));
}

// A request while a large picture decodes: that picture is dropped, the new one comes. The
// signals come in order, so a third request shows that nothing of the first is on its way.
void TstImgReader::newestRequestWins()
{
    const QString small = save(filled(200, 100, qRgb(17, 9, 33)), QStringLiteral("small.png"));
    const QString other = save(filled(100, 50, qRgb(255, 255, 255)), QStringLiteral("other.png"));
    ReaderPtr pReader(new QLuImgReaderThread);
    QSignalSpy ready(pReader.get(), &QLuImgReaderThread::sigImageReadReady);
    QSignalSpy failed(pReader.get(), &QLuImgReaderThread::sigImageReadFailed);
    const qint64 mark = LogCapture::mark();
    pReader->readImage(m_strLarge, QSize(320, 240), true, true);
    QVERIFY(boDecodeBegun(mark, m_strLarge));
    pReader->readImage(small, QSize(320, 240), true, true);
    QVERIFY(ready.wait(cWaitMs));
    pReader->readImage(other, QSize(320, 240), false, true);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, cWaitMs);
    const QImage first = ready.at(0).at(0).value<QImage>();
    QCOMPARE(first.size(), QSize(200, 100));
    QCOMPARE(first.pixel(0, 0), qRgb(16, 8, 32));
    QCOMPARE(ready.at(1).at(0).value<QImage>().pixel(5, 5), qRgb(240, 248, 240));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeVerbose,
                               QStringLiteral("ImageReaderThread: loaded pix: '%1'").arg(m_strLarge)),
             0);
}

// A damaged file that a newer request replaced while it decoded: no failure for it, or the
// owner would skip the newer picture for the next file.
void TstImgReader::replacedFailureNotReported()
{
    QByteArray png;
    {
        QFile f(m_strLarge);
        QVERIFY(f.open(QIODevice::ReadOnly));
        png = f.readAll();
    }
    const QString cut = m_Dir.filePath(QStringLiteral("cut.png"));
    {
        QFile f(cut);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(png.left(png.size() * 9 / 10));
    }
    QVERIFY(QImage(cut).isNull());
    const QString small = save(filled(200, 100, qRgb(17, 9, 33)), QStringLiteral("small.png"));
    const QString other = save(filled(100, 50, qRgb(255, 255, 255)), QStringLiteral("other.png"));
    ReaderPtr pReader(new QLuImgReaderThread);
    QSignalSpy ready(pReader.get(), &QLuImgReaderThread::sigImageReadReady);
    QSignalSpy failed(pReader.get(), &QLuImgReaderThread::sigImageReadFailed);
    const qint64 mark = LogCapture::mark();
    pReader->readImage(cut, QSize(320, 240), false, false);
    QVERIFY(boDecodeBegun(mark, cut));
    pReader->readImage(small, QSize(320, 240), false, false);
    QVERIFY(ready.wait(cWaitMs));
    pReader->readImage(other, QSize(320, 240), false, false);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, cWaitMs);
    QCOMPARE(ready.at(0).at(0).value<QImage>().size(), QSize(200, 100));
    QCOMPARE(failed.count(), 0);
}

// Let go of while it decodes: no abort, no hang, no signal, and the thread is gone after
// the wait at program end.
void TstImgReader::releasedWhileDecoding()
{
    auto* pReader = new QLuImgReaderThread;
    QPointer<QLuImgReaderThread> p = pReader;
    QSignalSpy ready(pReader, &QLuImgReaderThread::sigImageReadReady);
    const qint64 mark = LogCapture::mark();
    pReader->readImage(m_strLarge, QSize(320, 240), true, true);
    QVERIFY(boDecodeBegun(mark, m_strLarge));
    QLuReleasableThread::release(pReader);
    QVERIFY(QLuReleasableThread::boWaitForReleased(cWaitMs));
    QVERIFY(p.isNull());
    QCOMPARE(ready.count(), 0);
}

QTEST_MAIN(TstImgReader)
#include "tst_imgreader.moc"
