#include "docklet_exports.h"
#include "test_support.h"

namespace test {

namespace {

template <typename Proc> void Find(Proc& proc, const char* name) {
    proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(PelorinDll(), name)));
}

DockletExports Look() {
    DockletExports exports{};
    Find(exports.OnGetInformation, "OnGetInformation");
    Find(exports.OnCreate, "OnCreate");
    Find(exports.OnSave, "OnSave");
    Find(exports.OnDestroy, "OnDestroy");
    Find(exports.OnExportFiles, "OnExportFiles");
    Find(exports.OnProcessMessage, "OnProcessMessage");
    Find(exports.OnConfigure, "OnConfigure");
    Find(exports.OnAbout, "OnAbout");
    Find(exports.OnLeftButtonClick, "OnLeftButtonClick");
    Find(exports.OnRightButtonClick, "OnRightButtonClick");
    Find(exports.OnDoubleClick, "OnDoubleClick");
    Find(exports.OnLeftButtonHeld, "OnLeftButtonHeld");
    return exports;
}

} // namespace

const DockletExports& Exports() {
    static const DockletExports exports = Look();
    return exports;
}

} // namespace test
