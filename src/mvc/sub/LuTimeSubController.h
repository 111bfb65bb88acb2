#ifndef LUTIMESUBCONTROLLER_H
#define LUTIMESUBCONTROLLER_H

#include <QList>
#include <QTime>

#include "mvc/sub/LuPickerSubController.h"
#include "util/LuPixTypes.h"

// The time picker: two or three numeric fields edited one at a time with the knob, the
// edited field blinking, and up to three function entries that open further pages of the
// same master. The master holds the time (key 12501, milliseconds since midnight) and the
// format (key 12502); every confirmed field is written back at once.
class QLuTimeSubController : public QLuPickerSubController
{
    Q_OBJECT
public:
    // The fields from left to right; the middle one exists in format 3 only.
    enum enTimePostion_t { enTimePosLeft = 0, enTimePosMiddle = 1, enTimePosRight = 2 };

    QLuTimeSubController(QObject* master, int parentKey, int valueKey);
    ~QLuTimeSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void reset() override;
    enView_t enGetView() const override;
    void activate() override;
    void deactivate() override;

    void setMaxTime(const QTime& time) { m_maxTime = time; }
    void setMinTime(const QTime& time) { m_minTime = time; }
    void setTitleFromMaster(bool boFlag) { m_u8TitleFromMaster = boFlag ? 1 : 0; }
    void setStatusIconFromMaster(bool boFlag) { m_u8StatusIconFromMaster = boFlag ? 1 : 0; }
    // subKey -1: the entry only reports its choice to the master.
    void addFunctionIcon(int textKey, enPix_t icon, int subKey);

    void changeTime(qint16 step, enTimePostion_t field);

private:
    struct sEntry_t
    {
        int iSubKey;
        int iIcon;
        int iTextKey;
    };

    bool boFormatKnown() const;
    QTime masterTime() const;
    void clampTime();
    void chooseEntry();
    QVariant fieldText(int key, Selector_t field) const;
    QVariant hintText() const;

    int m_iFormat;
    u8_t m_u8TitleFromMaster;
    u8_t m_u8StatusIconFromMaster;
    QTime m_time;
    QTime m_maxTime;
    QTime m_minTime;
    qint8 m_i8SelectedEntry;
    QList<sEntry_t> m_entries;
};

#endif
