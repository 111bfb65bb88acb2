#ifndef LUMEDIABOXVIDEOMVC_H
#define LUMEDIABOXVIDEOMVC_H

#include "mvc/media/LuMediaBoxBase.h"

class QLuModelHandler;

// The video box's menu: on/off, the media control dialog (winding instead of skipping) and
// the volume dialog. State 1 is not used.
class QLuMediaBoxVideoController : public QLuMediaBoxController
{
    Q_OBJECT
public:
    enum : int { enStateOnOff = 2, enStateControl = 3, enStateControlDlg = 4, enStateVolume = 5, enStateVolumeDlg = 6 };

    explicit QLuMediaBoxVideoController(QObject* parent);
    ~QLuMediaBoxVideoController() override;

protected:
    QString strFunctionText() const override;
};

// The video box of the records 0xC00D.
class QLuMediaBoxVideoModel : public QLuMediaBoxModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC00D };
    enum : eDptIndex_t {
        cDptPlay = 3,
        cDptStopp = 4,
        cDptPause = 5,
        cDptSkipBack = 6,
        cDptSkipForward = 7,
        cDptVolume = 8
    };

    QLuMediaBoxVideoModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuMediaBoxVideoModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;

    QLuMediaBoxVideoController& controller() { return m_Controller; }

private:
    QLuMediaBoxVideoController m_Controller;
};

#endif
