#ifndef LUSTATUSSYMBOLMVC_H
#define LUSTATUSSYMBOLMVC_H

#include <QByteArray>

#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "util/LuPixTypes.h"

class QLuConfigBuilder;
class QLuModelHandler;

// Sounds the buzzer when its symbol becomes active; the status line decides on the icon.
class QLuStatusSymbolController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit QLuStatusSymbolController(QObject* parent);
    ~QLuStatusSymbolController() override;

    void updatedDataByModel(int key) override;
    enView_t enGetView() const override;
    void setState(int) override { }
};

// A switching data point that shows an icon in the status line while it is on (or off,
// inverted). Its parent is the status line model, which gives it its position.
class QLuStatusSymbolModel : public QLuBasicModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { cAppId = 0xC01A };
    enum : eDptIndex_t { cDptWert = 1 };

    QLuStatusSymbolModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuStatusSymbolModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize() { return 14; }
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& record, FunctionCode_t appId, GuiId_t guiId,
                                    IconId_t icon, u8_t cfg, u8_t snd, u8_t timeBase, u8_t timeMult);

    // The data point's value exclusive-or the invert flag.
    bool boIsActive() const;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override { return enModelKindStatusSymbol; }
    void doInit() override { }
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

private:
    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuStatusSymbolController m_controller;
    IconId_t m_statusIcon;
    bool m_boInvert;
    bool m_boSound;
    int m_iSoundIndex;
    int m_iSoundDuration;
};

#endif
