/*
 * Supplies the built-in message texts by numeric key, as the common base of message models. A key
 * in the text range selects a row of the table by its distance from the first key, and the row is
 * translated or used unchanged. Other keys go on through doValueChain to QLuBasicModel.
 */
#include "mvc/msg/LuMsg.h"

#include <QCoreApplication>

namespace {

// The member order must stay text, then comment, because QT_TRANSLATE_NOOP3 expands to a braced
// pair in that order and drops the context.
struct sBuiltInText_t
{
    // The source text in UTF-8, which is also what appears when no translation is found.
    const char* pText;
    // Null: the text is used unchanged.
    const char* pComment;
};

// Keys 6001 to 6032 in order.
const sBuiltInText_t s_BuiltInTexts[] = {
    {"", nullptr},
    QT_TRANSLATE_NOOP3("QLuMsg", "OK", "Message: Default-Ok-Button-Text"),
    {"", nullptr},
    QT_TRANSLATE_NOOP3("QLuMsg", "Hinweis", "Msg-Titel fuer Putzsperre"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Putzsperre aktiv", "Msg-Text fuer Putzsperre"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Hinweis", "Msg-Titel fuer Pid-File-Download"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Download der Konfiguration", "Msg-Text fuer Pid-File-Download"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Hinweis", "Msg-Titel fuer Loading-Config"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Laden der Konfiguration", "Msg-Text fuer Loading-Config"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Fehler", "Msg-Titel fuer Fehler bei Pid-File-Download"),
    {"%1", nullptr},
    QT_TRANSLATE_NOOP3("QLuMsg", "Fehler", "Msg-Titel fuer Timeout bei Pid-File-Download"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Timeout beim Download der Konfiguration",
                       "Msg-Text fuer Fehler bei Pid-File-Download"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Fehler", "Msg-Titel fuer Timeout bei Konfiguration"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Timeout beim Laden der Konfiguration",
                       "Msg-Text fuer Fehler bei Laden-Konfiguration"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Abbrechen", "Message: Frage-Esc-Button-Text"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Frage", "Msg-Titel fuer Frage"),
    {"%1", nullptr},
    QT_TRANSLATE_NOOP3("QLuMsg", "Timer", "Msg-Titel fuer Timer"),
    QT_TRANSLATE_NOOP3("QLuMsg", "00:00", "Msg-Text fuer Timer"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Wecker", "Msg-Titel fuer Wecker"),
    QT_TRANSLATE_NOOP3("QLuMsg", "%1:%2", "Msg-Text fuer Wecker"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Ausschalten", "Message: Wecker-Quit-Button-Text"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Snooze", "Message: Wecker-Esc-Button-Text"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Warnung", "Msg-Title fuer fehlende Dateien/SD-Karte"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Keine SD-Karte oder keine Daten vorhanden!",
                       "Msg-Text fuer fehlende Dateien/SD-Karte"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Hinweis", "Msg-Title fuer falsches Datum/Zeit"),
    QT_TRANSLATE_NOOP3("QLuMsg", "Zeit und/oder Datum eventuell inkorrekt!", "Msg-Text fuer falsches Datum/Zeit"),
    {"Log-Warnung", nullptr},
    {"%1", nullptr},
    {"Log-Error", nullptr},
    {"%1", nullptr},
};

// 6032 - 6001 + 1 = 32 rows. The check covers the count alone: two swapped rows still compile and
// exchange their texts.
static_assert(sizeof(s_BuiltInTexts) / sizeof(s_BuiltInTexts[0]) == QLuMsg::cTextKeyLast - QLuMsg::cTextKeyFirst + 1,
              "one text per built-in key");

} // namespace

QLuMsg::QLuMsg(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuBasicModel(parent, config, channel)
{ }

QLuMsg::~QLuMsg() = default;

QVariant& QLuMsg::doValue(int key, QVariant& v, Selector_t) const
{
    // This range test guards the array access below. Outside it v stays untouched, so the chain
    // can tell that the key is unanswered.
    if (key < cTextKeyFirst || key > cTextKeyLast)
        return v;
    // Key 6005 selects row 4, "Putzsperre aktiv".
    const sBuiltInText_t& text = s_BuiltInTexts[key - cTextKeyFirst];
    // Translating on each request lets a language change take effect at the next one. The comment
    // is part of the lookup and keeps equal texts such as "Hinweis" apart, so changing it loses
    // the existing translation. Placeholders such as %1 are returned unfilled.
    v = text.pComment ? QCoreApplication::translate("QLuMsg", text.pText, text.pComment)
                      : QString::fromUtf8(text.pText);
    return v;
}

QVariant& QLuMsg::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // Named with its class so that an override of doValue in a derived model is not run from here.
    QLuMsg::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicModel::doValueChain(key, v, sel);
    return v;
}
