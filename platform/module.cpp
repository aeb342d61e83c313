/*
 * Wraps a library opened at run time: one object owns the handle, moving passes it on, and a
 * failed load or lookup leaves its reason in the error text.
 */
#include "platform/module.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

Module::Module(const std::string& path)
{
    // Never unmapped: a library registers its state resets and resources with the program's
    // platform, which calls them long after the library's handle is freed.
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!m_handle) {
        const char* why = dlerror();
        m_error = why ? why : path + ": cannot be loaded";
    }
}

Module::~Module() { Free(); }

Module::Module(Module&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error))
{}

Module& Module::operator=(Module&& other) noexcept
{
    // Without the test, assigning to itself would close the handle.
    if (this != &other) {
        Free();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

void* Module::Symbol(const char* name)
{
    if (!m_handle || !name)
        return nullptr;
    // Clears an older error, so that the text read after a failed lookup belongs to this one.
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address) {
        const char* why = dlerror();
        m_error = why ? why : std::string(name) + ": no such entry";
    }
    return address;
}

void Module::Free()
{
    if (m_handle)
        dlclose(m_handle);
    // Null lets the destructor or a second Free follow without closing twice.
    m_handle = nullptr;
}

std::string ModuleFileOf(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    return info.dli_fname;
}

}  // namespace platform
