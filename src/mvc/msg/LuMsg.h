#ifndef LUMSG_H
#define LUMSG_H

#include <QByteArray>
#include <QVariant>

#include "mvc/basic/LuBasicModel.h"

// Base of every message definition: the message and closing types that the whole program
// shares, and the built-in texts (keys 6001 to 6032) that are looked up each time they are
// drawn, so that a change of language takes effect at once.
class QLuMsg : public QLuBasicModel
{
    Q_OBJECT
public:
    enum enMsgType_t {
        enMsgTypeReserved0 = 0,
        enMsgTypeNote = 1,
        enMsgTypeWarning = 2,
        enMsgTypeAlarm = 3,
        enMsgTypeReserved4 = 4,
        enMsgTypeReserved5 = 5,
        enMsgTypeReserved6 = 6,
        enMsgTypeReserved7 = 7,
        enMsgTypeQuestion = 8,
        enMsgTypeFirstLocal = enMsgTypeQuestion,
        enMsgTypeClean = 9,
        enMsgTypeTimer = 10,
        enMsgTypeAlarmClock = 11,
        enMsgTypeLogWarning = 12,
        enMsgTypeLogError = 13,
        enMsgTypePidDownload = 14,
        enMsgTypePidDownloadError = 15,
        enMsgTypePidDownloadTimeout = 16,
        enMsgTypeLoadingConfig = 17,
        enMsgTypeLoadingConfigTimeout = 18,
        enMsgTypeMissingSdCard = 19,
        enMsgTypeWrongDateTime = 20,
        enMsgTypeNone = 21,
        enMsgTypeCount = enMsgTypeNone
    };
    Q_ENUM(enMsgType_t)

    enum enClosingType_t {
        enClosingByTimeOut = 0,
        enClosingByOk1 = 1,
        enClosingByOk2 = 2,
        enClosingByExternal = 3,
        enClosingByDptValue = 4,
        enClosingByDptQuit = 5
    };
    Q_ENUM(enClosingType_t)

    // The keys through which views, controllers and models of messages talk to each other.
    enum enMsgKey_t {
        enMsgKeyTitle = 5801,
        enMsgKeyTitleUpperCase = 5802,
        enMsgKeyDateTimeText = 5803,
        enMsgKeyText = 5804,
        enMsgKeyTextColor = 5805,
        enMsgKeyOkText = 5806,
        enMsgKeyOkColor = 5807,
        enMsgKeyEscText = 5808,
        enMsgKeyEscColor = 5809,
        enMsgKeyIcon = 5810,
        enMsgKeyType = 5811,
        enMsgKeySoundOn = 5812,
        enMsgKeySoundIndex = 5813,
        enMsgKeySoundDuration = 5814,
        enMsgKeyFollow = 5815,
        enMsgKeyInvers = 5816,
        enMsgKeyTopLineColor = 5818,
        enMsgKeyFrameIcon = 5819,
        enMsgKeyMinDisplayTime = 5820,
        enMsgKeyCloseOnTimeout = 5821,
        enMsgKeyShowDateTime = 5822,
        enMsgKeyBigText = 5823,
        enMsgKeyDptActive = 5824,
        enMsgKeyActive = 5825,
        enMsgKeyIsToKill = 5826,
        enMsgKeyHasButtons = 5827,
        enMsgKeyMinDisplayTimeOver = 5828,
        enMsgKeyBigFontSize = 5829,
        enMsgKeyPicLoaded = 5830,
        enMsgKeyPicImage = 5831,
        enMsgKeyPicFailed = 5832,
        enMsgKeyPicSize = 5833
    };

    // The built-in text keys.
    enum : int { cTextKeyFirst = 6001, cTextKeyLast = 6032 };

    QLuMsg(QObject* parent, const QByteArray& config, u16_t channel);
    ~QLuMsg() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
};

#endif
