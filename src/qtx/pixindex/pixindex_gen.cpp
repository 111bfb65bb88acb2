// Build-time tool: reads the delivered icon index and writes it as a C++ table, so that the
// program need not parse the XML at every start. It refuses an index that the program would
// have to report on (a wrong layout or attribute, a fault in the document): those reports
// come only from reading an index at run time, and the delivered index must not need them.
//
// Usage: pixindex_gen <index.xml> <output.cpp>

#include <QFile>
#include <QSaveFile>

#include <cstdio>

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

bool prepare(const QString& indexPath, const QString& outputPath)
{
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly))
        return fail("cannot read the index", indexPath);
    QMap<QString, enPixAttribut_t> attributMap;
    fillPixAttributMap(attributMap);
    QLuPixIndexReader reader(&index, attributMap);

    QByteArray rows;
    int count = 0;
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
    }
    if (reader.boHasError())
        return fail("the index is malformed", reader.strErrorText());
    if (count == 0)
        return fail("the index makes no entry", indexPath);

    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly))
        return fail("cannot write", outputPath);
    output.write("// Prepared at build time by pixindex_gen from the delivered icon index; do not edit.\n"
                 "#include \"qtx/LuPixIndexDelivered.h\"\n"
                 "\n"
                 "namespace {\n"
                 "constexpr sPixIndexEntry_t cEntries[] = {\n");
    output.write(rows);
    output.write(
        "};\n"
        "}\n"
        "\n"
        "const sPixIndexTable_t g_deliveredPixIndex{cEntries, cEntries + sizeof(cEntries) / sizeof(cEntries[0])};\n");
    return output.commit() || fail("cannot write", outputPath);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pixindex_gen <index.xml> <output.cpp>\n");
        return 2;
    }
    return prepare(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
