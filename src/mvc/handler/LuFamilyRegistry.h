#ifndef LUFAMILYREGISTRY_H
#define LUFAMILYREGISTRY_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>

#include "core/LuMvcTypes.h"

class QDataStream;
class QLuBasicModel;
class QLuModelHandler;
class QLuObject;
class QObject;
class QSettings;
class QWidget;

// Where the function families hand the handlers what only they know: the creators of their
// models by AppId, the views they share, and the lists of the standard configuration. Each
// family folder registers itself with one call at start-up, before the handlers exist, so
// that the handlers know no family and a new family is a new folder and one line.
class QLuFamilyRegistry
{
public:
    typedef QLuBasicModel* (*ModelFn_t)(const QByteArray& config, u16_t channel);
    typedef QWidget* (*ViewFn_t)(QWidget* pParent, enView_t id);

    struct sCreator_t
    {
        u16_t appId;
        ModelFn_t pCreateFn;
        size_t minSize;
        ModelFn_t pUpdateFn;
    };

    typedef QLuBasicModel* (*CircleFn_t)(GuiId_t guiId, int titleKey);
    // The lists the model handler builds its standard configuration from, below the main
    // menu. The model handler sets their title keys.
    struct sStdLists_t
    {
        QLuBasicModel* (*pGeneric)(QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos, IconId_t icon);
        QLuBasicModel* (*pDummy)(QObject* pParent, GuiId_t guiId);
        QLuBasicModel* (*pZoomed)(QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);
    };

    // The status line of the standard configuration, and how a room temperature status joins
    // it (false: one of the two models is not of the family's classes).
    struct sStatusLine_t
    {
        QLuBasicModel* (*pCreate)(QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId);
        bool (*pLinkRtrStatus)(QLuBasicModel* pStatusLine, QLuBasicModel* pRtrStatus);
    };

    // The one binding of the room temperature controllers to their core, which the model
    // handler owns, and how a new model joins it (false: the model is not of the family).
    struct sRtrBinding_t
    {
        QLuObject* (*pCreate)();
        bool (*pAttach)(QLuObject* pBinding, QLuBasicModel* pModel);
    };

    // A built-in entry of a list of the standard configuration; a place without one stays
    // empty.
    typedef QLuBasicModel* (*LocalFn_t)(QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);
    enum enStdList_t { enStdListSystemMenu, enStdListDeviceLock, enStdListDeviceSettings };

    static void addCreator(u16_t appId, ModelFn_t pCreate, size_t minSize, ModelFn_t pUpdate = nullptr);
    static void addView(enView_t id, ViewFn_t pMake);
    static void setMainMenu(CircleFn_t pCreate);
    static void setStdLists(const sStdLists_t& lists);
    // The list type of a model (as the services interface names it), -1 for a model that
    // is no list of the registered list family.
    static void setStatusLine(const sStatusLine_t& statusLine);
    static void setRtrBinding(const sRtrBinding_t& binding);
    static void setListTypeFn(int (*pListType)(const QLuBasicModel* pModel));
    static void setStdEntry(enStdList_t list, u8_t pos, LocalFn_t pCreate);
    // The one PIN-code input, which the model handler makes and owns; without it the PIN
    // protection cannot be passed.
    typedef QLuBasicModel* (*PinCodeFn_t)(QObject* pParent, GuiId_t guiId);
    static void setPinCodeModel(PinCodeFn_t pCreate);
    // Converts a record of an old persistent-data file, read from the stream right behind its
    // type name, into the family's block under key.
    typedef bool (*OldConvertFn_t)(QDataStream& old, QSettings& settings, const QString& key);
    // For the rows of the old file's table that the handler keeps without a converter: the
    // record's type name decides.
    static void addOldConverter(const QByteArray& typeName, OldConvertFn_t pConvert);
    // A built-in test configuration, 0 to 5: it hands its records to the handler as the bus
    // access unit would. Its log records carry the position given, the handler's call.
    typedef void (*StaticConfigFn_t)(QLuModelHandler& handler, const char* file, int line, const char* function);
    static void setStaticConfig(int number, StaticConfigFn_t pDefine);

    static const QList<sCreator_t>& creators();
    static ViewFn_t pViewFn(enView_t id);
    static CircleFn_t pMainMenuFn();
    static const sStdLists_t& stdLists();
    static const sStatusLine_t& statusLine();
    static const sRtrBinding_t& rtrBinding();
    static int iListType(const QLuBasicModel* pModel);
    static LocalFn_t pStdEntryFn(enStdList_t list, u8_t pos);
    static PinCodeFn_t pPinCodeModelFn();
    static OldConvertFn_t pOldConverterFn(const QByteArray& typeName);
    static StaticConfigFn_t pStaticConfigFn(int number);
};

#endif
