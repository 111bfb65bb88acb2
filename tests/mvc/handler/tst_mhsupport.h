// Models, controllers and a model handler for the focus and message display tests: the
// controllers write what reaches them into one record list.
#ifndef TST_MHSUPPORT_H
#define TST_MHSUPPORT_H

#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "util/LuSettings.h"

namespace MhTest {

// Being inline with a local static, the list exists once per program. All controllers and the
// handler append to it, which makes the order between them visible.
inline QStringList& records()
{
    static QStringList s_records;
    return s_records;
}

// A model's name in the records: its object name, or the message type without its prefix.
inline QString name(const QLuBasicModel* pModel)
{
    // Lets focus moves without an old or new model be written too, as in "SetFocus Fn from none".
    if (!pModel)
        return QStringLiteral("none");
    if (const auto* pMessage = qobject_cast<const QLuMessageModel*>(pModel))
        return QString::fromLatin1(EnumValToKey(QLuMsg::staticMetaObject, "enMsgType_t", pMessage->enGetMsgType()))
            .mid(9);
    return pModel->objectName();
}

// The reverse of name() for messages: "Timer" is looked up as "enMsgTypeTimer". An unknown name
// gives the -1 of keyToValue, cast to the enum unchecked.
inline QLuMsg::enMsgType_t msgType(const QString& shortName)
{
    const QMetaEnum e = QLuMsg::staticMetaObject.enumerator(QLuMsg::staticMetaObject.indexOfEnumerator("enMsgType_t"));
    return QLuMsg::enMsgType_t(e.keyToValue(("enMsgType" + shortName).toLatin1().constData()));
}

class RecController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit RecController(QObject* parent)
        : QLuBasicController(parent)
    { }
    // A fixed value that shows up in the records as the 5 of "link Home 5".
    enView_t enGetView() const override { return enView_t(5); }
    void setState(int) override { }
    void SetFocus(bool flag, QLuBasicModel* pFrom) override
    {
        // Written before the base class runs, so whatever that call sets off is recorded after
        // this line.
        records() << QStringLiteral("SetFocus %1 from %2").arg(name(pGetModel()), name(pFrom));
        QLuBasicController::SetFocus(flag, pFrom);
    }
    void ClearFocus(QLuBasicModel* pTo) override
    {
        records() << QStringLiteral("ClearFocus %1 to %2").arg(name(pGetModel()), name(pTo));
        QLuBasicController::ClearFocus(pTo);
    }
    // Suspend and resume are recorded without calling the base class, unlike the set and clear
    // pair above.
    void SuspendFocus() override { records() << QStringLiteral("SuspendFocus %1").arg(name(pGetModel())); }
    void ResumeFocus() override { records() << QStringLiteral("ResumeFocus %1").arg(name(pGetModel())); }
    bool doSetVal(int key, const QVariant& v, Selector_t) override
    {
        // Accepts just the four focus notifications a parent receives; v carries the GuiId of the
        // child that moved.
        if (key < 800 || key > 803)
            return false;
        records() << QStringLiteral("%1 got %2 %3").arg(name(pGetModel())).arg(key).arg(v.toInt());
        return true;
    }
    QVariant& doValue(int key, QVariant& v, Selector_t) const override
    {
        if (key == 101)
            v = QStringLiteral("Title of ") + name(pGetModel());
        else if (key == 500 && m_iMode >= 0)
            v = m_iMode;
        return v;
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        // Calls this class's own doValue by its qualified name, without virtual dispatch. The base
        // chain is asked only if v is still invalid, so v must come in invalid for keys not
        // answered here.
        RecController::doValue(key, v, sel);
        if (!v.isValid())
            QLuBasicController::doValueChain(key, v, sel);
        return v;
    }
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override
    {
        // The test's own keys come first; the base chain is reached when doSetVal refuses the key.
        return RecController::doSetVal(key, v, sel) || QLuBasicController::doSetValChain(key, v, sel);
    }

    // The operation mode a main menu answers (key 500); -1: none.
    int m_iMode = -1;
};

class RecModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    // Parent GuiId and position start at 0; the fixture sets the real parents by pointer
    // afterwards. The controller is a member and also a QObject child, which works because members
    // are destroyed before QObject deletes its children.
    RecModel(QLuModelHandler* pHandler, const QString& name, GuiId_t guiId, enModelKind_t kind = enModelKindListElement,
             bool boPrimary = false)
        : QLuBasicLocalModel(pHandler, guiId, 0, 0)
        , m_kind(kind)
        , m_features{true, boPrimary, false, false, false, false, false, false}
        , m_controller(this)
    {
        // The object name is what name() writes, so it identifies the model in the records.
        setObjectName(name);
        m_controller.setModel(this);
        setController(&m_controller);
    }
    enModelKind_t enGetModelKind() const override { return m_kind; }
    const bool* pGetFeatureTable() const override { return m_features; }
    QLuBasicModel* pGetCurrentChild() const override { return m_pCurrentChild; }
    RecController& controller() { return m_controller; }

    QLuBasicModel* m_pCurrentChild = nullptr;

private:
    enModelKind_t m_kind;
    bool m_features[enFeatureCount];
    RecController m_controller;
};

// Records the views linked with the focused controllers.
class RecHandler : public QLuModelHandler
{
    Q_OBJECT
public:
    RecHandler()
        : QLuModelHandler(nullptr)
    { }
    // Replaces the linking completely, so no view is needed for a focus test.
    void linkAndShow(QLuBasicController* pController, enView_t id) override
    {
        records() << QStringLiteral("link %1 %2").arg(name(pController->pGetModel())).arg(int(id));
    }
    QString strDump() const
    {
        QString out;
        return dump(out, 4);
    }
};

// A handler with a main menu "Menu" whose current child is "Home", a function "Fn" below
// "Home", and the built-in message definitions.
struct Fixture
{
    // The models are QObject children of the handler and go with it, so these pointers are valid
    // between setUp and tearDown only.
    RecHandler* pHandler = nullptr;
    RecModel* pMenu = nullptr;
    RecModel* pHome = nullptr;
    RecModel* pFn = nullptr;

    void setUp()
    {
        records().clear();
        pHandler = new RecHandler;
        QLuMessageDefModel::defineStdMessages(pHandler);
        pMenu = add(QStringLiteral("Menu"), 100, QLuBasicModel::enModelKindCircleList);
        pHome = add(QStringLiteral("Home"), 101);
        pFn = add(QStringLiteral("Fn"), 102);
        pHome->SetGuiPos(1);
        pHome->SetParentModel(pMenu);
        pFn->SetParentModel(pHome);
        // This is the entry that focusHome reaches when neither the primary function nor a message
        // takes the focus.
        pMenu->m_pCurrentChild = pHome;
        // Drops whatever registration and linking recorded, so that a test starts from an empty
        // list.
        records().clear();
    }
    void tearDown()
    {
        delete pHandler;
        pHandler = nullptr;
    }
    RecModel* add(const QString& name, GuiId_t guiId,
                  QLuBasicModel::enModelKind_t kind = QLuBasicModel::enModelKindListElement, bool boPrimary = false)
    {
        auto* pModel = new RecModel(pHandler, name, guiId, kind, boPrimary);
        // A refused local model still belongs to the caller, so it is deleted here and null is
        // returned.
        if (!pHandler->boRegisterLocalModel(pModel)) {
            delete pModel;
            return nullptr;
        }
        return pModel;
    }
    // A primary function takes the GuiId the system model names for it.
    RecModel* addPrimary()
    {
        // The GuiId is asked from the handler instead of being written down, so the fixture
        // follows the system model's choice.
        QVariant id;
        pHandler->value(enSysKeyPrimaryModelGuiId, id, cNoSelector);
        return add(QStringLiteral("Primary"), GuiId_t(id.toUInt()), QLuBasicModel::enModelKindListElement, true);
    }
    QLuBasicModel* focused() const { return pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused); }
    QString displayState() const
    {
        // Cuts the fourteen letters of "enDisplayState": enDisplayStateNormal becomes "Normal".
        return QString::fromLatin1(
                   EnumValToKey(QLuModelHandler::staticMetaObject, "enDisplayState_t", pHandler->enGetDisplayState()))
            .mid(14);
    }
};

inline void initSettings(QTemporaryDir& dir)
{
    LogCapture::install();
    QVERIFY(dir.isValid());
    useSettingsFolder(dir.path());
    // Has to precede the first handler, since a handler built without the registered PIN family
    // has no PIN entry.
    registerFunctionFamilies();
}

} // namespace MhTest

#endif
