// Build-time tool: reads the delivered icon index and writes it as a C++ table, so that the
// program need not parse the XML at every start. It refuses an index that the program would
// have to report on (a wrong layout or attribute, a fault in the document): those reports
// come only from reading an index at run time, and the delivered index must not need them.
//
// The images of the groups named after the two files are written beside the table, ready in
// the pixel format the screen's pixmaps take, so that the program does not decode their PNG
// files: the first screen's, on the way to the first frame. Each is compressed with LZ4, whose
// unpacking costs little more than a copy, so that they take about the room of their PNG files.
// They are taken from the icon set's resources as the program's pixmap would hold them on a
// 32-bit screen (this tool runs on the offscreen platform), so they are the same pixels; a
// screen of another depth has them converted, which is still no decoding.
//
// Usage: pixindex_gen <index.xml> <output.cpp> [<group name>...]

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QSet>

#include <lz4hc.h>

#include <cstdio>
#include <memory>

#include "qtx/pixindex/LuPixIndex.h"

namespace {

// A char16_t literal: printable ASCII as it stands, all else as universal character names.
QByteArray literal(QStringView text)
{
    QByteArray out("u\"");
    for (const char32_t c : text.toUcs4()) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c >= 0x20 && c < 0x7f)
            out += char(c);
        else
            out += QByteArray("\\U") + QByteArray::number(uint(c), 16).rightJustified(8, '0');
    }
    return out + '"';
}

bool fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "pixindex_gen: %s: %s\n", what, qPrintable(detail));
    return false;
}

// The image of a resource as the program's pixmap holds it, as an array of its LZ4 block and
// a row of the prepared-image table; false when the resource is no image.
bool readyImage(const QString& file, int number, QByteArray& arrays, QByteArray& rows)
{
    const QImage ready = QPixmap::fromImage(QImage(file), Qt::AutoColor).toImage();
    if (ready.isNull())
        return fail("cannot read the image", file);
    const int size = int(ready.sizeInBytes());
    QByteArray packed(LZ4_compressBound(size), Qt::Uninitialized);
    const int n = LZ4_compress_HC(reinterpret_cast<const char*>(ready.constBits()), packed.data(), size,
                                  int(packed.size()), LZ4HC_CLEVEL_MAX);
    if (n <= 0)
        return fail("cannot compress the image", file);
    arrays += "constexpr unsigned char cReady" + QByteArray::number(number) + "[] = {";
    for (int i = 0; i < n; ++i)
        arrays += (i % 24 == 0 ? "\n    " : "") + QByteArray::number(uchar(packed[i])) + ',';
    arrays += "\n};\n";
    rows += QStringLiteral("    {%1, %2, %3, %4, %5, cReady%6, sizeof(cReady%6)},\n")
                .arg(QString::fromLatin1(literal(file)))
                .arg(ready.width())
                .arg(ready.height())
                .arg(qsizetype(ready.bytesPerLine()))
                .arg(int(ready.format()))
                .arg(number)
                .toLatin1();
    return true;
}

bool prepare(const QString& indexPath, const QString& outputPath, const QSet<QString>& readyGroups)
{
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly))
        return fail("cannot read the index", indexPath);
    QMap<QString, enPixAttribut_t> attributMap;
    fillPixAttributMap(attributMap);
    QLuPixIndexReader reader(&index, attributMap);

    QByteArray rows;
    QByteArray readyArrays;
    QByteArray readyRows;
    QSet<QString> groupsSeen;
    int count = 0;
    int readyCount = 0;
    while (reader.boNextIcon()) {
        const QString where = QStringLiteral(" (group: %1 (%2), file: '%3')")
                                  .arg(reader.strGroupName())
                                  .arg(int(reader.icon().enGroup))
                                  .arg(reader.strFileText());
        if (!reader.boLayoutKnown())
            return fail("wrong layout", reader.strLayoutText() + where);
        for (int i = 0; i < 2; ++i) {
            if (!reader.boAttrKnown(i))
                return fail("wrong attribute", reader.strAttrText(i) + where);
        }
        if (!reader.boMakesEntry())
            continue;
        const sPixIndexIcon_t& icon = reader.icon();
        rows += QStringLiteral("    {{enPix_t(%1), %2, enLayoutType_t(%3), enPixAttribut_t(%4), enPixAttribut_t(%5)}, ")
                    .arg(int(icon.enGroup))
                    .arg(icon.enSize)
                    .arg(int(icon.enLayout))
                    .arg(int(icon.enAttr1))
                    .arg(int(icon.enAttr2))
                    .toLatin1()
            + literal(reader.strFileText()) + "},\n";
        ++count;
        if (readyGroups.contains(reader.strGroupName())) {
            groupsSeen.insert(reader.strGroupName());
            if (!readyImage(reader.strFileText(), readyCount++, readyArrays, readyRows))
                return false;
        }
    }
    if (reader.boHasError())
        return fail("the index is malformed", reader.strErrorText());
    if (count == 0)
        return fail("the index makes no entry", indexPath);
    for (const QString& group : readyGroups) {
        if (!groupsSeen.contains(group))
            return fail("no image of the group to keep ready", group);
    }

    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly))
        return fail("cannot write", outputPath);
    output.write("// Prepared at build time by pixindex_gen from the delivered icon index; do not edit.\n"
                 "#include \"qtx/LuPixIndexDelivered.h\"\n"
                 "\n"
                 "namespace {\n"
                 "constexpr sPixIndexEntry_t cEntries[] = {\n");
    output.write(rows);
    output.write("};\n");
    output.write(readyArrays);
    // An array of no element is not C++: a table without ready images has one empty row.
    output.write("constexpr sPixReadyImage_t cReady[] = {\n");
    output.write(readyRows.isEmpty() ? QByteArray("    {}\n") : readyRows);
    output.write(
        "};\n"
        "}\n"
        "\n"
        "const sPixIndexTable_t g_deliveredPixIndex{cEntries, cEntries + sizeof(cEntries) / sizeof(cEntries[0])};\n");
    output.write(QByteArray("const sPixTable_t<sPixReadyImage_t> g_readyPixImages{cReady, cReady + ")
                 + QByteArray::number(readyCount) + "};\n");
    return output.commit() || fail("cannot write", outputPath);
}

} // namespace

// The icon set's resources, linked into this tool as into the program. Outside any namespace,
// as the resource macro requires.
static void initIconResources()
{
    Q_INIT_RESOURCE(tavero_icons);
}

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: pixindex_gen <index.xml> <output.cpp> [<group name>...]\n");
        return 2;
    }
    const QString index = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QSet<QString> readyGroups;
    for (int i = 3; i < argc; ++i)
        readyGroups.insert(QString::fromLocal8Bit(argv[i]));
    // Pixmaps need the application (which takes its own options out of the command line); an
    // index alone does not.
    std::unique_ptr<QGuiApplication> app;
    if (!readyGroups.isEmpty())
        app = std::make_unique<QGuiApplication>(argc, argv);
    initIconResources();
    return prepare(index, output, readyGroups) ? 0 : 1;
}
