// One owner for every kind of system handle: a descriptor on POSIX, a
// kernel object or an open file on Windows, is held by a ScopedHandle<Traits>, where the
// traits say which value means "none" and how the handle is closed. It
// closes once, on reset or at the end of its scope; it moves but does not
// copy.
#pragma once

// Traits: using Handle = ...; static Handle invalid(); static bool
// isValid(Handle); static bool close(Handle) (true when the system
// closed it without an error).
template <typename Traits>
class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    ScopedHandle() = default;
    explicit ScopedHandle(Handle handle) : handle_(handle) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    Handle get() const { return handle_; }
    explicit operator bool() const { return Traits::isValid(handle_); }

    // Gives up ownership: the caller closes what it returns.
    Handle release()
    {
        Handle handle = handle_;
        handle_ = Traits::invalid();
        return handle;
    }

    // Closes the handle held, if any, and holds the one given. A failed
    // close is not reported here: the handle is gone either way.
    void reset(Handle handle = Traits::invalid())
    {
        if (Traits::isValid(handle_))
            Traits::close(handle_);
        handle_ = handle;
    }

    // Closes now, for a caller to whom the close's own failure matters (a
    // file written whose last data the close may fail to keep). True when
    // there was nothing to close.
    bool close()
    {
        return !Traits::isValid(handle_) || Traits::close(release());
    }

private:
    Handle handle_ = Traits::invalid();
};

#if !defined(_WIN32)
#include <unistd.h>

// A file descriptor; -1 is none. Linux closes the descriptor even when
// close fails (EINTR included), so a failed close is never tried again.
struct DescriptorTraits {
    using Handle = int;
    static constexpr int invalid() { return -1; }
    static bool isValid(int fd) { return fd >= 0; }
    static bool close(int fd) { return ::close(fd) == 0; }
};
using Descriptor = ScopedHandle<DescriptorTraits>;
#else
#include <windows.h>

// A kernel object that its creating call gives as null when it fails: a
// process, thread, job or pipe end.
struct KernelObjectTraits {
    using Handle = HANDLE;
    static Handle invalid() { return nullptr; }
    static bool isValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static bool close(HANDLE handle) { return CloseHandle(handle) != 0; }
};
using OwnedHandle = ScopedHandle<KernelObjectTraits>;

// An open file, which CreateFile gives as INVALID_HANDLE_VALUE when it fails.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() { return INVALID_HANDLE_VALUE; }
    static bool isValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static bool close(HANDLE handle) { return CloseHandle(handle) != 0; }
};
using FileHandle = ScopedHandle<FileHandleTraits>;
#endif
