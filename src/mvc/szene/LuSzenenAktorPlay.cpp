// Playing and recording the light scenes: the scene call and enable telegrams, the groups sent
// one after the other with the send delay, and the read requests whose answers become the
// scene's stored values.

#include <limits>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "util/LuLog.h"

namespace {

using Model = QLuSzenenAktorModel;

enum : int { cReadRequestTimeOutMs = 2000 };
// The two parts of a scene call byte: the top bit asks for recording, the lower seven carry the
// scene number.
enum : u8_t { cRecordBit = 0x80, cSceneNumberMask = 0x7F };

void log(enLogMode_t mode, const QString& text)
{
    LU_LOG(enLogItemSzenenAktor, mode, text);
}

void startSendDelay(QLuTimer& timer, const Model* pModel)
{
    // The delay is bounded where it is computed; the bound here only keeps the conversion exact.
    const u32_t ms = pModel ? pModel->u32GetSendDelay() : 0;
    // Without the cap, a delay above 2147483647 would turn negative in the conversion to int.
    timer.start(int(qMin<u32_t>(ms, u32_t(std::numeric_limits<int>::max()))));
}

} // namespace

// Entry point for received telegrams. A scene call starts playing or recording, an enable telegram
// switches a scene, and a group value counts only as the answer to the read request that is open
// during recording.
void QLuSzenenAktorController::updatedDataByModel(int index)
{
    log(enLogModeVerbose,
        QStringLiteral("updatedDataByModel: auf DPT-Index %1 wurde ein Telegramm empfangen").arg(index));
    Model* pModel = pGetSzenenAktorModel();
    if (!pModel)
        return;
    // From index 2 on, enables and group values alternate: even indexes are scene enables, odd
    // ones group values. Index 6 is the enable of scene (6 - 2) / 2 = 2, index 7 the value of
    // group (7 - 3) / 2 = 2.
    const bool boEnable = index >= 2 && index % 2 == 0 && (index - 2) / 2 < pModel->u8GetNumberOfScenes();
    const bool boMemo = index >= 3 && index % 2 == 1 && (index - 3) / 2 < pModel->u8GetNumberOfActorGroups();
    if (index != Model::cDptSceneCall && !boEnable && !boMemo) {
        log(enLogModeWarning, QStringLiteral("Der DPT-Index %1 ist im Szenenaktor nicht vorhanden").arg(index));
        return;
    }
    QVariant v;
    if (index == Model::cDptSceneCall) {
        // Playing and recording share m_u8Szene and m_u8AktorGruppe, so a second call during a run
        // would move the position of the first.
        if (m_iRunState != enRunIdle) {
            log(enLogModeWarning,
                QStringLiteral("Es wird gerade eine Szene abgespielt. Neuer Szenenaufruf wird verworfen"));
            return;
        }
        // A call of 0x83 has the record bit set and records the scene numbered 3; 0x03 plays the
        // same scene. The number is the configured one, not the index, hence the translation.
        const u8_t call = u8_t(pModel->getDataPointValue(eDptIndex_t(index), v).toUInt());
        const qint8 scene = TranslateSceneNumberToSceneIndex(call & cSceneNumberMask);
        if (scene >= 0) {
            m_u8Szene = u8_t(scene);
            if (call & cRecordBit) {
                log(enLogModeVerbose, QStringLiteral("Anlernen..."));
                OnRecord(u8_t(scene));
            } else {
                log(enLogModeVerbose, QStringLiteral("Abspielen..."));
                OnPlay(u8_t(scene));
            }
        }
        updateViewData(-1, enViewOwn);
    } else if (boEnable) {
        const u8_t scene = u8_t((index - 2) / 2);
        const bool boValue = pModel->getDataPointValue(eDptIndex_t(index), v).toBool();
        log(enLogModeNormal,
            QStringLiteral("Freigabe fuer Szene mit Index %1 empfangen, val: %2")
                .arg(scene)
                .arg(boValue ? QStringLiteral("true") : QStringLiteral("false")));
        if (boValue != pModel->boIsSceneActive(scene))
            pModel->setSceneActive(scene, boValue);
    } else {
        const int group = (index - 3) / 2;
        // SendReadRequestForAktorGroup noted the index it asked for. Values for other groups that
        // arrive meanwhile are logged and dropped, so they cannot end up in the current group's
        // place.
        if (m_iRunState == enRunRecording && index == m_iReadRequestDptIndex) {
            pModel->getDataPointValue(eDptIndex_t(index), v);
            log(enLogModeVerbose,
                QStringLiteral("Fuer die Aktorgruppe %1 wurde der Wert %2 empfangen")
                    .arg(m_u8AktorGruppe)
                    .arg(v.toUInt()));
            // The value goes straight into the model's record. It reaches the persistent file when
            // RecordNextAktorGroup finds no further group.
            pModel->pGetLightsceneMemory(m_u8Szene)->m_usWertMemoObj[m_u8AktorGruppe] =
                pModel->u16StoredForm(m_u8AktorGruppe, v);
            // Must follow the store above, because it advances m_u8AktorGruppe.
            RecordNextAktorGroup();
        } else if (m_iRunState == enRunRecording) {
            log(enLogModeWarning,
                QStringLiteral(
                    "AktorGruppe %1 wurde nicht abgefragt. Aktuelles Read.request erfolgt fuer AktorGruppe %2")
                    .arg(group)
                    .arg((m_iReadRequestDptIndex - 3) / 2));
        } else {
            log(enLogModeWarning,
                QStringLiteral("Anlernen nicht aktiv. Write.indication fuer AktorGruppe %1 wird verworfen").arg(group));
        }
    }
}

// Searches the configured scenes in order, so the lowest index wins if two scenes carry the same
// number. Without a match or a model the result is -1.
qint8 QLuSzenenAktorController::TranslateSceneNumberToSceneIndex(quint8 number) const
{
    const Model* pModel = pGetSzenenAktorModel();
    const u8_t count = pModel ? pModel->u8GetNumberOfScenes() : 0;
    for (u8_t s = 0; s < count; ++s) {
        if (pModel->pGetLightsceneMemory(s)->m_ucSzenenNummer == number) {
            log(enLogModeVerbose, QStringLiteral("LichtszenenNummer %1 entspricht Index %2").arg(number).arg(s));
            return qint8(s);
        }
    }
    log(enLogModeVerbose, QStringLiteral("LichtszenenNummer %1 ist im LichtszenenAktor nicht vorhanden").arg(number));
    return -1;
}

// The group parameter is both start and result. The search includes the start itself, so a caller
// that has finished a group must add one first. With groups 1 and 4 in the scene, a start of 0
// gives 1, 2 gives 4, and 5 gives false with the parameter unchanged.
bool QLuSzenenAktorController::CheckForNextActiveActor(quint8 scene, quint8& group) const
{
    log(enLogModeVerbose,
        QStringLiteral("Fuer Szene mit Index %1 wird naechste aktive Aktorgruppe ab der Aktorgruppe %2 gesucht")
            .arg(scene)
            .arg(group));
    const Model* pModel = pGetSzenenAktorModel();
    const u8_t groups = pModel ? pModel->u8GetNumberOfActorGroups() : 0;
    for (u8_t g = group; g < groups; ++g) {
        // Membership answers false for a scene beyond the configured count.
        if (pModel->boIsAktorInScene(scene, g)) {
            group = g;
            log(enLogModeVerbose,
                (g < 8 ? QStringLiteral("Fuer Szene mit Index %1 wurde naechste aktive Aktorgruppe %2 ermittelt")
                       : QStringLiteral("Fuer Szene mit Index %1 wurde nächste aktive Aktorgruppe %2 ermittelt"))
                    .arg(scene)
                    .arg(g));
            return true;
        }
    }
    log(enLogModeVerbose,
        QStringLiteral("Fuer Szene mit Index %1 wurde keine weitere aktive Aktorgruppe ermittelt").arg(scene));
    return false;
}

// Sends the first group of the scene at once; slotTimerSendeVerzoegerung sends the others, one per
// expired delay. An inactive scene, or one without groups, leaves the run state idle.
void QLuSzenenAktorController::OnPlay(quint8 scene)
{
    log(enLogModeNormal, QStringLiteral("LichtSzene mit Index %1 soll abgespielt werden").arg(scene));
    Model* pModel = pGetSzenenAktorModel();
    if (m_iRunState != enRunIdle || !pModel)
        return;
    m_u8AktorGruppe = 0;
    m_u8Szene = scene;
    if (!pModel->boIsSceneActive(scene)) {
        log(enLogModeNormal,
            QStringLiteral("Abspielen der Szene mit Index %1 nicht moeglich. Szene ist nicht aktiv").arg(scene));
        return;
    }
    if (!CheckForNextActiveActor(m_u8Szene, m_u8AktorGruppe)) {
        log(enLogModeVerbose, QStringLiteral("Abspielen der Szene mit Index %1 beendet").arg(scene));
        return;
    }
    // From here until the timer slot finds no further group, new scene calls are refused.
    m_iRunState = enRunPlaying;
    SendLightSceneAktorGroup(m_u8Szene, m_u8AktorGruppe);
    // The delay is started without looking whether another group follows. The run therefore ends
    // one delay after the last telegram, when the slot searches in vain.
    startSendDelay(m_TimerSendeVerzoegerung, pGetSzenenAktorModel());
}

// A group without a valid value is skipped silently; the run goes on with the next group after the
// usual delay.
void QLuSzenenAktorController::SendLightSceneAktorGroup(quint8 scene, quint8 group)
{
    Model* pModel = pGetSzenenAktorModel();
    const QVariant value = pModel ? pModel->vGetSceneAktorValue(scene, group) : QVariant();
    if (!value.isValid())
        return;
    // The type only chooses how the value is logged: up to 1 as a switch, 2 to 4 as an unsigned
    // number, above that with three decimals. The telegram gets the value unchanged.
    const u8_t type = pModel->u8GetAktorGruppenTyp(group);
    QString text;
    if (type <= 1)
        text = QString::number(value.toBool() ? 1 : 0);
    else if (type <= 4)
        text = QString::number(value.toUInt());
    else
        text = QString::number(value.toDouble(), 'f', 3);
    log(enLogModeVerbose,
        (type <= 4 ? QStringLiteral("Sende fuer Szene mit Index %1 Aktorgruppe %2 den Wert %3")
                   : QStringLiteral("Sende fuer Szene %1 Aktorgruppe %2 den Wert %3"))
            .arg(scene)
            .arg(group)
            .arg(text));
    pModel->SetAndWriteDataPoint(Model::memoDpt(group), value, false, true);
}

void QLuSzenenAktorController::slotTimerSendeVerzoegerung()
{
    log(enLogModeVerbose, QStringLiteral("Sendeverzoegerung abgelaufen..."));
    // Steps past the group just sent; the search would otherwise return the same group again and
    // the run would never end.
    ++m_u8AktorGruppe;
    if (CheckForNextActiveActor(m_u8Szene, m_u8AktorGruppe)) {
        SendLightSceneAktorGroup(m_u8Szene, m_u8AktorGruppe);
        startSendDelay(m_TimerSendeVerzoegerung, pGetSzenenAktorModel());
        return;
    }
    log(enLogModeVerbose, QStringLiteral("Abspielen der Szene mit Index %1 beendet").arg(m_u8Szene));
    m_u8AktorGruppe = 0;
    m_iRunState = enRunIdle;
    updateViewData(-1, enViewOwn);
}

// Asks the scene's groups for their current values, one at a time. The next request goes out when
// the answer comes or the timeout expires, both through RecordNextAktorGroup.
void QLuSzenenAktorController::OnRecord(quint8 scene)
{
    log(enLogModeVerbose, QStringLiteral("LichtSzene mit Index %1 soll angelernt werden").arg(scene));
    const Model* pModel = pGetSzenenAktorModel();
    if (m_iRunState != enRunIdle || !pModel)
        return;
    m_u8AktorGruppe = 0;
    m_u8Szene = scene;
    if (!pModel->boIsSceneActive(scene)) {
        log(enLogModeVerbose,
            QStringLiteral("Anlernen der Szene mit Index %1 nicht moeglich. Szene ist nicht aktiv").arg(scene));
        return;
    }
    // Recording needs its own permission besides the scene being active; playing does not ask for
    // it.
    if (!pModel->boIsSceneRecordable(scene))
        return;
    if (!CheckForNextActiveActor(m_u8Szene, m_u8AktorGruppe)) {
        log(enLogModeVerbose, QStringLiteral("kein Aktor fuer die LichtSzene mit Index %1 gefunden").arg(scene));
        m_u8Szene = 0;
        m_u8AktorGruppe = 0;
        updateViewData(-1, enViewOwn);
        return;
    }
    SendReadRequestForAktorGroup(m_u8AktorGruppe);
    m_iRunState = enRunRecording;
    // The limit applies to each group, so ten silent groups would hold the run for about 20
    // seconds.
    m_TimerReadRequestTimeOut.start(cReadRequestTimeOutMs);
}

void QLuSzenenAktorController::SendReadRequestForAktorGroup(quint8 group)
{
    log(enLogModeVerbose, QStringLiteral("Frage AktorGruppe %1  der Szene %2 ab").arg(group).arg(m_u8Szene));
    // Noted before the request goes out, so that updatedDataByModel can match the answer to it.
    m_iReadRequestDptIndex = Model::memoDpt(group);
    if (Model* pModel = pGetSzenenAktorModel())
        pModel->ReadDataPoint(eDptIndex_t(m_iReadRequestDptIndex));
}

void QLuSzenenAktorController::RecordNextAktorGroup()
{
    // An answer may come shortly before the timeout. If the timer kept running, it would cut short
    // the wait for the next group.
    m_TimerReadRequestTimeOut.stop();
    ++m_u8AktorGruppe;
    if (CheckForNextActiveActor(m_u8Szene, m_u8AktorGruppe)) {
        SendReadRequestForAktorGroup(m_u8AktorGruppe);
        m_TimerReadRequestTimeOut.start(cReadRequestTimeOutMs);
        return;
    }
    log(enLogModeVerbose, QStringLiteral("Anlernen der Szene mit Index %1 beendet").arg(m_u8Szene));
    m_u8Szene = 0;
    m_u8AktorGruppe = 0;
    m_iRunState = enRunIdle;
    // Saved once, after the last group, instead of after each answer. Groups that did not answer
    // are saved with the value they had before.
    if (Model* pModel = pGetSzenenAktorModel())
        pGetModelHandler()->writePersistentSettings(pModel);
    updateViewData(-1, enViewOwn);
}

// A silent group does not abort the recording: its stored value stays and the next group is asked.
void QLuSzenenAktorController::slotTimerReadRequestTimeOut()
{
    log(enLogModeVerbose,
        QStringLiteral("Letzte AktorGruppe %1 der Szene %2 antwortet nicht").arg(m_u8AktorGruppe).arg(m_u8Szene));
    RecordNextAktorGroup();
}
