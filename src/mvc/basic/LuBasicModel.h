#ifndef LUBASICMODEL_H
#define LUBASICMODEL_H

#include <QByteArray>
#include <QMap>
#include <QVariant>

#include "core/LuDptLinks.h"
#include "core/LuMvcTypes.h"
#include "core/LuObject.h"
#include "ipc/dpt/LuDPT.h"
#include "ipc/events/LuEmib.h"
#include "util/LuLogger.h"

class QDataStream;
class QGUIDataPointEvent;
class QLuBasicController;
class QLuEvent;
class QLuLogger;

// Base of every function's model. A concrete model implements the pure operations
// (kind, feature table, tree identity), creates its controller as a member with the
// model as QObject parent and hands it over with setController. The smallest concrete
// model for a test derives from QLuBasicLocalModel:
//
//   class MyModel : public QLuBasicLocalModel {
//   public:
//       MyModel(QObject* parent, GuiId_t id) : QLuBasicLocalModel(parent, id, 0, 0) {}
//       enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
//       const bool* pGetFeatureTable() const override { static const bool t[8] = {true}; return t; }
//   };
class QLuBasicModel : public QLuObject, public QLuDptOwner
{
    Q_OBJECT
public:
    enum enModelKind_t {
        enModelKindUnknown = 0,
        enModelKindCircleList = 1,
        enModelKindGenericList = 2,
        enModelKindZoomedList = 3,
        enModelKindDummyList = 4,
        enModelKindListElement = 5,
        enModelKindZoomedListElement = 6,
        enModelKindMessageDef = 7,
        enModelKindMessage = 8,
        enModelKindSystem = 9,
        enModelKindPinInput = 10,
        enModelKindStatusLine = 11,
        enModelKindStatusSymbol = 12,
        enModelKindRtrStatus = 13,
        enModelKindVersionList = 14
    };
    Q_ENUM(enModelKind_t)

    // Fixed underlying type: a wrong feature is a value that boHasFeature can refuse.
    enum enFeature_t : int {
        enFeatureFocus = 0,
        enFeaturePrimaryFunction = 1,
        enFeatureChilds = 2,
        enFeatureParent = 3,
        enFeatureFreigabe = 4,
        enFeaturePinCode = 5,
        enFeaturePersistent = 6
    };
    enum { enFeatureCount = 8 };

    QLuBasicModel(QObject* parent, const QByteArray& config, u16_t channel);
    ~QLuBasicModel() override;

    // Value protocol.
    virtual QVariant& value(int key, QVariant& v, Selector_t sel, bool warn) const;
    virtual bool setVal(int key, const QVariant& v, Selector_t sel, bool warn);
    virtual QVariant& doValue(int key, QVariant& v, Selector_t sel) const;
    virtual bool doSetVal(int key, const QVariant& v, Selector_t sel);
    virtual QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const;
    virtual QVariant& valueOf(int key, Selector_t sel) const;
    virtual bool doSetValChain(int key, const QVariant& v, Selector_t sel);

    // Persistence hooks of the model handler.
    virtual bool boPersistentConfigured() const;
    virtual void PrepareWritePersistentSettings();
    virtual bool boOverwritePersistentData() const;
    virtual QString strGetPersistentKey() const;
    virtual void updatePersistentRecord();
    virtual bool boPersistentDataCompatible(const QByteArray& data) const;
    virtual void writePersistentData();
    virtual bool readPersistentRecord(QByteArray& data);
    virtual void applyPersistentData(QByteArray& data);

    // Data points: set without sending; set and send; a value received from the bus.
    virtual void SetDataPoint(eDptIndex_t index, const QVariant& value, bool boPublish);
    virtual void SetAndWriteDataPoint(eDptIndex_t index, const QVariant& value, bool boPublish, bool boConfirmed);
    virtual void setValue(QGUIDataPointEvent* pEvent);

    virtual bool customLuEvent(QLuEvent* pEvent);
    virtual QLuBasicModel* pGetCurrentChild() const;
    virtual QLuBasicModel* pGetChildByPos(u8_t pos) const;
    virtual bool boIsStartModel() const;
    virtual bool boIsInDirectList() const;
    virtual bool boIsTopLevel() const;
    virtual enModelKind_t enGetModelKind() const = 0;
    virtual u8_t u8GetColorScheme() const;
    // Flag bits of a configured state: bit 0 set with bit 2 clear writes false, bit 1 inverts.
    virtual void SetDataPointFromFlags(u8_t flags, eDptIndex_t index);
    virtual void doInit();
    virtual void doReInit();
    virtual void doCheckConfig();
    // Once every record of a configuration is in, before the checks and before any model is
    // linked to its parent: a model whose place depends on the others takes it here.
    virtual void doConfigComplete();
    virtual void doPreRun();
    // Bit 0: the function has an enable data point; bit 1: that data point is inverted.
    virtual u8_t u8GetFreigabeMode() const;
    virtual bool boIstFreigegeben() const;
    virtual bool boIsAuthorised() const;
    virtual bool boIsPinProtected() const;
    virtual void TimeChanged(int change);
    // The class's table of enFeatureCount entries.
    virtual const bool* pGetFeatureTable() const = 0;
    GuiId_t GetGuiId() const override = 0;
    virtual FunctionCode_t GetFunctionCode() const = 0;
    virtual GuiId_t GetParentGuiId() const = 0;
    virtual u8_t GetGuiPos() const = 0;
    virtual void SetParentGuiId(GuiId_t id) = 0;
    virtual void SetGuiPos(u8_t pos) = 0;
    u16_t u16GetChannel() const override;

    // Class name, GUI id and channel, for log records.
    QString strGetDescription() const;

    void setController(QLuBasicController* pController);
    QLuBasicController* pGetController() const { return m_pController; }
    QLuBasicModel* pGetParentModel() const { return m_pParentModel; }
    QLuBasicController* pGetParentController() const;
    bool boHasFocus() const { return m_boFocus; }
    const QByteArray& getConfig() const { return m_config; }

    int childCount() const { return m_children.size(); }
    QLuBasicModel* pGetChildByGuiId(GuiId_t id) const;
    void SetParentModel(QLuBasicModel* pParent);
    bool SetChildGuiModel(QLuBasicModel* pChild);

    void SetFocus(bool flag, QLuBasicModel* pFrom);
    void ClearFocus(QLuBasicModel* pTo);
    void SuspendFocus();
    void ResumeFocus();

    bool boHasFeature(enFeature_t feature) const;
    void checkFeatures() const;
    void checkConfig();
    void preRun();
    void CheckChannelChange(u16_t channel);

    // Configuration record readers: each reads one big-endian field, checks it where asked,
    // appends it to the dump record and answers whether it is good. A field behind the end
    // of the record reads as 0 and is bad.
    bool CfgGetAppId(QLuLogger& rec, int line, const char* name, QDataStream& s, FunctionCode_t& out,
                     FunctionCode_t expected) const;
    bool CfgGetColorScheme(QLuLogger& rec, int line, const char* name, QDataStream& s, enColorScheme_t& out) const;
    bool CfgGetPix(QLuLogger& rec, int line, const char* name, QDataStream& s, IconId_t& out) const;
    bool CfgGetGuiId(QLuLogger& rec, int line, const char* name, QDataStream& s, GuiId_t& out) const;
    bool CfgGetU8(QLuLogger& rec, int line, const char* name, QDataStream& s, u8_t& out) const;
    bool CfgGetI8(QLuLogger& rec, int line, const char* name, QDataStream& s, i8_t& out) const;
    bool CfgGetU16(QLuLogger& rec, int line, const char* name, QDataStream& s, u16_t& out) const;
    // A field that must never reach the log, the PIN code: the dump names it, its digits hidden.
    bool CfgGetU16Secret(QLuLogger& rec, int line, const char* name, QDataStream& s, u16_t& out) const;
    bool CfgGetI16(QLuLogger& rec, int line, const char* name, QDataStream& s, i16_t& out) const;
    bool CfgGetU32(QLuLogger& rec, int line, const char* name, QDataStream& s, u32_t& out) const;
    bool CfgGetFloat(QLuLogger& rec, int line, const char* name, QDataStream& s, float& out) const;
    bool CfgGetU8Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, u8_t& out, u8_t limit,
                         enCfgCheck_t check) const;
    bool CfgGetU16Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, u16_t& out, u16_t limit,
                          enCfgCheck_t check) const;
    bool CfgGetU32Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, u32_t& out, u32_t limit,
                          enCfgCheck_t check) const;
    bool CfgGetI8Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, i8_t& out, i8_t limit,
                         enCfgCheck_t check) const;
    bool CfgGetI16Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, i16_t& out, i16_t limit,
                          enCfgCheck_t check) const;
    bool CfgGetI32Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, i32_t& out, i32_t limit,
                          enCfgCheck_t check) const;
    bool CfgGetOffset(QLuLogger& rec, int line, const char* name, QDataStream& s, u16_t& out, u16_t maxOffset) const;
    bool CfgGetDevCfg(QLuLogger& rec, int line, QDataStream& s, int& endPos, u16_t& size, GuiId_t& gui,
                      GuiId_t& parentGui, u8_t& pos, u16_t channel) const;
    bool CfgGetDevCfgShort(QLuLogger& rec, int line, QDataStream& s, int& endPos, u16_t& size, GuiId_t& gui) const;
    bool CfgGetTxt(QLuLogger& rec, int line, const char* name, const QByteArray& textBlock, u16_t offset, QString& out,
                   int maxLength) const;
    bool CfgCheckU32(QLuLogger& rec, int line, const char* name, u32_t value, u32_t limit, enCfgCheck_t check) const;
    bool CfgCheckI32(QLuLogger& rec, int line, const char* name, i32_t value, i32_t limit, enCfgCheck_t check) const;
    static void textFromConfig(QString& out, const QByteArray& textBlock, u16_t offset);

    // A configured raw value for a data point of the given type: checked against the type's
    // range and handed out typed (also when it does not fit, then cut to the type's width).
    bool CfgCheckDptValue(QLuLogger& rec, int line, const char* name, const i32_t* pRaw, QVariant& out,
                          DPTTyp_t typ) const;
    bool CfgGetDptValueI32(QLuLogger& rec, int line, const char* name, QDataStream& s, QVariant& out,
                           DPTTyp_t typ) const;
    bool CfgGetDptValueU16(QLuLogger& rec, int line, const char* name, QDataStream& s, QVariant& out,
                           DPTTyp_t typ) const;
    bool CfgGetDptValueU8(QLuLogger& rec, int line, const char* name, QDataStream& s, QVariant& out,
                          DPTTyp_t typ) const;

    // Data point binding. accepted: the set of types the function takes at this index.
    bool boCreateDpt(const QString& name, EMIB::DPTOperationFlags flags, eDptIndex_t index, DPTTyp_t typ,
                     DPTFlags_t accepted, bool boPublishAlways, bool boAutoConfirm);
    bool boCreateDpt(const QString& name, EMIB::DPTOperationFlags flags, eDptIndex_t index, DPTTyp_t typ,
                     bool boPublishAlways, bool boAutoConfirm);
    bool ExistsDataPoint(eDptIndex_t index, bool boWarn) const;
    QLuBasicDataPoint* pGetDataPoint(eDptIndex_t index) const;
    QVariant& getDataPointValue(eDptIndex_t index, QVariant& out) const;
    // The data point's value as a number or flag, 0 (false) without a value.
    uint uDpt(eDptIndex_t index) const;
    bool boDpt(eDptIndex_t index) const;
    double dDpt(eDptIndex_t index) const;
    QString& getDataPointName(eDptIndex_t index, QString& out) const;
    bool getDataPointType(eDptIndex_t index, DPTTyp_t& out) const;
    void WriteDataPoint(eDptIndex_t index, bool boConfirmed);
    bool ReadDataPoint(eDptIndex_t index);
    bool ResponseDataPoint(eDptIndex_t index);
    void setDataPointFlags(eDptIndex_t index, bool boSet, EMIB::DPTOperationFlags flags);
    // key -1: the controller is told the index.
    bool subscribeToData(QLuBasicController* pController, eDptIndex_t index, int key = -1);
    // index -1: every data point of the model.
    void unSubscribeToData(QLuBasicController* pController, eDptIndex_t index = -1);
    static void establishSync(QLuBasicModel* pModel1, eDptIndex_t index1, QLuBasicModel* pModel2, eDptIndex_t index2);
    // Text of the Rx-Dpt and Tx-Dpt records up to the value.
    QString strDptRecord(const char* direction, eDptIndex_t index, const QLuBasicDataPoint* pDpt) const;

private:
    bool boStreamGood(QLuLogger& rec, int line, const char* name, QDataStream& s) const;
    bool CfgGetHex(QLuLogger& rec, int line, const char* name, const char* prefix, QDataStream& s, u32_t& out,
                   int bytes, bool boSecret = false) const;
    bool CfgGetDptValue(QLuLogger& rec, int line, const char* name, QDataStream& s, QVariant& out, DPTTyp_t typ,
                        int bytes) const;

    QMap<u8_t, QLuBasicModel*> m_children;
    QLuBasicController* m_pController;
    QLuBasicModel* m_pParentModel;
    // Owned. A null entry is an index whose creation was refused.
    QMap<eDptIndex_t, QLuBasicDataPoint*> m_DataPoints;
    bool m_boFocus;

protected:
    // The creation record of a function whose identity is known: a built-in function's
    // constructor calls it once the function code is set, a configured one once its record
    // is read. Under the item of the function's other records.
    void logCreated(int item = enLogItemModel) const;

    // 999: a local channel not yet given; 0xFFFF: a channel that was refused.
    u16_t m_u16Channel;

private:
    QByteArray m_config;
};

// Base of the models the program defines itself: the tree identity lives in fields.
class QLuBasicLocalModel : public QLuBasicModel
{
    Q_OBJECT
public:
    QLuBasicLocalModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);

    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

protected:
    FunctionCode_t m_functionCode;

private:
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
};

#endif
