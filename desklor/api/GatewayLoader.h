#pragma once
// Loads a module at run time and makes its interface object through the module's factory
// export. CTempldateHelperCheck is the reusable part; CWardelHelper fixes the gateway's
// file name, factory name and interface version.
#include <cwchar>

#include "w32error.h"
#include "w32module.h"
#include "w32types.h"
#include "wardel/Wardel.h"

template <class T>
class CTempldateHelperCheck {
public:
    using Factory = T* (*)(int version);

    CTempldateHelperCheck(const char* factoryName, const wchar_t* libraryName, int version)
        : m_factoryName(factoryName), m_libraryName(libraryName), m_version(version)
    {
    }
    virtual ~CTempldateHelperCheck() { Unload(); }
    CTempldateHelperCheck(const CTempldateHelperCheck&) = delete;
    CTempldateHelperCheck& operator=(const CTempldateHelperCheck&) = delete;

    // (Re)loads the module and makes the interface; false with Message() set on failure.
    bool Load()
    {
        Unload();
        try {
            m_module = LoadLibraryW(m_libraryName);
            if (!m_module) {
                Format(L"%ls 加载失败, 错误代码:%ld!", m_libraryName, static_cast<long>(GetLastError()));
                return false;
            }
            // FARPROC is a generic function pointer; the factory's real type is known here.
            auto factory = reinterpret_cast<Factory>(reinterpret_cast<void (*)()>(GetProcAddress(m_module, m_factoryName)));
            if (!factory) {
                Format(L"%ls 组件创建函数 %s 不存在, 错误代码:%ld!", m_libraryName, m_factoryName,
                       static_cast<long>(GetLastError()));
                return false;
            }
            m_interface = factory(m_version);
            if (!m_interface) {
                Format(L"%ls 组件创建函数 %s 创建组件失败!", m_libraryName, m_factoryName);
                return false;
            }
            return true;
        } catch (...) {
            Format(L"%ls 组件创建函数 %s 发生了异常错误!", m_libraryName, m_factoryName);
            return false;
        }
    }

    // Releases the interface and frees the module. Always true.
    bool Unload()
    {
        if (m_interface) {
            m_interface->Release();
            m_interface = nullptr;
        }
        if (m_module) {
            FreeLibrary(m_module);
            m_module = nullptr;
        }
        return true;
    }

    T* Interface() const { return m_interface; }
    HMODULE Module() const { return m_module; }
    // The text of the last load failure; empty before any.
    const wchar_t* Message() const { return m_message; }

private:
    template <class... Args>
    void Format(const wchar_t* format, Args... args)
    {
        std::swprintf(m_message, sizeof m_message / sizeof m_message[0], format, args...);
    }

    const char* m_factoryName;
    const wchar_t* m_libraryName;
    HMODULE m_module = nullptr;
    T* m_interface = nullptr;
    wchar_t m_message[256] = L"";
    int m_version;
};

// The gateway module: "Wardel.dll" (libWardel.so beside the program), export "GetWardelObj",
// interface version 6. Tests name another file to see a failed load.
class CWardelHelper : public CTempldateHelperCheck<auth::iWardel> {
public:
    explicit CWardelHelper(const wchar_t* libraryName = L"Wardel.dll")
        : CTempldateHelperCheck("GetWardelObj", libraryName, auth::WARDEL_INTERFACE_VERSION)
    {
    }
};
