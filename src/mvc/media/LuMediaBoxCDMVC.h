#ifndef LUMEDIABOXCDMVC_H
#define LUMEDIABOXCDMVC_H

#include "mvc/media/LuMediaBoxBase.h"

class QLuMediaBoxCDModel;
class QLuModelHandler;

// The CD box's menu: on/off, the CD choice, the media control dialog and the volume dialog.
class QLuMediaBoxCDController : public QLuMediaBoxController
{
    Q_OBJECT
public:
    enum : int {
        enStateOnOff = 1,
        enStateCd = 2,
        enStateCdList = 3,
        enStateControl = 4,
        enStateControlDlg = 5,
        enStateVolume = 6,
        enStateVolumeDlg = 7
    };

    explicit QLuMediaBoxCDController(QObject* parent);
    ~QLuMediaBoxCDController() override;

    void doInit() override;
    virtual QLuMediaBoxCDModel* pGetMediaBoxCDModel() const;

protected:
    QString strFunctionText() const override;
};

// The CD box of the records 0xC00C: a media device with up to six CDs, "Obj_CD" holding the
// chosen one counted from 0.
class QLuMediaBoxCDModel : public QLuMediaBoxModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC00C };
    enum : eDptIndex_t {
        cDptCd = 3,
        cDptPlay = 4,
        cDptStopp = 5,
        cDptPause = 6,
        cDptSkipBack = 7,
        cDptSkipForward = 8,
        cDptVolume = 9
    };
    enum : u8_t { cMaxCds = 6 };
    // The row key of the first CD in the choice list.
    enum : int { cKeyFirstCd = 1000 };

    QLuMediaBoxCDModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuMediaBoxCDModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;

    u8_t u8GetCDCount() const;
    QLuMediaBoxCDController& controller() { return m_Controller; }

private:
    QLuMediaBoxCDController m_Controller;
};

#endif
