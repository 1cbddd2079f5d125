// The object base: runtime classes that know their name, base, schema and how
// to create an instance, so that archives can write and read objects by class.
#pragma once

#include "platform/core/types.h"

class CObject;
class CArchive;

// One constant record per class, made by AFX_IMPLEMENT_RUNTIMECLASS; its base pointers form the
// chain that IsDerivedFrom walks.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF: not serializable
    // Null for classes made with IMPLEMENT_DYNAMIC, which makes CreateObject return null.
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // Null when the class is not creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // The registry of serializable and creatable classes, by exact name.
    static const CRuntimeClass* FromName(const char* className);
    static void Register(const CRuntimeClass* runtimeClass);
};

// Registers a runtime class at static-initialisation time.
struct AFX_CLASSINIT {
    // A file-static instance per creatable class puts it in the registry before main.
    explicit AFX_CLASSINIT(const CRuntimeClass* runtimeClass) { CRuntimeClass::Register(runtimeClass); }
};

class CObject {
public:
    static const CRuntimeClass classCObject;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}

    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;

protected:
    // Protected so that CObject is only built as the base of another class.
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// RUNTIME_CLASS(CFoo) becomes &CFoo::classCFoo.
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Ends in public:, so members that follow it in the class are public unless another access
// specifier comes after.
#define DECLARE_DYNAMIC(class_name)                 \
public:                                             \
    static const CRuntimeClass class##class_name;   \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

// The class name is stringized here, so the registry key is exactly the class's spelling.
#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                      \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                         schema, create, RUNTIME_CLASS(base_class_name)};  \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

// Not serializable, not creatable and not registered, so FromName does not find such a class.
#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

// Needs a default constructor; the class is registered by name but keeps schema 0xFFFF.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                              \
    CObject* class_name::CreateObject() { return new class_name; }                    \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject) \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

// The same as IMPLEMENT_DYNCREATE except that the given schema is stored.
#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                         \
    CObject* class_name::CreateObject() { return new class_name; }                    \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject) \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));
