// A large work value lent to one call and kept for the next, so that a call made again
// and again neither allocates nor clears it; a call within a call is lent another. The
// value comes as the last borrower left it: the borrower fills what it reads.
#pragma once

#include <memory>
#include <vector>

namespace laymor {

template <class T>
class LentBuffer {
public:
    LentBuffer()
    {
        std::vector<std::unique_ptr<T>>& spares = Spares();
        if (spares.empty()) {
            value_ = std::make_unique<T>();
        } else {
            value_ = std::move(spares.back());
            spares.pop_back();
        }
    }
    ~LentBuffer() { Spares().push_back(std::move(value_)); }
    LentBuffer(const LentBuffer&) = delete;
    LentBuffer& operator=(const LentBuffer&) = delete;

    T& operator*() const { return *value_; }
    T* operator->() const { return value_.get(); }

private:
    static std::vector<std::unique_ptr<T>>& Spares()
    {
        thread_local std::vector<std::unique_ptr<T>> spares;
        return spares;
    }
    std::unique_ptr<T> value_;
};

}  // namespace laymor
