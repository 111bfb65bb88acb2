/*
 * Keeps one process-wide table of function pointers, filled by the registration calls and read
 * later by the handlers. Both sides go through registry(), so no instance has to be passed around.
 * The set calls replace an earlier entry, while addCreator keeps every one. A look-up without an
 * entry gives null, which the reader must test before calling. Nothing here locks, so registration
 * must be over before another thread reads.
 */
#include "mvc/handler/LuFamilyRegistry.h"

#include <QHash>

namespace {
// The single pointers start as null, which is also what a reader sees when no family has set them.
struct sRegistry_t
{
    QList<QLuFamilyRegistry::sCreator_t> creators;
    QHash<int, QLuFamilyRegistry::ViewFn_t> views;
    QLuFamilyRegistry::CircleFn_t pMainMenu = nullptr;
    QLuFamilyRegistry::sStdLists_t stdLists{nullptr, nullptr, nullptr};
    QLuFamilyRegistry::sStatusLine_t statusLine{nullptr, nullptr};
    QLuFamilyRegistry::sRtrBinding_t rtrBinding{nullptr, nullptr};
    int (*pListType)(const QLuBasicModel*) = nullptr;
    QHash<int, QLuFamilyRegistry::LocalFn_t> stdEntries;
    QHash<QByteArray, QLuFamilyRegistry::OldConvertFn_t> oldConverters;
    QLuFamilyRegistry::PinCodeFn_t pPinCode = nullptr;
    QHash<int, QLuFamilyRegistry::StaticConfigFn_t> staticConfigs;
};

// Built on the first call, so that a registration made during static initialisation of another
// source already finds it.
sRegistry_t& registry()
{
    static sRegistry_t s_registry;
    return s_registry;
}
}

// Duplicates are not checked here: the model handler takes the first creator of an AppId and
// refuses later ones.
void QLuFamilyRegistry::addCreator(u16_t appId, ModelFn_t pCreate, size_t minSize, ModelFn_t pUpdate)
{
    registry().creators.append(sCreator_t{appId, pCreate, minSize, pUpdate});
}

// A second maker for the same id replaces the first.
void QLuFamilyRegistry::addView(enView_t id, ViewFn_t pMake)
{
    registry().views.insert(id, pMake);
}

void QLuFamilyRegistry::setMainMenu(CircleFn_t pCreate)
{
    registry().pMainMenu = pCreate;
}

void QLuFamilyRegistry::setStdLists(const sStdLists_t& lists)
{
    registry().stdLists = lists;
}

void QLuFamilyRegistry::setStatusLine(const sStatusLine_t& statusLine)
{
    registry().statusLine = statusLine;
}

void QLuFamilyRegistry::setRtrBinding(const sRtrBinding_t& binding)
{
    registry().rtrBinding = binding;
}

void QLuFamilyRegistry::setListTypeFn(int (*pListType)(const QLuBasicModel* pModel))
{
    registry().pListType = pListType;
}

namespace {
// The position fills the low eight bits and the list the bits above, so two lists cannot collide:
// enStdListDeviceSettings (2) with position 5 gives 517.
int stdEntryKey(QLuFamilyRegistry::enStdList_t list, u8_t pos)
{
    return int(list) << 8 | pos;
}
}

void QLuFamilyRegistry::setStdEntry(enStdList_t list, u8_t pos, LocalFn_t pCreate)
{
    registry().stdEntries.insert(stdEntryKey(list, pos), pCreate);
}

void QLuFamilyRegistry::setPinCodeModel(PinCodeFn_t pCreate)
{
    registry().pPinCode = pCreate;
}

void QLuFamilyRegistry::setStaticConfig(int number, StaticConfigFn_t pDefine)
{
    registry().staticConfigs.insert(number, pDefine);
}

void QLuFamilyRegistry::addOldConverter(const QByteArray& typeName, OldConvertFn_t pConvert)
{
    registry().oldConverters.insert(typeName, pConvert);
}

// This is the live list, not a copy, so nobody may register a creator while looping over it.
const QList<QLuFamilyRegistry::sCreator_t>& QLuFamilyRegistry::creators()
{
    return registry().creators;
}

QLuFamilyRegistry::ViewFn_t QLuFamilyRegistry::pViewFn(enView_t id)
{
    return registry().views.value(id, nullptr);
}

QLuFamilyRegistry::CircleFn_t QLuFamilyRegistry::pMainMenuFn()
{
    return registry().pMainMenu;
}

const QLuFamilyRegistry::sStdLists_t& QLuFamilyRegistry::stdLists()
{
    return registry().stdLists;
}

const QLuFamilyRegistry::sStatusLine_t& QLuFamilyRegistry::statusLine()
{
    return registry().statusLine;
}

const QLuFamilyRegistry::sRtrBinding_t& QLuFamilyRegistry::rtrBinding()
{
    return registry().rtrBinding;
}

// Without a registered function the answer is -1, and the model handler then falls back to the
// model's kind.
int QLuFamilyRegistry::iListType(const QLuBasicModel* pModel)
{
    return registry().pListType ? registry().pListType(pModel) : -1;
}

QLuFamilyRegistry::LocalFn_t QLuFamilyRegistry::pStdEntryFn(enStdList_t list, u8_t pos)
{
    return registry().stdEntries.value(stdEntryKey(list, pos), nullptr);
}

QLuFamilyRegistry::PinCodeFn_t QLuFamilyRegistry::pPinCodeModelFn()
{
    return registry().pPinCode;
}

// The number is not checked: one that was never registered simply gives null.
QLuFamilyRegistry::StaticConfigFn_t QLuFamilyRegistry::pStaticConfigFn(int number)
{
    return registry().staticConfigs.value(number, nullptr);
}

QLuFamilyRegistry::OldConvertFn_t QLuFamilyRegistry::pOldConverterFn(const QByteArray& typeName)
{
    return registry().oldConverters.value(typeName, nullptr);
}
