// Owners of Windows handles and GDI+ objects: one small, movable, never
// copyable owner per kind. Each releases what it holds exactly once, when it
// goes, when it is reset, or through Close where the caller wants the result.
#pragma once
#include <windows.h>
// SOCKET and closesocket. A file that uses Winsock 2 includes winsock2.h
// before windows.h, and this then adds nothing.
#include <winsock.h>
#include <bcrypt.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <wincred.h>
#include <wincrypt.h>

#include <memory>

template <typename Traits> class UniqueOwner {
  public:
    using Handle = typename Traits::Handle;

    UniqueOwner() = default;
    explicit UniqueOwner(Handle handle) : handle_(handle) {}
    ~UniqueOwner() { Close(); }
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;
    UniqueOwner(UniqueOwner&& other) noexcept : handle_(other.release()) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::Empty(); }
    // Gives the handle up without releasing it.
    Handle release() {
        Handle handle = handle_;
        handle_ = Traits::Empty();
        return handle;
    }
    void reset(Handle handle = Traits::Empty()) {
        Close();
        handle_ = handle;
    }
    // Releases what the owner holds and gives the place of its handle, for
    // a call that returns a handle through an out-parameter: the owner then
    // holds what the call wrote there (nothing, when it wrote nothing).
    Handle* put() {
        reset();
        return &handle_;
    }
    // Releases the handle now and reports the release's own result (FALSE when
    // there was nothing to release).
    BOOL Close() {
        if (handle_ == Traits::Empty())
            return FALSE;
        return Traits::Release(release());
    }

  private:
    Handle handle_ = Traits::Empty();
};

namespace handle_traits {
// Kernel objects whose "none" is null: threads, processes, events.
struct Kernel {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return CloseHandle(handle); }
};
// Files, whose "none" is INVALID_HANDLE_VALUE.
struct File {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static BOOL Release(Handle handle) { return CloseHandle(handle); }
};
// A directory search from FindFirstFile(Ex).
struct Find {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static BOOL Release(Handle handle) { return FindClose(handle); }
};
struct Menu {
    using Handle = HMENU;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return DestroyMenu(handle); }
};
struct Window {
    using Handle = HWND;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return DestroyWindow(handle); }
};
template <typename T> struct GdiObject {
    using Handle = T;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return DeleteObject(handle); }
};
// A device context made with CreateCompatibleDC or CreateDC.
struct MemoryDC {
    using Handle = HDC;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return DeleteDC(handle); }
};
// Files dropped on a window (WM_DROPFILES): the system's drop data.
struct Drop {
    using Handle = HDROP;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) {
        DragFinish(handle);
        return TRUE;
    }
};
// Certificates, their stores and chains, and the legacy key containers.
struct CertContext {
    using Handle = PCCERT_CONTEXT;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return CertFreeCertificateContext(handle); }
};
struct CertStore {
    using Handle = HCERTSTORE;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return CertCloseStore(handle, 0); }
};
struct CertChainEngine {
    using Handle = HCERTCHAINENGINE;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) {
        CertFreeCertificateChainEngine(handle);
        return TRUE;
    }
};
struct CertChain {
    using Handle = PCCERT_CHAIN_CONTEXT;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) {
        CertFreeCertificateChain(handle);
        return TRUE;
    }
};
struct CryptProvider {
    using Handle = HCRYPTPROV;
    static Handle Empty() { return 0; }
    static BOOL Release(Handle handle) { return CryptReleaseContext(handle, 0); }
};
struct CryptMessage {
    using Handle = HCRYPTMSG;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return CryptMsgClose(handle); }
};
struct CryptHash {
    using Handle = HCRYPTHASH;
    static Handle Empty() { return 0; }
    static BOOL Release(Handle handle) { return CryptDestroyHash(handle); }
};
struct CryptKey {
    using Handle = HCRYPTKEY;
    static Handle Empty() { return 0; }
    static BOOL Release(Handle handle) { return CryptDestroyKey(handle); }
};
// The system's cryptography (CNG): an algorithm provider and a key made with it.
struct BCryptAlgorithm {
    using Handle = BCRYPT_ALG_HANDLE;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return BCRYPT_SUCCESS(BCryptCloseAlgorithmProvider(handle, 0)); }
};
struct BCryptKey {
    using Handle = BCRYPT_KEY_HANDLE;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return BCRYPT_SUCCESS(BCryptDestroyKey(handle)); }
};
// A library loaded with LoadLibrary(Ex).
struct Module {
    using Handle = HMODULE;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return FreeLibrary(handle); }
};
// Global memory (GlobalAlloc), as a stream on it takes it.
struct GlobalMemory {
    using Handle = HGLOBAL;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return GlobalFree(handle) == nullptr; }
};
struct RegistryKey {
    using Handle = HKEY;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle handle) { return RegCloseKey(handle) == ERROR_SUCCESS; }
};
struct Socket {
    using Handle = SOCKET;
    static Handle Empty() { return INVALID_SOCKET; }
    static BOOL Release(Handle handle) { return closesocket(handle) == 0; }
};
struct ActivationContext {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static BOOL Release(Handle handle) {
        ReleaseActCtx(handle);
        return TRUE;
    }
};
// One reference to a COM object (a stream, an XML reader).
template <typename T> struct ComObject {
    using Handle = T*;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle object) {
        object->Release();
        return TRUE;
    }
};
// A credential that CredReadW handed out; its secret is wiped before the
// memory goes back, so that no password outlives the owner.
struct Credential {
    using Handle = PCREDENTIALW;
    static Handle Empty() { return nullptr; }
    static BOOL Release(Handle credential) {
        if (credential->CredentialBlob && credential->CredentialBlobSize)
            SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
        CredFree(credential);
        return TRUE;
    }
};
// A GDI+ session: the token GdiplusStartup gave, ended by GdiplusShutdown.
struct GdiplusToken {
    using Handle = ULONG_PTR;
    static Handle Empty() { return 0; }
    static BOOL Release(Handle token) {
        Gdiplus::GdiplusShutdown(token);
        return TRUE;
    }
};
} // namespace handle_traits

using UniqueHandle = UniqueOwner<handle_traits::Kernel>;
using UniqueFile = UniqueOwner<handle_traits::File>;
using UniqueFind = UniqueOwner<handle_traits::Find>;
using UniqueMenu = UniqueOwner<handle_traits::Menu>;
using UniqueWindow = UniqueOwner<handle_traits::Window>;
using UniqueBitmap = UniqueOwner<handle_traits::GdiObject<HBITMAP>>;
using UniqueFont = UniqueOwner<handle_traits::GdiObject<HFONT>>;
using UniqueMemoryDC = UniqueOwner<handle_traits::MemoryDC>;
using UniqueActCtx = UniqueOwner<handle_traits::ActivationContext>;
using UniqueDrop = UniqueOwner<handle_traits::Drop>;
using UniqueCertificate = UniqueOwner<handle_traits::CertContext>;
using UniqueCertStore = UniqueOwner<handle_traits::CertStore>;
using UniqueCertChain = UniqueOwner<handle_traits::CertChain>;
using UniqueCertChainEngine = UniqueOwner<handle_traits::CertChainEngine>;
using UniqueBCryptAlgorithm = UniqueOwner<handle_traits::BCryptAlgorithm>;
using UniqueBCryptKey = UniqueOwner<handle_traits::BCryptKey>;
using UniqueCryptProvider = UniqueOwner<handle_traits::CryptProvider>;
using UniqueCryptKey = UniqueOwner<handle_traits::CryptKey>;
using UniqueCryptHash = UniqueOwner<handle_traits::CryptHash>;
using UniqueCryptMessage = UniqueOwner<handle_traits::CryptMessage>;
using UniqueRegistryKey = UniqueOwner<handle_traits::RegistryKey>;
using UniqueModule = UniqueOwner<handle_traits::Module>;
using UniqueGlobal = UniqueOwner<handle_traits::GlobalMemory>;

using UniqueCredential = UniqueOwner<handle_traits::Credential>;
using GdiplusSession = UniqueOwner<handle_traits::GdiplusToken>;
template <typename T> using ComOwner = UniqueOwner<handle_traits::ComObject<T>>;

// Starts GDI+ (version 1, no debug callback, its own background thread,
// external codecs allowed) into session, which must be empty. Returns
// GdiplusStartup's status; session holds the token only on success.
inline Gdiplus::Status StartGdiplus(GdiplusSession& session) {
    Gdiplus::GdiplusStartupInput input(nullptr, FALSE, FALSE);
    Gdiplus::Status status = Gdiplus::GdiplusStartup(session.put(), &input, nullptr);
    if (status != Gdiplus::Ok)
        session.release(); // no session to end
    return status;
}
using UniqueSocket = UniqueOwner<handle_traits::Socket>;

// GDI+ objects come from GDI+'s own allocator (GdiplusBase) and go back to it
// through their virtual destructors.
template <typename T> using GdiplusOwner = std::unique_ptr<T>;

// Memory that the data protection API handed out (LocalFree); wiped first
// when it may hold a plain password.
class LocalMemory {
  public:
    explicit LocalMemory(bool wipe) : wipe_(wipe) {}
    ~LocalMemory() {
        if (!data_)
            return;
        if (wipe_)
            SecureZeroMemory(data_, size_);
        LocalFree(data_);
    }
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;

    // Takes over what a DATA_BLOB received.
    void Take(const DATA_BLOB& blob) {
        data_ = blob.pbData;
        size_ = blob.cbData;
    }
    void Take(void* data) { data_ = data; }

  private:
    bool wipe_;
    void* data_ = nullptr;
    DWORD size_ = 0;
};

// A window's (or, for null, the screen's) device context from GetDC.
class WindowDC {
  public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

  private:
    HWND window_;
    HDC dc_;
};

// A critical section, initialised with the owner and deleted when it goes.
class CriticalSection {
  public:
    CriticalSection() { InitializeCriticalSection(&section_); }
    ~CriticalSection() { DeleteCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    CRITICAL_SECTION* get() { return &section_; }

  private:
    CRITICAL_SECTION section_;
};

// Holds a critical section from construction until the guard goes.
class SectionGuard {
  public:
    explicit SectionGuard(CriticalSection& section) : section_(section.get()) {
        EnterCriticalSection(section_);
    }
    ~SectionGuard() { LeaveCriticalSection(section_); }
    SectionGuard(const SectionGuard&) = delete;
    SectionGuard& operator=(const SectionGuard&) = delete;

  private:
    CRITICAL_SECTION* section_;
};

// Holds a slim reader/writer lock from construction until the guard goes:
// exclusively (ExclusiveLock) or shared with other readers (SharedLock).
template <bool Exclusive> class SrwGuard {
  public:
    explicit SrwGuard(SRWLOCK& lock) : lock_(lock) {
        if constexpr (Exclusive)
            AcquireSRWLockExclusive(&lock_);
        else
            AcquireSRWLockShared(&lock_);
    }
    ~SrwGuard() {
        if constexpr (Exclusive)
            ReleaseSRWLockExclusive(&lock_);
        else
            ReleaseSRWLockShared(&lock_);
    }
    SrwGuard(const SrwGuard&) = delete;
    SrwGuard& operator=(const SrwGuard&) = delete;

  private:
    SRWLOCK& lock_;
};
using ExclusiveLock = SrwGuard<true>;
using SharedLock = SrwGuard<false>;

// A selection into a device context, undone when the owner goes.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (previous_ && previous_ != HGDI_ERROR)
            SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};
