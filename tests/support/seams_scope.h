// A test's change of the seams (ground/seams.h) for as long as it lives:
// the constructor applies its change (none without one) to the seams in
// force, Set changes more, and the destructor puts back the seams from
// before the constructor. Scopes nest; each ends before the one it was made
// within.
#pragma once
#include "ground/seams.h"

#include <utility>

namespace test {

class SeamsScope {
  public:
    SeamsScope() : before_(CurrentSeams()) {}
    template <typename Change> explicit SeamsScope(Change&& change) : before_(CurrentSeams()) {
        Set(std::forward<Change>(change));
    }
    ~SeamsScope() { ReplaceSeams(before_); }
    SeamsScope(const SeamsScope&) = delete;
    SeamsScope& operator=(const SeamsScope&) = delete;

    template <typename Change> void Set(Change&& change) {
        Seams seams = CurrentSeams();
        change(seams);
        ReplaceSeams(seams);
    }

  private:
    Seams before_;
};

} // namespace test
