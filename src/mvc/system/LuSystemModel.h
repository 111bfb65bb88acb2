#ifndef LUSYSTEMMODEL_H
#define LUSYSTEMMODEL_H

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>

#include "mvc/basic/LuBasicModel.h"
#include "mvc/system/LuSystemMVC.h"

class QDataStream;
class QLuConfigBuilder;
class QLuModelHandler;
class QLuTimer;
class QSettings;

// The device itself: answers every system key (30000 and up), holds the device-wide
// settings and drives backlight and buzzer. The model handler owns the one instance and
// never registers it; it has no device block of its own.
class QLuSystemModel : public QLuBasicModel
{
    Q_OBJECT
public:
    enum enScreenSaverMode_t {
        enScreenSaverModeNone = 0,
        enScreenSaverModeSinglePic = 1,
        enScreenSaverModeSlideShow = 2,
        enScreenSaverModeAnalogClock = 3,
        enScreenSaverModeDigitalClock = 4
    };
    Q_ENUM(enScreenSaverMode_t)

    enum enSoundIndex_t { enSoundStop = 0, enSoundLast = 7, enSoundNegativeQuit = 256 };

    enum {
        cLayoutCount = 3,
        cColorTypeCount = 15,
        cSchemeColorCount = 8,
        cFontSizeSetCount = 2,
        cFontSizeCount = 4,
        cStandardGuiIdCount = 7,
        cFormatCount = 2
    };

    struct sI18N_t
    {
        QStringList strListLang;
        QString strTranslationPath;
        QString strSysLang;
        QString strCurLang;
    };

    // The device settings of the settings file, read once per program run.
    struct sStaticConfig_t
    {
        u8_t u8Layout;
        bool boUseKroRendering;
        bool boSoundOn;
        u8_t u8StretchFactor;
        u16_t u16MenuLongPressDuration;
        i32_t i32KnobLongPressDuration;
        bool boKnobLongPressActive;
        u16_t u16MsgMinDisplayTime;
        u16_t u16PicPreviewMsgMinDisplayTime;
        u32_t u32CleaningTime;
        QString strSdCardPath;
        QString strPidPath;
        QString strSerialNumberFile;
        QString strHardwareRevFile;
        QString strFirmwareVerFile;
        u32_t u32AuthorisationTimeout;
        u16_t u16DefaultPinCode;
        QStringList strListLang;
        QString strTranslationPath;
        QString strSysLang;
        QColor SchemeColors[cSchemeColorCount];
        QColor Colors[cLayoutCount][cColorTypeCount];
        QColor ColorHelper1;
        QColor ColorHelper2;
        QColor ColorHelper3;
        QColor ColorHelper4;
        QColor ColorHelper5;
        QColor ColorStandby;
        QString strFont;
        u8_t u8FontSizeSet;
        u8_t FontSizeSets[cFontSizeSetCount][cFontSizeCount];
        i32_t i32ScreenSaverDelay;
        QString strPicturePath;
        i32_t i32ScreenSaverSlideTime;
        i32_t i32StandbyDelay;
        QString strScreenSaverMode;
        bool boAnalogClockWithSeconds;
        u8_t u8DigitalClockWithSeconds;
        bool boUseDithering;
        bool boDoClipColor565;
        QString strSinglePicPath;
        QString strSinglePicName;
        QStringList strDateFormatList;
        QStringList strTimeFormatList;
        bool boDateInStatusLine;
        bool boTimeInStatusLine;
        u8_t u8DateFormatIdx;
        u8_t u8TimeFormatIdx;
        bool boWithWeekday;
        u8_t u8DateTimeInterval100ms;
        u8_t u8BlinkPeriod100ms;
        float fTimeZone;
        float fLongitudeDegree;
        float fLatitudeDegree;
        u16_t u16PrimaryModelGuiId;
        u16_t u16PrimaryDummyListGuiId;
        u16_t u16MainMenuGuiId;
        u16_t u16SystemMenuGuiId;
        u16_t u16FirstLocalGuiId;
        u16_t u16SequenceListGuiId;
        u16_t u16DeviceSettingsListGuiId;
        u8_t u8BacklightValueDay;
        u8_t u8BacklightValueNight;
        u8_t u8BacklightValueMin;
        bool boBacklightIsOn;
        bool boBacklightIsDayMode;
        int iBacklightOnDelay;
        u16_t u16MaxBrightness;
        QString strBacklightReadFile;
        QString strBacklightWriteFile;
        QString strMaxBrightnessFile;
        u8_t u8RetryCount;
        u8_t u8RetryDelay_ms;
        u16_t u16AbsMaxBrightness;
    };

    // The user's settings kept in the persistent-data file, group "SystemSettings".
    struct sPersistentConfig_tag
    {
        i32_t i32ScreenSaverDelay;
        i32_t i32StandbyDelay;
        enScreenSaverMode_t enScreenSaverMode;
        bool boAnalogClockWithSeconds;
        i32_t i32ScreenSaverSlideTime;
        QString strPicturePath;
        u8_t u8BacklightValueDay;
        u8_t u8BacklightValueNight;
        bool boSoundOn;
        u8_t u8DateFormatIdx;
        u8_t u8TimeFormatIdx;
        bool boSummerTime;
    };
    typedef sPersistentConfig_tag sPersistentConfig_t;

    // Installs a language in the running program (the application object sets it).
    typedef void (*LanguageInstaller_t)(const QString& language);
    static void setLanguageInstaller(LanguageInstaller_t pInstaller);

    QLuSystemModel(QLuModelHandler* pHandler, const QByteArray& config, u16_t channel);
    ~QLuSystemModel() override;

    // Creator functions of AppId 0xC00A: the handler creates the model itself (empty
    // record, channel 999); a record only updates the existing one.
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static QLuBasicModel* pUpdateInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize() { return 26; }
    // An old-format persistent record: read it, write the block in the current format.
    // False, and nothing written, when the stream did not hold a whole block.
    static bool convertV0Data(QDataStream& stream, const QString& key, QSettings* pPersistent);
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, u8_t Cfg1,
                                    u8_t Cfg2, u8_t Cfg3, u16_t SSaverDelay, u16_t Slidetime, u16_t StandbyDelay,
                                    u8_t Kontrast, u8_t day, u8_t night, u8_t minimum, u8_t layout, float latitude,
                                    float longitude);
    bool initConfig(const QByteArray& record, u16_t channel);

    QVariant& value(int key, QVariant& v, Selector_t sel, bool warn) const override;
    bool setVal(int key, const QVariant& v, Selector_t sel, bool warn) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;

    // Static settings.
    static void initStaticConfig();
    static void readSettings();
    static const sStaticConfig_t& staticConfig() { return s_sStaticConfig; }
    static const sStaticConfig_t& staticConfigDefault() { return s_sStaticConfigDefault; }
    // The next system model reads the settings file again (tests).
    static void resetStaticConfig() { s_boStaticConfigRead = false; }
    void setVarFromSettings();

    // Persistent block.
    static bool readPersistentData(QSettings& settings, const QString& group, sPersistentConfig_tag& block);
    static bool writePersistentData(QSettings& settings, const QString& group, const sPersistentConfig_tag& block);
    // The stream form of a block (older persistent-data files, and the record handed to
    // applyPersistentData); false when the stream did not hold a whole block or a value is out of range.
    static bool readOldPersistentData(QDataStream& stream, sPersistentConfig_tag& block);
    static void writeStreamPersistentData(QDataStream& stream, const sPersistentConfig_tag& block);
    const sPersistentConfig_t& persistentConfig() const { return m_sPersistentConfig; }
    bool boPersistentConfigured() const override { return m_boPersistentConfigured; }
    bool boOverwritePersistentData() const override { return m_boOverwritePersistentData; }
    QString strGetPersistentKey() const override;
    void writePersistentData() override;
    bool readPersistentRecord(QByteArray& data) override;
    void applyPersistentData(QByteArray& data) override;
    // Whether the first block this model had came from the persistent-data file, rather than
    // being the defaults of a first start.
    bool boStoredBlockApplied() const { return m_boStoredBlockApplied; }

    // Authorisation.
    bool boCheckPinCode(int pin, int level);
    bool boCheckAuthorisation(int level) const;
    void setLayout(u8_t layout);

    // Backlight and buzzer.
    bool updateBacklight();
    bool boSetBacklightValue(int raw);
    u16_t u16GetMaxBrightness() const { return m_u16MaxBrightness; }
    void playSound(int index, int durationMs);
    void stopSoundIfActive();

    static QString strRemoveWeekday(const QString& format);

    enModelKind_t enGetModelKind() const override { return enModelKindSystem; }
    u8_t u8GetColorScheme() const override { return 8; }
    u8_t u8GetFreigabeMode() const override { return 0; }
    void doReInit() override;
    void doPreRun() override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return 0xFFFF; }
    FunctionCode_t GetFunctionCode() const override { return 0xC00A; }
    GuiId_t GetParentGuiId() const override { return 0; }
    u8_t GetGuiPos() const override { return 0; }
    void SetParentGuiId(GuiId_t) override { }
    void SetGuiPos(u8_t) override { }

signals:
    void sigOnChangeDptBacklight(bool on);
    void sigOnChangeDptDayNight(bool day);

public slots:
    void slotSendCurrentTime();

protected slots:
    void stopSound();
    void AuthorisationTimeoutOver();

public:
    void sendCurrentTime();

private:
    bool setPersistentVal(int key, const QVariant& v, Selector_t sel);
    bool setBacklightVal(int key, const QVariant& v);
    bool setOwnVal(int key, const QVariant& v, Selector_t sel);
    QVariant& colorValue(QVariant& v, Selector_t sel) const;
    QString strNow(const QString& format) const;
    // Time and date formats from the block's indexes.
    void applyTimeFormatIdx(int idx);
    void applyDateFormatIdx(int idx);
    void readMaxBrightness();
    void tryMaxBrightness();
    bool boTryBacklightValue();
    void postBuzzer(u32_t value);
    void installLanguage(const QString& language) const;

    static QString strReadDeviceFile(const QString& path, const char* what, const QString& notAvailable);
    static sStaticConfig_t makeDefaultConfig();
    static void readColorSettings(QSettings& s);
    static void readFontSettings(QSettings& s);
    static void readFormatList(QSettings& s, const char* key, QStringList& list, const QStringList& builtIn);

    static sStaticConfig_t s_sStaticConfig;
    static const sStaticConfig_t s_sStaticConfigDefault;
    static bool s_boStaticConfigRead;
    static LanguageInstaller_t s_pLanguageInstaller;

    u32_t m_u32AuthorisationTimeout;
    u16_t m_u16PinCode;
    int m_iAuthorisationLevel;
    bool m_boKnobLongPressActive;
    i32_t m_i32KnobLongPressDuration;
    u32_t m_u32CleaningTime;
    sI18N_t m_sI18N;
    bool m_boUseDithering;
    bool m_boDoClipColor565;
    bool m_boDateInStatusLine;
    bool m_boTimeInStatusLine;
    u8_t m_u8DateTimeInterval100ms;
    u8_t m_u8BlinkPeriod100ms;
    QString m_strDateFormat;
    QString m_strTimeFormat;
    bool m_boWithWeekday;
    float m_fTimeZone;
    float m_fLongitudeDegree;
    float m_fLatitudeDegree;
    u8_t m_u8DateTimeMode;
    u16_t m_au16StandardGuiIds[cStandardGuiIdCount];
    u8_t m_u8BacklightValueMin;
    bool m_boBacklightIsOn;
    bool m_boBacklightIsDayMode;
    u16_t m_u16MaxBrightness;
    bool m_boPowerSave;
    sPersistentConfig_t m_sPersistentConfig;
    bool m_boStoredBlockApplied = false;
    bool m_boPersistentBlockSeen = false;
    bool m_boPersistentConfigured;
    u8_t m_u8Layout;
    u8_t m_u8ConfiguredLayout;
    bool m_boDateTimeOneDpt;
    bool m_boDateTimeNoSend;
    bool m_boOverwritePersistentData;
    u16_t m_u16MenuLongPressDuration;
    QLuTimer* m_pSysDateTimeSendTimer;
    QLuTimer* m_pSoundDurationTimer;
    QLuTimer* m_pAuthorisationTimer;
    // Paces the further write attempts of a value whose read-back differed, so that the GUI
    // thread goes on meanwhile; a new value stops it, so an old value never follows a newer one.
    QLuTimer* m_pBacklightRetryTimer = nullptr;
    QLuTimer* m_pMaxBrightnessRetryTimer = nullptr;
    int m_iMaxBrightnessAttempt = 0;
    int m_iBacklightRetryRaw = 0;
    int m_iBacklightRetryValue = 0;
    int m_iBacklightAttempt = 0;
    QString m_strSdCardPath;
    QString m_strPidPath;
    QLuSystemController m_Controller;
};

#endif
