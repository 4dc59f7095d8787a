// The account list: a growable array of pointers that owns only its storage.
//
// Room starts at 128 elements and doubles when full; SetCount fits the room
// exactly when the count leaves it, or falls below half of it; Clear returns
// to the room of 128. A failed allocation throws AeDynArray::exception 0 and
// leaves the array as it was.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

template <typename T> class AeDynArray {
  public:
    enum exception { AllocationFailed = 0 };

    AeDynArray() { Resize(kInitialCapacity); }
    ~AeDynArray() { free(items); }
    AeDynArray(const AeDynArray&) = delete;

    AeDynArray& operator=(const AeDynArray& other) {
        if (&other == this)
            return *this;
        if (other.count == 0)
            Clear();
        SetCount(other.count);
        if (other.count)
            memcpy(items, other.items, other.count * sizeof(T));
        return *this;
    }

    T& operator[](unsigned i) { return items[i]; }
    const T& operator[](unsigned i) const { return items[i]; }

    void Add(const T& p) {
        if (count + 1 > capacity)
            Resize(capacity * 2);
        items[count++] = p;
    }

    unsigned GetCount() const { return count; }
    unsigned GetCapacity() const { return capacity; }

    void SetCount(unsigned n) {
        if (n == 0) {
            Clear();
            return;
        }
        if (n > capacity || n < capacity / 2)
            Resize(n);
        count = n;
    }

    void Clear() {
        count = 0;
        if (capacity != kInitialCapacity)
            Resize(kInitialCapacity);
    }

    void RemoveAt(unsigned i) {
        if (count == 1) {
            Clear();
            return;
        }
        if (i >= count)
            return;
        memmove(items + i, items + i + 1, (count - i - 1) * sizeof(T));
        --count;
    }

  private:
    static const unsigned kInitialCapacity = 128;

    void Resize(unsigned n) {
        if (n > SIZE_MAX / sizeof(T))
            throw AllocationFailed;
        T* grown = static_cast<T*>(realloc(items, n * sizeof(T)));
        if (!grown)
            throw AllocationFailed;
        items = grown;
        capacity = n;
        if (count > capacity)
            count = capacity;
    }

    T* items = nullptr;
    unsigned count = 0;
    unsigned capacity = 0;
};
