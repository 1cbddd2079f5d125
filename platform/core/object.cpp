/*
 * Defines the root runtime class and the name registry that IMPLEMENT_DYNCREATE and
 * IMPLEMENT_SERIAL fill during static initialisation, so that a class can be found by its stored
 * name and created.
 */
#include "platform/core/object.h"

#include <cstring>
#include <map>
#include <string>

// The root: not serializable, not creatable, and with no base, which ends every chain
// IsDerivedFrom walks.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

namespace {
std::map<std::string, const CRuntimeClass*>& Registry()
{
    // A function-local static, so registrations from other files' static initialisers find it
    // built whatever the order.
    static std::map<std::string, const CRuntimeClass*> registry;
    return registry;
}
}  // namespace

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className)
        return nullptr;
    auto& registry = Registry();
    auto found = registry.find(className);
    return found == registry.end() ? nullptr : found->second;
}

void CRuntimeClass::Register(const CRuntimeClass* runtimeClass)
{
    // A second class with the same name replaces the first.
    Registry()[runtimeClass->m_lpszClassName] = runtimeClass;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    // Uses the virtual GetRuntimeClass, so the object's most derived class is tested.
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
