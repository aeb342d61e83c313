// Libraries that the suite binds by name at run time (dlopen/dlsym): a missing library
// or entry is reported to the caller, who goes on without the feature.
#pragma once
#include <string>

namespace platform {

class Module {
public:
    Module() = default;
    // Loads the shared library at path; IsLoaded tells whether that worked.
    explicit Module(const std::string& path);
    ~Module();
    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }
    // Why the library could not be loaded or an entry was not found (empty otherwise).
    const std::string& Error() const { return m_error; }
    // The address of an exported entry, or null.
    void* Symbol(const char* name);
    // The entry as a function pointer of the caller's type, or null.
    template <class F>
    F Function(const char* name)
    {
        return reinterpret_cast<F>(Symbol(name));
    }
    void Free();

private:
    void* m_handle = nullptr;
    std::string m_error;
};

// The file of the program or loaded library that holds the address (a function of
// its own), empty when none does.
std::string ModuleFileOf(const void* address);

}  // namespace platform
