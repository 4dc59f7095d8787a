#include "ground/visual_styles.h"
#include "ground/handles.h"
#include "res/resource.h"

namespace {

// The context of the library's manifest, made on first use and kept while the
// library is loaded. Only the host's thread opens windows, so no lock is needed.
struct ModuleContext {
    HINSTANCE module = nullptr;
    UniqueActCtx context;
};

HANDLE ContextFor(HINSTANCE module) {
    static ModuleContext cached;
    if (cached.module == module && cached.context)
        return cached.context.get();
    wchar_t path[MAX_PATH] = L"";
    DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return INVALID_HANDLE_VALUE;
    ACTCTXW description{};
    description.cbSize = sizeof description;
    description.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
    description.lpSource = path;
    description.hModule = module;
    description.lpResourceName = MAKEINTRESOURCEW(IDR_VISUAL_STYLES_MANIFEST);
    UniqueActCtx context(CreateActCtxW(&description));
    if (!context)
        return INVALID_HANDLE_VALUE;
    cached.module = module;
    cached.context = std::move(context);
    return cached.context.get();
}

} // namespace

VisualStylesScope::VisualStylesScope(HINSTANCE module) {
    if (!module)
        return;
    HANDLE context = ContextFor(module);
    if (context != INVALID_HANDLE_VALUE)
        active_ = ActivateActCtx(context, &cookie_) != FALSE;
}

VisualStylesScope::~VisualStylesScope() {
    if (active_)
        DeactivateActCtx(0, cookie_);
}
