// A configuration record as the bus access unit delivers it, read the way a function
// model reads its own: fixed fields, text offsets, device block, text block.
#include <QByteArray>
#include <QDataStream>

#include "FuzzSupport.h"
#include "mvc/basic/LuBasicModel.h"
#include "util/LuLog.h"

namespace {
class FuzzModel : public QLuBasicLocalModel
{
public:
    FuzzModel()
        : QLuBasicLocalModel(nullptr, 1, 0, 0)
    { }
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    const bool* pGetFeatureTable() const override
    {
        // Static because the caller keeps only a pointer to it. The first entry is true and the
        // rest are false, as aggregate initialisation zeroes what is not listed.
        static const bool table[enFeatureCount] = {true};
        return table;
    }

    void read(const QByteArray& record)
    {
        const int fixedSize = 12;
        QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
        // A read past the end of a short record sets the stream's status and yields no bytes from
        // outside the array.
        QDataStream s(record);
        s.setByteOrder(QDataStream::BigEndian);
        FunctionCode_t appId = 0;
        enColorScheme_t scheme;
        u8_t mode = 0;
        u16_t offset1 = 0, offset2 = 0;
        float factor = 0;
        CfgGetAppId(rec, __LINE__, nullptr, s, appId, 0x0101);
        CfgGetColorScheme(rec, __LINE__, nullptr, s, scheme);
        CfgGetU8Checked(rec, __LINE__, "Mode", s, mode, 3, enCfgCheckLessEqual);
        // Largest text offset accepted: a 30-byte record gives 18. qMax() holds a record shorter
        // than the fixed part at 0; a 5-byte one would otherwise give -7, which wraps to 65529 as
        // u16_t.
        const u16_t maxOffset = u16_t(qMax(0, int(record.size()) - fixedSize));
        CfgGetOffset(rec, __LINE__, "Txt1", s, offset1, maxOffset);
        CfgGetOffset(rec, __LINE__, "Txt2", s, offset2, maxOffset);
        CfgGetFloat(rec, __LINE__, "Factor", s, factor);
        int endPos = 0;
        u16_t size = 0;
        GuiId_t gui = 0, parentGui = 0;
        u8_t pos = 0;
        CfgGetDevCfg(rec, __LINE__, s, endPos, size, gui, parentGui, pos, 999);
        // The offsets read above count from here, the end of the device block, not from the start
        // of the record. mid() gives an empty array if endPos lies beyond the record.
        const QByteArray textBlock = record.mid(endPos);
        QString text1, text2;
        CfgGetTxt(rec, __LINE__, "Txt1", textBlock, offset1, text1, 40);
        CfgGetTxt(rec, __LINE__, "Txt2", textBlock, offset2, text2, 40);
    }
};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    initFuzzFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh model for each input, so that no field set by one record is still there for the
    // next.
    FuzzModel model;
    model.read(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
