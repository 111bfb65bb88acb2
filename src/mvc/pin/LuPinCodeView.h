#ifndef LUPINCODEVIEW_H
#define LUPINCODEVIEW_H

#include "mvc/view/LuBasicView.h"

// The PIN dialog: four entry fields that only show which places are filled, the band of the
// buttons "1" to "9", "0" and the back button, and the function text. Draws what it asks the
// linked PIN controller at each paint; its paint record names no selected button.
class QLuPinCodeView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
    };

    explicit QLuPinCodeView(QWidget* parent);
    ~QLuPinCodeView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static const sStaticConfig_t& config() { return s_config; }

private:
    static void readSettings();

    // The text of the last paint record that the entry let through (QLuBasicLogger::setSecretSafe).
    QString m_strLastRecord;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
