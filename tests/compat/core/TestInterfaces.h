#pragma once

// Small interfaces and a class built on the object templates, for the
// object, aggregation and global interface table tests.

#include <atomic>

#include "compat/Com.h"

struct IWidget : IUnknown {
  virtual HRESULT GetValue(LONG* value) = 0;
  virtual HRESULT SetValue(LONG value) = 0;
};

struct IGadget : IUnknown {
  virtual HRESULT Ping() = 0;
};

inline constexpr IID IID_IWidget = {0x6B1A0C10, 0x3D2E, 0x4F50, {0x9A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01}};
inline constexpr IID IID_IGadget = {0x6B1A0C10, 0x3D2E, 0x4F50, {0x9A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x02}};
QARN_INTERFACE_ID(IWidget, IID_IWidget)
QARN_INTERFACE_ID(IGadget, IID_IGadget)

// Records what the hooks saw, so tests can check the order of events.
struct WidgetEvents {
  static inline std::atomic<int> finalConstructs{0};
  static inline std::atomic<int> finalReleases{0};
  static inline std::atomic<HRESULT> finalConstructResult{S_OK};

  static void Reset(HRESULT result = S_OK) {
    finalConstructs = 0;
    finalReleases = 0;
    finalConstructResult = result;
  }
};

class Widget : public qarn::compat::CComObjectRoot, public IWidget, public IGadget {
 public:
  static std::span<const qarn::compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr qarn::compat::InterfaceMapEntry map[] = {
        qarn::compat::InterfaceEntry<Widget, IWidget>(),
        qarn::compat::InterfaceEntry<Widget, IGadget>(),
    };
    return map;
  }

  HRESULT FinalConstruct() {
    ++WidgetEvents::finalConstructs;
    // A QueryInterface/Release pair here must not destroy the object.
    IGadget* gadget = nullptr;
    if (SUCCEEDED(static_cast<IWidget*>(this)->QueryInterface(IID_PPV_ARGS(&gadget)))) {
      gadget->Release();
    }
    return WidgetEvents::finalConstructResult.load();
  }
  void FinalRelease() { ++WidgetEvents::finalReleases; }

  HRESULT GetValue(LONG* value) override {
    if (value == nullptr) {
      return E_POINTER;
    }
    ObjectLock lock(this);
    *value = value_;
    return S_OK;
  }
  HRESULT SetValue(LONG value) override {
    ObjectLock lock(this);
    value_ = value;
    return S_OK;
  }
  HRESULT Ping() override { return S_OK; }

 private:
  LONG value_ = 0;
};
