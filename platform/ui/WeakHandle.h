#pragma once

#include <memory>

namespace platform {

// An object a weak handle can point at. Its lifetime token is made on first
// request and dies with the object, which is what tells handles it is gone.
class WeakTarget {
public:
    std::weak_ptr<const void> lifetime() const {
        if (!token_) token_ = std::make_shared<const char>(0);
        return token_;
    }

protected:
    WeakTarget() = default;
    // A copy is another object: it starts without handles.
    WeakTarget(const WeakTarget&) {}
    WeakTarget& operator=(const WeakTarget&) { return *this; }
    ~WeakTarget() = default;

private:
    mutable std::shared_ptr<const char> token_;
};

// A reference to a view or window that does not keep it alive and reads as null
// once it is destroyed, however it was owned. For the thread that owns the object.
template <class T>
class WeakHandle {
public:
    WeakHandle() = default;
    WeakHandle(T* object) : object_(object) {
        if (object) lifetime_ = object->lifetime();
    }

    T* get() const { return lifetime_.expired() ? nullptr : object_; }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* object_ = nullptr;
    std::weak_ptr<const void> lifetime_;
};

} // namespace platform
