// The wall between the docklet and its callers: the host at every export,
// and the system at every thread start and window procedure.
#pragma once

// Runs body and turns any exception into fallback, so that none reaches the host.
template <typename R, typename F> R Contained(R fallback, F body) noexcept {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}
template <typename F> void Contained(F body) noexcept {
    try {
        body();
    } catch (...) {
    }
}
